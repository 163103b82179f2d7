/*
 * Reads both stored Layers values of a path, lets plan_layers decide what each entry becomes, then
 * writes, deletes or leaves each one and gathers the failures. An entry that could not be read is
 * never changed. Such an entry, and any refused write or delete, is reported as NotStored or
 * NotRemoved according to the planned change, and access_denied is set when the registry answered
 * ERROR_ACCESS_DENIED.
 */
#include "tasks/layer_writer_win32.h"

#include <algorithm>

#include "base/gbk_text.h"
#include "base/win32_handles.h"
#include "registry/registry_views_win32.h"
#include "sysinfo/desktop_user_win32.h"

namespace pravex {

namespace {

// A planned store that did not happen is NotStored; a planned delete that did not happen is
// NotRemoved.
EntryFailure refused(const EntryChange& change) {
  return change.store ? EntryFailure::NotStored : EntryFailure::NotRemoved;
}

// What an entry holds now, read in the view the writes and deletes use.
struct StoredEntry {
  bool readable = true;  // false: the value may exist but could not be read, so it is not touched
  std::optional<std::string> text;
  bool access_denied = false;
};

// An entry's outcome, and whether the registry refused it for want of rights.
struct EntryOutcome {
  EntryFailure failure = EntryFailure::None;
  bool access_denied = false;
};

// A missing key or value counts as readable with no text. The size is queried first, then the data
// is read into a buffer of that size.
StoredEntry read_entry(int root, const std::string& key, const std::string& path) {
  UniqueHkey opened;
  const LONG opened_status =
      ::RegOpenKeyExA(root_key(root), key.c_str(), 0, current_registry_access().read_mask, opened.put());
  if (opened_status == ERROR_FILE_NOT_FOUND) return {};
  if (opened_status != ERROR_SUCCESS) return {false, std::nullopt, opened_status == ERROR_ACCESS_DENIED};
  DWORD size = 0;
  LONG status = ::RegQueryValueExA(opened.get(), path.c_str(), nullptr, nullptr, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  // If the size query failed with any other status, the read is skipped and the failure is
  // returned just below.
  std::string bytes(size, '\0');
  if (status == ERROR_SUCCESS)
    status = ::RegQueryValueExA(opened.get(), path.c_str(), nullptr, nullptr,
                                reinterpret_cast<BYTE*>(bytes.data()), &size);
  if (status != ERROR_SUCCESS) return {false, std::nullopt, status == ERROR_ACCESS_DENIED};
  // Keeps no more bytes than the second query reported.
  bytes.resize(std::min<std::size_t>(size, bytes.size()));
  // Cuts at the first NUL, so a stored terminator does not become part of the text.
  return {true, bytes.substr(0, bytes.find('\0'))};
}

EntryOutcome apply_entry(const std::string& path, const EntryChange& change, const StoredEntry& stored) {
  // A value that could not be read may hold others' tokens: it is left alone and reported.
  if (!stored.readable) return {refused(change), stored.access_denied};
  // An entry that already holds the right text gets no registry call and no failure.
  if (change.leave) return {};
  LONG status = ERROR_SUCCESS;
  if (change.store) {
    status = write_registry_value_status(change.root, change.key, path, change.data);
  } else {
    status = delete_registry_value_status(change.root, change.key, path);
    // Deleting a value that is already absent counts as success.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  if (status == ERROR_SUCCESS) return {};
  return {refused(change), status == ERROR_ACCESS_DENIED};
}

}  // namespace

// Resolves the hive of the desktop's user and delegates to the overload below.
LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling, int compat_index,
                           UserTokenScope scope) {
  return apply_layers(path, dep, admin, no_scaling, compat_index, desktop_user().hive, scope);
}

LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling, int compat_index,
                           const UserHive& user, UserTokenScope scope) {
  LayerFailures failures;
  // An empty path would name the key's unnamed value.
  if (trim_blanks(path).empty()) {
    // The registry is not read here; the plan only shows whether each entry would have been stored
    // or deleted, which picks the failure kind.
    const LayerPlan plan = plan_layers(dep, admin, no_scaling, compat_index);
    failures.dep_entry = refused(plan.dep_entry);
    failures.user_entry = refused(plan.user_entry);
    return failures;
  }
  const UserEntryKey user_key = user_entry_key(user, kUserLayersKey);
  const StoredEntry dep_entry = read_entry(kLocalMachineRoot, kMachineLayersKey, path);
  const StoredEntry user_entry = read_entry(user_key.root, user_key.key, path);
  // An unreadable entry reaches the planner as nullopt, but apply_entry refuses to change it
  // anyway.
  const LayerPlan plan = plan_layers(dep, admin, no_scaling, compat_index,
                                     StoredLayers{dep_entry.text, user_entry.text}, user, scope);
  // The user entry is applied whatever happened to the DEP entry.
  const EntryOutcome dep_outcome = apply_entry(path, plan.dep_entry, dep_entry);
  const EntryOutcome user_outcome = apply_entry(path, plan.user_entry, user_entry);
  failures.dep_entry = dep_outcome.failure;
  failures.user_entry = user_outcome.failure;
  // Set when either entry was refused for want of rights.
  failures.access_denied = dep_outcome.access_denied || user_outcome.access_denied;
  return failures;
}

}  // namespace pravex
