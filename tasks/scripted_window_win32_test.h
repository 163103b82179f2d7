// A task window for the Win32-layer tests of the task runner and the network step: it holds what
// the tasks write and answers from what the test set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tasks/task_runner_win32.h"

namespace pravex::testing_support {

class ScriptedWindow : public TaskWindow, public NetworkWindow {
 public:
  int mode = 0;
  std::vector<int> fills;
  std::vector<std::string> rows;
  bool red = false;

  std::string path;
  std::map<OptionBox, bool> boxes;
  int selection = -1;
  std::string list_text;
  std::string result;

  std::string path_text() override { return path; }
  bool ticked(OptionBox box) override { return boxes[box]; }
  int compat_selection() override { return selection; }
  std::string compat_text() override { return list_text; }
  void set_result(const std::string& text) override { result = text; }
  void append_result(const std::string& text) override { result += text; }
  int list_mode() override { return mode; }
  void fill_list(int list) override { fills.push_back(list); }
  bool list_holds(const std::string& text) override {
    for (const std::string& row : rows) {
      if (row == text) return true;
    }
    return false;
  }
  void show_result_in_red() override { red = true; }
};

}  // namespace pravex::testing_support
