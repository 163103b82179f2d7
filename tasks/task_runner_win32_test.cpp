#include "tasks/task_runner_win32.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "registry/registry_test_support_win32.h"
#include "registry/registry_views_win32.h"
#include "tasks/scripted_window_win32_test.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace fixtures;
using namespace testing_support;

// These runs tick no "禁止连网" and show no list: the network step has nothing to do.
const NetworkStepHook kNoNetworkStep = [](TaskWindow&, const std::string&, bool) {};

// Waits for a program started without a handle to leave its mark: the file is made before its line
// is written into it, so an empty file is not the mark yet.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 200 && read_file(path).empty(); ++i) ::Sleep(50);
  return !read_file(path).empty();
}

// Why a DEP exclusion of the target program has no effect under Wine: its policy is OptIn, and the
// program of the 64-bit build is a 64-bit one.
std::string target_note() {
  return sizeof(void*) == 8 ? "注意：64位程序始终启用数据保护，此排除不会生效\r\n"
                            : "注意：系统数据保护策略为 OptIn，此排除不会生效\r\n";
}

class TaskRunnerWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    end_started_programs_with_this_process();
    ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), target.c_str(), FALSE));
  }
  void TearDown() override {
    // A started target still running would keep its file, and the next test could not copy anew.
    EXPECT_TRUE(wait_for_started_programs_to_end());
    delete_value_in_every_view(HKEY_LOCAL_MACHINE, kMachineLayersKey, target);
    delete_value_in_every_view(HKEY_CURRENT_USER, kUserLayersKey, target);
  }

  const TempDirectory directory{"Pravex 任务 测试"};
  const std::string target = directory.path() + "演示 程序.exe";
  const std::string started_log = directory.path() + "started.txt";
  ScriptedTaskWindow window;
};

TEST_F(TaskRunnerWin32Test, GrantsStoresAndStartsTheProgram) {
  const ScopedEnvironment log("PRAVEX_TARGET_LOG", started_log);
  window.path = target;
  window.boxes = {{OptionBox::Dep, true}, {OptionBox::Compat, true}, {OptionBox::Run, true}};
  window.selection = 6;
  window.list_text = "Windows 7";
  run_tasks(window, kNoNetworkStep);
  // Wine's DEP policy is OptIn and the target asks for DEP (it is linked NX-compatible), or is a
  // 64-bit program in the 64-bit build: the exclusion is written, and the report says it cannot work.
  EXPECT_EQ(window.result, "已赐予该程序以下权限\r\nDEP数据保护 兼容模式 Windows 7\r\n" + target_note());
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, is_windows_64() ? kView64 : 0),
            stored_text("DisableNXShowUI"));
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserLayersKey, target, 0), stored_text("WIN7RTM"));
  ASSERT_TRUE(wait_for_file(started_log));
  EXPECT_NE(read_file(started_log).find(target), std::string::npos);
  EXPECT_FALSE(task_running());
}

TEST_F(TaskRunnerWin32Test, RevokesWhatWasGranted) {
  window.path = target;
  window.boxes = {{OptionBox::Dep, true}, {OptionBox::Admin, true}};
  run_tasks(window, kNoNetworkStep);
  ASSERT_EQ(window.result, "已赐予该程序以下权限\r\nDEP数据保护 管理员权限 \r\n" + target_note());
  window.boxes.clear();
  run_tasks(window, kNoNetworkStep);
  EXPECT_EQ(window.result, "已撤销该程序拥有的权限\r\n");
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, kView64), std::nullopt);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, kView32), std::nullopt);
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserLayersKey, target, 0), std::nullopt);
}

// A 64-bit image always runs with DEP, whatever the policy: its header is what counts.
TEST_F(TaskRunnerWin32Test, SixtyFourBitTargetIsNamedInTheReport) {
  ASSERT_TRUE(::DeleteFileA(target.c_str()));
  ASSERT_TRUE(append_to_file(target, made_up_image(0x8664)));
  window.path = target;
  window.boxes = {{OptionBox::Dep, true}};
  run_tasks(window, kNoNetworkStep);
  EXPECT_EQ(window.result,
            "已赐予该程序以下权限\r\nDEP数据保护 \r\n注意：64位程序始终启用数据保护，此排除不会生效\r\n");
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, is_windows_64() ? kView64 : 0),
            stored_text("DisableNXShowUI"));
}

TEST_F(TaskRunnerWin32Test, EmptyPathWritesAndStartsNothing) {
  const ScopedEnvironment log("PRAVEX_TARGET_LOG", started_log);
  const auto unnamed_before = read_value(HKEY_CURRENT_USER, kUserLayersKey, "", 0);
  window.path = "";
  window.boxes = {{OptionBox::Admin, true}, {OptionBox::Run, true}};
  run_tasks(window, kNoNetworkStep);
  EXPECT_EQ(window.result, "\r\n 文件路径为空，未执行任务");
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserLayersKey, "", 0), unnamed_before);
  // A start would have left its line in the log by now, as in the test above.
  ::Sleep(1000);
  EXPECT_FALSE(file_exists(started_log));
}

}  // namespace
}  // namespace pravex
