// The settings file as a user meets it: created on first start, enciphered and hidden in
// Documents, and the option boxes coming back as they were left.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/control_ids.h"
#include "base/win32_handles.h"
#include "settings/ini_engine.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file_win32.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { remove_settings_file(); }
  void TearDown() override { remove_settings_file(); }
};

TEST_F(SettingsTest, FirstStartCreatesAHiddenEncipheredFile) {
  PravexApp app;
  ASSERT_TRUE(app.main());
  ASSERT_TRUE(wait_until([] { return file_exists(settings_file_path()); }));
  const DWORD attributes = GetFileAttributesA(settings_file_path().c_str());
  EXPECT_EQ(attributes & 39u, 39u) << attributes;  // read-only, hidden, system, archive
  const std::string bytes = read_file(settings_file_path());
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("[配置]"), std::string::npos);
  EXPECT_EQ(bytes.find("选项"), std::string::npos);
  // A fresh file leaves every box unticked and the first compatibility entry selected.
  EXPECT_TRUE(wait_until([&app] { return SendMessageA(app.control(ids::kCompatList), CB_GETCURSEL, 0, 0) == 0; }));
  EXPECT_FALSE(is_checked(app.find("管理权限", "Button")));
}

TEST_F(SettingsTest, ABoxShowsItsOwnPointerForEachState) {
  PravexApp app;
  ASSERT_TRUE(app.main());
  HWND box = app.find("数据保护", "Button");
  click(box);
  const HANDLE ticked_pointer = GetPropA(box, "PravexCursor");
  click(box);
  const HANDLE unticked_pointer = GetPropA(box, "PravexCursor");
  EXPECT_NE(ticked_pointer, nullptr);
  EXPECT_NE(unticked_pointer, nullptr);
  EXPECT_NE(ticked_pointer, unticked_pointer);
}

TEST_F(SettingsTest, TickedBoxesAndTheChosenModeComeBackAfterARestart) {
  {
    PravexApp app;
    ASSERT_TRUE(app.main());
    click(app.find("管理权限", "Button"));
    click(app.find("禁止连网", "Button"));
    click(app.find("禁止连网", "Button"));  // ticked and unticked again: saved as unticked
    select_combo_entry(app.control(ids::kCompatList), 5);
    ASSERT_TRUE(is_checked(app.find("管理权限", "Button")));
    const std::string bytes = read_file(settings_file_path());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GetFileAttributesA(settings_file_path().c_str()) & 39u, 39u);
    EXPECT_EQ(bytes.find("管理"), std::string::npos);  // never stored in plain
    // Read back through the tool's own reader.
    EXPECT_EQ(ini_read(settings_file_path(), kSettingsPassword, kSettingsSection, "管理"), "真");
    EXPECT_EQ(ini_read(settings_file_path(), kSettingsPassword, kSettingsSection, "连网"), "假");
    EXPECT_EQ(ini_read(settings_file_path(), kSettingsPassword, kSettingsSection, "选项"), "5");
  }
  PravexApp again;
  ASSERT_TRUE(again.main());
  EXPECT_TRUE(wait_until([&again] { return is_checked(again.find("管理权限", "Button")); }));
  EXPECT_TRUE(wait_until(
      [&again] { return SendMessageA(again.control(ids::kCompatList), CB_GETCURSEL, 0, 0) == 5; }));
  EXPECT_FALSE(is_checked(again.find("禁止连网", "Button")));
  EXPECT_FALSE(is_checked(again.find("数据保护", "Button")));
}

// A "配置.ini" of another program, or a damaged one, is moved aside whole at start; a fresh file
// replaces it, the result box says so once, and a ticked box is saved and comes back.
TEST_F(SettingsTest, AFileThatDoesNotDecipherIsSetAsideAndSavingWorksAgain) {
  std::string damaged = encipher_settings("[配置]\r\n管理=真\r\n", kSettingsPassword);
  damaged[damaged.size() - 3] ^= 0x01;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"foreign", "[Fonts]\r\nSize=12\r\n"}, {"damaged", damaged}};
  const std::string kept = settings_file_path() + ".unreadable-1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    remove_settings_file();
    ASSERT_TRUE(fixtures::append_to_file(settings_file_path(), c.bytes));  // none was there
    {
      PravexApp app;
      ASSERT_TRUE(app.main());
      const std::string start = text_of(app.control(ids::kResultBox));
      const std::string notice = "\r\n配置文件无法读取，已改名为配置.ini.unreadable-1并新建";
      EXPECT_EQ(start.size() - start.rfind(notice), notice.size()) << start;
      EXPECT_EQ(start.find(notice), start.rfind(notice)) << "said more than once: " << start;
      EXPECT_EQ(read_file(kept), c.bytes);
      click(app.find("管理权限", "Button"));
    }
    PravexApp again;
    ASSERT_TRUE(again.main());
    EXPECT_TRUE(wait_until([&again] { return is_checked(again.find("管理权限", "Button")); }));
    EXPECT_EQ(text_of(again.control(ids::kResultBox)).find("配置文件无法读取"), std::string::npos);
    SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(kept.c_str());
  }
}

