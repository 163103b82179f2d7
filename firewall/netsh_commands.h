// The command lines that block and unblock a program in Windows Firewall, and the rule name.
#pragma once

#include <string>
#include <string_view>

namespace pravex {

// The ProductName of the target with every blank (ASCII space, GBK full-width space) removed.
std::string rule_name_from_product(std::string_view product_name);

// A name as the record, netsh and the blocked list all take it: control characters, '|' (the list's
// field separator) and '"' (which would end netsh's quoted value) are dropped, then trailing
// backslashes (which would escape the closing quote) and blanks. Double-byte characters stay whole.
std::string clean_rule_name(std::string_view name);

// The rule name of a program: its ProductName, blanks removed and cleaned, or, when that gives
// nothing, its file name without the extension, blanks removed and cleaned (an empty name would be
// refused by netsh and would become the record key's unnamed value).
std::string rule_name_for(std::string_view product_name, std::string_view program_path);

// True when netsh would read the name as "every rule": "all" in any letter case, whatever blanks or
// quotes stand around or inside it. Such a name is never sent.
bool is_every_rule_name(std::string_view rule_name);

// The rule name as it appears between the quotes of a netsh command: a double quote would end the
// quoted value early and backslashes before the closing quote would escape it, so every '"' and
// any trailing backslashes are left out. Add and delete use the same form and so name the same rule.
std::string netsh_rule_name(std::string_view rule_name);

// "netsh advfirewall firewall add rule name="<rule>"  dir=out  program="<path>"  action=block".
// Empty (nothing to run) for a path that no program can have: empty, holding '"', or ending in '\',
// and for a rule name or path that is not well-formed GBK.
std::string add_rule_command(std::string_view rule_name, std::string_view program_path);

// "netsh advfirewall firewall delete rule name="<rule>"  dir=out"; empty for a rule name that is not
// well-formed GBK, as for the two commands below.
std::string delete_rule_command(std::string_view rule_name);

// The same, followed by "  program="<path>"", so that only that program's rule of the name goes;
// empty for a path that no program can have, as for the add command.
std::string delete_program_rule_command(std::string_view rule_name, std::string_view program_path);

// "netsh advfirewall firewall show rule name="<rule>"  dir=out": netsh ends with 0 when an outbound
// rule of that name exists.
std::string query_rule_command(std::string_view rule_name);

}  // namespace pravex
