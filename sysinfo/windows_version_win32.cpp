#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/win32_handles.h"
#include "sysinfo/registry_text_win32.h"
#include "sysinfo/version_naming.h"
#include "sysinfo/windows_version.h"

namespace pravex {
namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, BOOL*);
using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
using RtlGetProductInfoFn = BOOLEAN(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);

constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
// The upper bits of RtlGetNtVersionNumbers' build are flags (0xF0000000 marks a free build).
constexpr DWORD kBuildNumberMask = 0xFFFF;
constexpr bool kProcessIs64Bit = sizeof(void*) == 8;

static_assert(sizeof(OSVERSIONINFOEXA) == 156, "GetVersionExA expects the 156-byte extended record");

// kernel32 and ntdll stay loaded for the life of every process; GetModuleHandleA takes no
// reference, so there is nothing to own or free.
HMODULE kernel32() { return ::GetModuleHandleA("kernel32.dll"); }
HMODULE ntdll() { return ::GetModuleHandleA("ntdll.dll"); }

// Text up to the first zero byte, never past the buffer.
std::string text_before_zero(const char* bytes, std::size_t capacity) {
  const void* zero = std::memchr(bytes, '\0', capacity);
  return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : capacity);
}

// The A function may count characters, not bytes, so a GBK text gets room for two bytes each.
std::string expand_environment(const std::string& text) {
  DWORD capacity = 2 * ::ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  for (int attempt = 0; attempt < 2 && capacity != 0; ++attempt) {
    std::string expanded(capacity, '\0');
    const DWORD needed = ::ExpandEnvironmentStringsA(text.c_str(), expanded.data(), capacity);
    if (needed == 0) return "";
    if (needed <= capacity) return text_before_zero(expanded.data(), expanded.size());
    capacity = 2 * needed;  // the environment grew in between
  }
  return "";
}

std::string read_current_version_text(const char* value_name) {
  return read_registry_text(HKEY_LOCAL_MACHINE, kCurrentVersionKey, value_name);
}

bool is_wow64_process() {
  const auto is_wow64 = lookup_function<IsWow64ProcessFn>(kernel32(), "IsWow64Process");
  BOOL wow64 = FALSE;
  if (!is_wow64 || !is_wow64(::GetCurrentProcess(), &wow64)) return false;
  return wow64 != FALSE;
}

// GetVersionExA answers 6.2 on later releases unless the manifest names them; ntdll tells the truth.
void take_true_version_numbers(VersionFacts& facts) {
  const auto get_numbers = lookup_function<RtlGetNtVersionNumbersFn>(ntdll(), "RtlGetNtVersionNumbers");
  if (!get_numbers) return;
  DWORD major = 0;
  DWORD minor = 0;
  DWORD build = 0;
  get_numbers(&major, &minor, &build);
  facts.major = major;
  facts.minor = minor;
  facts.build = static_cast<std::uint16_t>(build & kBuildNumberMask);
}

VersionFacts gather_version_facts() {
  VersionFacts facts;
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return facts;
  facts.version_query_succeeded = true;
  facts.major = info.dwMajorVersion;
  facts.minor = info.dwMinorVersion;
  facts.build = static_cast<std::uint16_t>(info.dwBuildNumber & kBuildNumberMask);
  facts.product_type = info.wProductType;
  facts.suite_mask = info.wSuiteMask;
  facts.service_pack = text_before_zero(info.szCSDVersion, sizeof(info.szCSDVersion));
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  facts.processor_architecture = system.dwOemId;
  facts.wow64 = is_wow64_process();
  facts.process_is_64bit = kProcessIs64Bit;
  take_true_version_numbers(facts);
  return facts;
}

// Each fact costs a call, made only when the naming asks for it.
class SystemLateFacts : public LateVersionFacts {
 public:
  std::uint32_t server_r2() override { return static_cast<std::uint32_t>(::GetSystemMetrics(SM_SERVERR2)); }

  std::uint32_t product_info_type(std::uint32_t major, std::uint32_t minor) override {
    const auto get_product_info = lookup_function<RtlGetProductInfoFn>(ntdll(), "RtlGetProductInfo");
    DWORD type = 0;
    if (!get_product_info || !get_product_info(major, minor, 0, 0, &type)) return 0;
    return type;
  }

  std::string registry_csd_version() override { return read_current_version_text("CSDVersion"); }
  std::string registry_current_build() override { return read_current_version_text("CurrentBuild"); }
};

}  // namespace

std::string read_registry_text(HKEY root, const char* key_path, const char* value_name) {
  UniqueHkey key;
  if (::RegOpenKeyExA(root, key_path, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return "";
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (::RegQueryValueExA(key.get(), value_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "";
  if (type != REG_SZ && type != REG_EXPAND_SZ) return "";
  std::string data(size, '\0');
  if (::RegQueryValueExA(key.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
    return "";
  }
  // The value may have changed between the two queries.
  const std::string text = text_before_zero(data.data(), std::min<std::size_t>(size, data.size()));
  if (type == REG_SZ) return text;
  if (type == REG_EXPAND_SZ) return expand_environment(text);
  return "";
}

std::string windows_version_text(bool with_edition, bool with_architecture, bool with_service_pack,
                                 bool with_build) {
  const VersionFacts facts = gather_version_facts();
  SystemLateFacts late;
  return compose_version_text(facts, late, {with_edition, with_architecture, with_service_pack, with_build});
}

}  // namespace pravex
