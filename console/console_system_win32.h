// The console twin's machine: the same task runner, layer writer, network step and lists as the
// window, with a report in place of the window's boxes and list view.
#pragma once

#include "console/console_app.h"
#include "lists/permission_lists_win32.h"
#include "network/network_step_win32.h"
#include "network/record_cache.h"

namespace pravex {

// Whether the process token is a member of the local Administrators group with the group enabled
// (an unelevated administrator under UAC is not).
bool process_is_administrator();

class Win32ConsoleSystem : public ConsoleSystem {
 public:
  bool is_administrator() override { return process_is_administrator(); }
  bool path_representable(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  ItemResult set_permissions(const std::string& path, const PermissionChoice& choice) override;
  ItemResult remove_permissions(const std::string& path, const RemovalChoice& choice) override;
  DepVerdict dep_info(const std::string& path) override;
  ListReport list_permissions() override;
  ProfileItem current_item(const std::string& path) override;
  std::vector<ProfileItem> managed_items() override;
  std::optional<std::string> read_file(const std::string& path) override;
  bool write_file(const std::string& path, const std::string& text) override;
  std::optional<std::string> variable(const std::string& name) override;

 private:
  Win32ListSystem lists_;
  SystemNetworkOperations network_;
  // The records as this run left them: every program of a profile is checked against them.
  CachedRecordOperations records_{network_};
};

}  // namespace pravex
