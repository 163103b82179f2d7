// The tool's main job end to end: a path in the path box, the ticked boxes, the execute button,
// and what lands in the registry, in the result box and on the process list.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/control_ids.h"
#include "tests/e2e/harness.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex::e2e {
namespace {

using fixtures::append_to_file;
using fixtures::made_up_image;

const std::string kMachineKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
const std::string kUserKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
const std::string kGranted = "已赐予该程序以下权限\r\n";
const std::string kRevoked = "已撤销该程序拥有的权限\r\n";

bool on_64bit_prefix() { return prefix_kind() != "win32"; }

// A stored REG_SZ text: its bytes and the one terminating zero.
std::string stored_text(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
  std::string data;
  DWORD type = 0;
  if (!registry_value(root, key, name, view, data, type)) return "<absent>";
  if (type != REG_SZ || data.empty() || data.back() != '\0') return "<not a REG_SZ text>";
  return data.substr(0, data.size() - 1);
}

std::string dep_entry(const std::string& path) {
  return stored_text(HKEY_LOCAL_MACHINE, kMachineKey, path, KEY_WOW64_64KEY);
}

void store_text(HKEY root, const std::string& key, const std::string& name, const std::string& text,
                REGSAM view) {
  HKEY opened = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &opened, nullptr),
      ERROR_SUCCESS);
  const std::string data = text + '\0';
  EXPECT_EQ(RegSetValueExA(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(opened);
}

// Wine's DEP policy is OptIn: an exclusion works for no program there.
const std::string kOptInLine = "注意：系统数据保护策略为 OptIn，此排除不会生效\r\n";
const std::string kSixtyFourLine = "注意：64位程序始终启用数据保护，此排除不会生效\r\n";
std::string user_entry(const std::string& path) { return stored_text(HKEY_CURRENT_USER, kUserKey, path, 0); }

class TasksTest : public testing::Test {
 protected:
  void SetUp() override {
    remove_settings_file();
    forget(path_);
    app_ = std::make_unique<PravexApp>(std::vector<std::string>{"PRAVEX_TARGET_LOG=" + target_log_});
    ASSERT_TRUE(app_->main());
    DeleteFileA(target_log_.c_str());
  }
  void TearDown() override {
    app_.reset();
    forget(path_);
    DeleteFileA(target_log_.c_str());
  }
  static void forget(const std::string& path) {
    remove_registry_value(HKEY_LOCAL_MACHINE, kMachineKey, path, KEY_WOW64_64KEY);
    remove_registry_value(HKEY_LOCAL_MACHINE, kMachineKey, path, KEY_WOW64_32KEY);
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, path, 0);
  }
  void tick(const char* caption) {
    HWND box = app_->find(caption, "Button");
    ASSERT_NE(box, nullptr) << caption;
    if (!is_checked(box)) click(box);
  }
  void untick(const char* caption) {
    HWND box = app_->find(caption, "Button");
    ASSERT_NE(box, nullptr) << caption;
    if (is_checked(box)) click(box);
  }
  void execute_for(const std::string& path) {
    set_text(app_->control(ids::kPathBox), path);
    click(app_->find("执行任务"));
  }
  std::string result() const { return text_of(app_->control(ids::kResultBox)); }

  // A path with blanks and GBK characters, used byte for byte as the value name; no file needed.
  std::string path_ = "C:\\Program Files\\演示 工具\\测试　程序.exe";
  std::string target_log_ = artifacts_dir() + "target_app-" + prefix_kind() + ".started";
  std::unique_ptr<PravexApp> app_;
};

struct GrantCase {
  bool dep, admin, no_scaling, compat;
  int compat_entry;  // 0-based entry of the compatibility list
  std::string report;
  std::string dep_data;   // "<absent>" when no DEP entry is expected
  std::string user_data;  // "<absent>" when no user entry is expected
};

TEST_F(TasksTest, TickedBoxesBecomeLayerEntriesAndTheReport) {
  const GrantCase cases[] = {
      // No file lies at the path: the policy's line alone follows the report.
      {true, false, false, false, 0, kGranted + "DEP数据保护 \r\n" + kOptInLine, "DisableNXShowUI",
       "<absent>"},
      {false, true, false, false, 0, kGranted + "管理员权限 ", "<absent>", "RUNASADMIN "},
      {false, true, true, false, 0, kGranted + "管理员权限 高DPI禁止缩放 ", "<absent>",
       "RUNASADMIN HIGHDPIAWARE "},
      {false, false, false, true, 6, kGranted + "兼容模式 Windows 7", "<absent>", "WIN7RTM"},
      {true, true, true, true, 0,
       kGranted + "DEP数据保护 管理员权限 高DPI禁止缩放 兼容模式 Windows 95\r\n" + kOptInLine,
       "DisableNXShowUI", "RUNASADMIN HIGHDPIAWARE WIN95"},
      {false, false, true, true, 3, kGranted + "高DPI禁止缩放 兼容模式 Windows XP（Service Pack 2）",
       "<absent>", "HIGHDPIAWARE WINXPSP2"},
      {false, false, false, false, 0, kRevoked, "<absent>", "<absent>"},
  };
  for (const GrantCase& c : cases) {
    SCOPED_TRACE(c.report);
    c.dep ? tick("数据保护") : untick("数据保护");
    c.admin ? tick("管理权限") : untick("管理权限");
    c.no_scaling ? tick("禁止缩放") : untick("禁止缩放");
    c.compat ? tick("兼容模式") : untick("兼容模式");
    select_combo_entry(app_->control(ids::kCompatList), c.compat_entry);
    execute_for(path_);
    EXPECT_EQ(result(), c.report);
    EXPECT_EQ(dep_entry(path_), c.dep_data);
    EXPECT_EQ(user_entry(path_), c.user_data);
    if (on_64bit_prefix()) {
      // The machine-wide entry lives in the 64-bit view, not under Wow6432Node.
      EXPECT_EQ(stored_text(HKEY_LOCAL_MACHINE, kMachineKey, path_, KEY_WOW64_32KEY), "<absent>");
    }
  }
}

