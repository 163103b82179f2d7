// DLLs planted beside the tool: a copy of Pravex.exe in a folder that also holds our own stand-ins
// named gdiplus.dll and version.dll, as a Downloads folder may. The tool must load neither, and still
// start, draw its pictures and read version resources. Its import table names only known DLLs.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "app/control_ids.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

const std::string kUserKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";

// The file's bytes at `offset`, or zeros past its end.
template <typename T>
T at(const std::string& file, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= file.size()) std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

// The file offset of a relative virtual address, through the section table; 0 when none holds it.
std::size_t file_offset(const std::string& file, std::size_t sections, int count, DWORD rva) {
  for (int i = 0; i < count; ++i) {
    const auto section = at<IMAGE_SECTION_HEADER>(file, sections + i * sizeof(IMAGE_SECTION_HEADER));
    const DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
    if (rva >= section.VirtualAddress && rva < section.VirtualAddress + size) {
      return rva - section.VirtualAddress + section.PointerToRawData;
    }
  }
  return 0;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The DLL names of a PE file's import and delay-import tables, in lower case.
std::set<std::string> imported_dlls(const std::string& file) {
  std::set<std::string> names;
  const auto nt = static_cast<std::size_t>(at<IMAGE_DOS_HEADER>(file, 0).e_lfanew);
  const auto header = at<IMAGE_FILE_HEADER>(file, nt + 4);
  const std::size_t optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
  const bool pe32_plus = at<WORD>(file, optional) == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
  const std::size_t directories = optional + (pe32_plus ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                                        : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
  const std::size_t sections = optional + header.SizeOfOptionalHeader;
  const auto name_at = [&](DWORD rva) {
    const std::size_t offset = file_offset(file, sections, header.NumberOfSections, rva);
    return offset ? lower(std::string(file.c_str() + offset)) : std::string("<bad name>");
  };
  const auto imports = at<IMAGE_DATA_DIRECTORY>(
      file, directories + IMAGE_DIRECTORY_ENTRY_IMPORT * sizeof(IMAGE_DATA_DIRECTORY));
  for (std::size_t d = file_offset(file, sections, header.NumberOfSections, imports.VirtualAddress); d;
       d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto descriptor = at<IMAGE_IMPORT_DESCRIPTOR>(file, d);
    if (descriptor.Name == 0) break;
    names.insert(name_at(descriptor.Name));
  }
  const auto delayed = at<IMAGE_DATA_DIRECTORY>(
      file, directories + IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT * sizeof(IMAGE_DATA_DIRECTORY));
  for (std::size_t d = file_offset(file, sections, header.NumberOfSections, delayed.VirtualAddress); d;
       d += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
    const auto descriptor = at<IMAGE_DELAYLOAD_DESCRIPTOR>(file, d);
    if (descriptor.DllNameRVA == 0) break;
    names.insert(name_at(descriptor.DllNameRVA));
  }
  return names;
}

TEST(ImportTable, NamesOnlyKnownDlls) {
  const std::set<std::string> known = {"kernel32.dll", "user32.dll",  "gdi32.dll",    "advapi32.dll",
                                       "shell32.dll",  "ole32.dll",   "oleaut32.dll", "comctl32.dll",
                                       "comdlg32.dll", "shlwapi.dll", "msvcrt.dll"};
  const std::set<std::string> imported = imported_dlls(read_file(test_bin_dir() + "Pravex.exe"));
  ASSERT_TRUE(imported.count("kernel32.dll")) << "the import table was not read";
  for (const std::string& name : imported) EXPECT_TRUE(known.count(name)) << name << " is imported by name";
}

class PlantedDllTest : public testing::Test {
 protected:
  void SetUp() override {
    // Wine prefers its own gdiplus to a DLL beside the exe; Windows takes the one beside the exe
    // first, as it is no known DLL, and Wine's per-program override makes it look there first too.
    // (Not for version.dll: Wine's own shell and common controls import it and would take it.)
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kWineOverrides, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "gdiplus", 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"), 15);
    RegCloseKey(key);
    ASSERT_TRUE(CopyFileA((test_bin_dir() + "Pravex.exe").c_str(), tool_.c_str(), FALSE));
    for (const char* dll : {"gdiplus.dll", "version.dll"}) {
      ASSERT_TRUE(file_exists(folder_ + dll)) << dll;
      DeleteFileA(marker(dll).c_str());
    }
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0);
  }
  void TearDown() override {
    RegDeleteKeyA(HKEY_CURRENT_USER, kWineOverrides);
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0);
    DeleteFileA(tool_.c_str());
  }
  std::string marker(const char* dll) const { return folder_ + dll + ".loaded"; }

  static constexpr const char* kWineOverrides = "Software\\Wine\\AppDefaults\\Pravex.exe\\DllOverrides";

  const std::string folder_ = test_bin_dir() + "planted\\";
  const std::string tool_ = folder_ + "Pravex.exe";
  const std::string target_ = test_bin_dir() + "target_app.exe";
};

// Pixels of the window's own picture in the title strip that are not the strip's fill.
int picture_pixels(HWND picture_box) {
  const RECT rect = screen_rect(picture_box);
  return (rect.right - rect.left) * (rect.bottom - rect.top) - count_pixels(picture_box, RGB(40, 48, 62));
}

TEST_F(PlantedDllTest, TheToolStartsDrawsAndReadsVersionsWithoutLoadingThem) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kUserKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, target_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("RUNASADMIN "), 12);
  RegCloseKey(key);
  {
    PravexApp app({}, tool_);
    ASSERT_TRUE(app.main()) << "the tool did not start beside the planted DLLs";
    EXPECT_TRUE(wait_until([&app] { return picture_pixels(app.control(ids::kTitlePicture)) > 300; }))
        << picture_pixels(app.control(ids::kTitlePicture));
    EXPECT_TRUE(wait_until([&app] { return picture_pixels(app.control(ids::kWindowIcon)) > 200; }))
        << picture_pixels(app.control(ids::kWindowIcon));
    save_screenshot("planted-dlls", app.main());
    // The list's first column is the file description from the version resource.
    click(app.find("查询文件兼容权限列表"));
    EXPECT_TRUE(
        wait_until([&app] { return list_row_of(app.control(ids::kListView), "Pravex 演示程序", 0) >= 0; }));
  }
  for (const char* dll : {"gdiplus.dll", "version.dll"})
    EXPECT_FALSE(file_exists(marker(dll))) << dll << " was loaded";
}

}  // namespace
}  // namespace pravex::e2e
