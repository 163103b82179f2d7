// A task window for the Win32-layer tests of the task runner and the network step: it holds what
// the tasks write and answers from what the test set.
#pragma once

#include <map>
#include <string>

#include "tasks/task_runner.h"

namespace pravex::testing_support {

class ScriptedTaskWindow : public TaskWindow {
 public:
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
};

}  // namespace pravex::testing_support
