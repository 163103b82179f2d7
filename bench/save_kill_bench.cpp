// Kill during save: starts the real Pravex.exe, has it save the settings file over and over (a
// burst of clicks on "管理权限"), and ends the process at a random moment of that burst, 100 times.
// After each kill it reads the file as the tool does and checks that it holds either the old or
// the new settings, and starts the tool again to see that it restores them. Prints the figures.
#include <windows.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/control_ids.h"
#include "settings/ini_engine.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file_win32.h"
#include "tests/e2e/harness.h"

namespace {

using namespace pravex;
using namespace pravex::e2e;

constexpr int kKills = 100;
constexpr int kClicksPerBurst = 200;
constexpr int kLongestWaitMs = 400;  // about the time the burst takes on this machine
constexpr int kCompatEntry = 3;
const char* const kMissing = "<missing>";

std::string stored(const std::string& key) {
  return ini_read(settings_file_path(), kSettingsPassword, kSettingsSection, key, kMissing);
}

// The file holds the settings the kill found or the ones the interrupted save was writing: the
// two values set beforehand are intact, and "管理" is one of its two values.
bool holds_old_or_new_settings(std::string& admin) {
  admin = stored("管理");
  return stored("数据") == "真" && stored("选项") == std::to_string(kCompatEntry) &&
         (admin == "真" || admin == "假");
}

bool restart_restores(const std::string& admin) {
  PravexApp app;
  if (!app.main()) return false;
  HWND compat = app.control(ids::kCompatList);
  return wait_until(
      [&] {
        return SendMessageA(compat, CB_GETCURSEL, 0, 0) == kCompatEntry &&
               is_checked(app.find("数据保护", "Button")) &&
               is_checked(app.find("管理权限", "Button")) == (admin == "真");
      },
      5000);
}

}  // namespace

int main() {
  remove_settings_file();
  {
    PravexApp app;
    if (!app.main()) {
      std::printf("the tool did not start\n");
      return 1;
    }
    click(app.find("数据保护", "Button"));
    select_combo_entry(app.control(ids::kCompatList), kCompatEntry);
  }
  const unsigned seed = GetTickCount();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> wait_ms(0, kLongestWaitMs);
  int readable = 0, restored = 0, cut_mid_save = 0, changed = 0, not_started = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::string admin_before = stored("管理");
    {
      PravexApp app;
      if (!app.main()) {
        ++not_started;
        continue;
      }
      HWND box = app.find("管理权限", "Button");
      for (int i = 0; i < kClicksPerBurst; ++i) PostMessageA(box, BM_CLICK, 0, 0);
      Sleep(static_cast<DWORD>(wait_ms(random)));
    }  // TerminateProcess, wherever the tool is
    std::string admin;
    const bool ok = holds_old_or_new_settings(admin);
    readable += ok;
    changed += ok && admin != admin_before;
    cut_mid_save += GetFileAttributesA((settings_file_path() + ".new").c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!ok)
      std::printf("kill %d: the file reads 数据=%s 选项=%s 管理=%s\n", kill + 1, stored("数据").c_str(),
                  stored("选项").c_str(), admin.c_str());
    restored += ok && restart_restores(admin);
  }
  std::printf("kills during a burst of %d saves (random moment in 0..%d ms, seed %u): %d\n", kClicksPerBurst,
              kLongestWaitMs, seed, kKills - not_started);
  std::printf("file readable with the old or the new settings: %d of %d\n", readable, kKills - not_started);
  std::printf("next start restored them: %d of %d\n", restored, kKills - not_started);
  std::printf("kills that found a new file written beside the old one, not yet renamed: %d\n", cut_mid_save);
  std::printf("kills after which the stored value had changed: %d\n", changed);
  remove_settings_file();
  return readable == kKills && restored == kKills ? 0 : 1;
}
