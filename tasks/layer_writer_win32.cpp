#include "tasks/layer_writer_win32.h"

#include "base/gbk_text.h"
#include "registry/registry_views_win32.h"

namespace pravex {

namespace {

EntryFailure refused(const EntryChange& change) {
  return change.store ? EntryFailure::NotStored : EntryFailure::NotRemoved;
}

EntryFailure apply_entry(const std::string& path, const EntryChange& change) {
  if (change.store)
    return write_registry_value(change.root, change.key, path, change.data) ? EntryFailure::None
                                                                            : refused(change);
  const LONG status = delete_registry_value_status(change.root, change.key, path);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? EntryFailure::None : refused(change);
}

}  // namespace

LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling, int compat_index) {
  const LayerPlan plan = plan_layers(dep, admin, no_scaling, compat_index);
  LayerFailures failures;
  // An empty path would name the key's unnamed value.
  if (trim_blanks(path).empty()) {
    failures.dep_entry = refused(plan.dep_entry);
    failures.user_entry = refused(plan.user_entry);
    return failures;
  }
  failures.dep_entry = apply_entry(path, plan.dep_entry);
  failures.user_entry = apply_entry(path, plan.user_entry);
  return failures;
}

}  // namespace pravex
