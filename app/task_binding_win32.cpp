// The task runner's view of the main window: the path box, the option boxes, the compatibility
// list, the result box, and for the network step the list panel.
#include <windows.h>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/skin_win32.h"
#include "base/win32_window_text.h"
#include "network/network_step_win32.h"

namespace pravex {

namespace {

int box_id(OptionBox box) {
  switch (box) {
    case OptionBox::Dep: return ids::kDepBox;
    case OptionBox::Admin: return ids::kAdminBox;
    case OptionBox::NoScaling: return ids::kNoScalingBox;
    case OptionBox::Compat: return ids::kCompatBox;
    case OptionBox::Run: return ids::kRunBox;
    case OptionBox::NoNetwork: return ids::kNoNetworkBox;
  }
  return 0;
}

class MainTaskWindow : public TaskWindow, public NetworkWindow {
 public:
  explicit MainTaskWindow(MainWindow& window) : window_(window) {}

  std::string path_text() override { return window_text(window_.control(ids::kPathBox)); }
  bool ticked(OptionBox box) override {
    return SendMessageA(window_.control(box_id(box)), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  int compat_selection() override {
    return static_cast<int>(SendMessageA(window_.control(ids::kCompatList), CB_GETCURSEL, 0, 0));
  }
  std::string compat_text() override { return window_text(window_.control(ids::kCompatList)); }
  std::string run_arguments() override {
    return path_text() == window_.arguments_for ? window_.arguments : std::string();
  }
  void set_result(const std::string& text) override {
    set_window_text(window_.control(ids::kResultBox), text);
  }
  void append_result(const std::string& text) override {
    append_window_text(window_.control(ids::kResultBox), text);
  }

  int list_mode() override { return window_.list_mode; }
  void fill_list(int mode) override { pravex::fill_list(window_, mode); }
  void show_result_in_red() override {
    set_text_ink(window_.control(ids::kResultBox), ids::kResultBox, RGB(255, 0, 0));
  }

 private:
  MainWindow& window_;
};

}  // namespace

void run_tasks_on_window(MainWindow& window) {
  MainTaskWindow view(window);
  run_tasks(view, view);
}

}  // namespace pravex