TEST_F(TasksTest, NoBoxTickedRevokesWhatWasGranted) {
  tick("数据保护");
  tick("管理权限");
  execute_for(path_);
  ASSERT_EQ(dep_entry(path_), "DisableNXShowUI");
  untick("数据保护");
  untick("管理权限");
  tick("运行程序");  // ignored when everything is revoked
  execute_for(path_);
  EXPECT_EQ(result(), kRevoked);
  EXPECT_EQ(dep_entry(path_), "<absent>");
  EXPECT_EQ(user_entry(path_), "<absent>");
  Sleep(500);
  EXPECT_FALSE(file_exists(target_log_));
}

TEST_F(TasksTest, RunProgramStartsTheTargetElevated) {
  const std::string target = test_bin_dir() + "target_app.exe";
  forget(target);
  tick("管理权限");
  tick("运行程序");
  execute_for(target);
  EXPECT_EQ(result(), kGranted + "管理员权限 ");
  EXPECT_TRUE(wait_until([this] { return file_exists(target_log_); }));
  EXPECT_EQ(user_entry(target), "RUNASADMIN ");
  forget(target);
}

// Windows' own Compatibility tab wrote the same values: dropping the program on the tool changes only
// the tool's own tokens in them.
TEST_F(TasksTest, DroppedProgramKeepsCompatibilitySettingsOfOthers) {
  const std::string target = test_bin_dir() + "target_app.exe";
  forget(target);
  store_text(HKEY_CURRENT_USER, kUserKey, target, "~ DISABLEDXMAXIMIZEDWINDOWEDMODE", 0);
  store_text(HKEY_LOCAL_MACHINE, kMachineKey, target, "~ RUNASADMIN WIN7RTM", KEY_WOW64_64KEY);
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  untick("数据保护");
  tick("管理权限");
  drag_files_onto(app_->control(ids::kResultBox), {target});
  EXPECT_TRUE(wait_until([this] { return result() == kGranted + "管理员权限 "; })) << result();
  EXPECT_EQ(user_entry(target), "~ RUNASADMIN DISABLEDXMAXIMIZEDWINDOWEDMODE");
  EXPECT_EQ(dep_entry(target), "~ RUNASADMIN WIN7RTM");

  // The fixture asks for DEP; in the 64-bit build it is itself a 64-bit program.
  const std::string line = sizeof(void*) == 8 ? kSixtyFourLine : kOptInLine;
  tick("数据保护");
  drag_files_onto(app_->control(ids::kResultBox), {target});
  EXPECT_TRUE(wait_until([&] { return result() == kGranted + "DEP数据保护 管理员权限 \r\n" + line; }))
      << result();
  EXPECT_EQ(dep_entry(target), "~ DisableNXShowUI RUNASADMIN WIN7RTM");
  EXPECT_EQ(user_entry(target), "~ RUNASADMIN DISABLEDXMAXIMIZEDWINDOWEDMODE");

  untick("数据保护");
  untick("管理权限");
  drag_files_onto(app_->control(ids::kResultBox), {target});
  EXPECT_TRUE(wait_until([this] { return result() == kRevoked; })) << result();
  EXPECT_EQ(dep_entry(target), "~ RUNASADMIN WIN7RTM");
  EXPECT_EQ(user_entry(target), "~ DISABLEDXMAXIMIZEDWINDOWEDMODE");
  OleUninitialize();
  forget(target);
}

// A 64-bit program always runs with DEP: the exclusion is stored and the report says it has no effect.
TEST_F(TasksTest, DepReportNamesASixtyFourBitProgram) {
  const std::string image = artifacts_dir() + "sixty-four-" + prefix_kind() + ".exe";
  DeleteFileA(image.c_str());
  ASSERT_TRUE(append_to_file(image, made_up_image(0x8664)));
  forget(image);
  tick("数据保护");
  execute_for(image);
  EXPECT_EQ(result(), kGranted + "DEP数据保护 \r\n" + kSixtyFourLine);
  EXPECT_EQ(dep_entry(image), "DisableNXShowUI");
  forget(image);
  DeleteFileA(image.c_str());
}

TEST_F(TasksTest, PlaceholderAsksForAFileFirst) {
  tick("管理权限");
  click(app_->find("执行任务"));
  EXPECT_EQ(result(), "\r\n 请先添加要执行的文件");
}

TEST_F(TasksTest, EmptyPathIsRefusedAndNothingIsStarted) {
  tick("管理权限");
  tick("运行程序");
  execute_for("");
  EXPECT_EQ(result(), "\r\n 文件路径为空，未执行任务");
  EXPECT_EQ(user_entry(""), "<absent>");
  Sleep(500);
  // The tool would have started a second copy of itself.
  EXPECT_EQ(FindWindowA("PravexMain", nullptr), app_->main());
}

}  // namespace
}  // namespace pravex::e2e