// A settings file another program holds is left as it is: the tool starts with its defaults and
// says once that the settings cannot be saved.
TEST_F(SettingsTest, AFileAnotherProgramHoldsIsLeftAloneAndSaidOnce) {
  {
    PravexApp first;
    ASSERT_TRUE(first.main());
    click(first.find("管理权限", "Button"));
  }
  const std::string before = read_file(settings_file_path());
  ASSERT_FALSE(before.empty());
  {
    UniqueFile held(
        CreateFileA(settings_file_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    PravexApp app;
    ASSERT_TRUE(app.main());
    const std::string notice = "\r\n配置文件被其他程序占用，设置无法保存";
    HWND result = app.control(ids::kResultBox);
    EXPECT_TRUE(wait_until([result, &notice] {
      const std::string text = text_of(result);
      return text.size() > notice.size() &&
             text.compare(text.size() - notice.size(), notice.size(), notice) == 0;
    })) << text_of(result);
    click(app.find("禁止缩放", "Button"));
    Sleep(300);
    const std::string text = text_of(result);
    EXPECT_EQ(text.find(notice), text.rfind(notice)) << "said once: " << text;
  }
  EXPECT_EQ(read_file(settings_file_path()), before);
  EXPECT_FALSE(file_exists(settings_file_path() + ".unreadable-1"));
  EXPECT_FALSE(file_exists(settings_file_path() + ".new"));
}

// The user's Documents folder pointed, as any user may point it, at a link (C:\pravex-link, which
// the test environment makes; on Windows a junction or a symbolic link): the tool reads, creates,
// renames and deletes nothing through it, runs with its defaults and says so once.
class RedirectedDocuments {
 public:
  explicit RedirectedDocuments(const std::string& folder) {
    for (const char* key : kKeys) {
      std::string data;
      DWORD type = 0;
      saved_.push_back(registry_value(HKEY_CURRENT_USER, key, "Personal", 0, data, type) ? data
                                                                                         : std::string());
      set(key, folder + '\0');
    }
  }
  ~RedirectedDocuments() {
    for (std::size_t i = 0; i < saved_.size(); ++i) set(kKeys[i], saved_[i]);
  }
  RedirectedDocuments(const RedirectedDocuments&) = delete;
  RedirectedDocuments& operator=(const RedirectedDocuments&) = delete;

 private:
  static void set(const char* key, const std::string& data) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
    RegSetValueExA(opened, "Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(opened);
  }
  static constexpr const char* kKeys[2] = {
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
  std::vector<std::string> saved_;
};

TEST_F(SettingsTest, DocumentsThroughALinkAreLeftUntouched) {
  const std::string target = "C:\\pravex-link-target\\";
  const std::string foreign = "[Settings]\r\nColour=blue\r\n";
  const auto put = [](const std::string& path, const std::string& bytes) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  };
  ASSERT_TRUE(put(target + "配置.ini", foreign));
  ASSERT_TRUE(put(target + "配置.ini.new", "half"));
  {
    RedirectedDocuments redirected("C:\\pravex-link");
    ASSERT_EQ(settings_file_path(), "C:\\pravex-link\\配置.ini");
    PravexApp app;
    ASSERT_TRUE(app.main());
    const std::string notice = "\r\n配置文件所在位置不安全，已使用默认设置";
    HWND result = app.control(ids::kResultBox);
    EXPECT_TRUE(wait_until([result, &notice] { return text_of(result).find(notice) != std::string::npos; }))
        << text_of(result);
    click(app.find("管理权限", "Button"));
    select_combo_entry(app.control(ids::kCompatList), 2);
    Sleep(300);
    const std::string text = text_of(result);
    EXPECT_EQ(text.find(notice), text.rfind(notice)) << "said once: " << text;
  }
  EXPECT_EQ(read_file(target + "配置.ini"), foreign);
  EXPECT_EQ(read_file(target + "配置.ini.new"), "half");
  EXPECT_FALSE(file_exists(target + "配置.ini.unreadable-1"));
  for (const char* name : {"配置.ini", "配置.ini.new", "配置.ini.unreadable-1"})
    DeleteFileA((target + name).c_str());
}

}  // namespace
}  // namespace pravex::e2e
