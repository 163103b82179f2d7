// `pravexc apply` of profiles of 100 and 1,000 programs (or the sizes given), each program with every
// permission, the firewall rule included: items per second for each size, and how the time grows
// against the goal that ten times the items take at most 11 times as long. Each size starts from a
// machine without the bench's entries: the bench deletes them itself between sizes, or, with
// --absent, times pravexc taking them away with the same profile "absent". It writes layer entries
// and records and runs the stand-in netsh, so run it in a prefix of its own; the README gives the
// command.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/win32_handles.h"
#include "network/blocked_records.h"
#include "network/network_step.h"
#include "tasks/layer_string.h"

namespace {

using pravex::UniqueFile;
using pravex::UniqueHandle;
using pravex::UniqueHkey;

constexpr char kFolder[] = "C:\\pravex_apply_bench";
constexpr double kGoalRatio = 11.0;

std::string own_folder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text(path, length);
  return text.substr(0, text.rfind('\\') + 1);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// The demo program's ProductName, which names its firewall rule, in the UTF-16 of its resource.
const std::string kProductName = std::string("P\0r\0a\0v\0e\0x\0 \0D\0e\0m\0o\0 \0A\0p\0p\0", 30);

// A copy of the demo program per item, each with a product name of its own ("Pravex D0042App"), so
// that every item gets a rule and a record of its own as on a real machine.
bool make_programs(const std::string& demo, int size, std::vector<std::string>& paths) {
  const std::size_t at = demo.find(kProductName);
  if (at == std::string::npos) return false;
  for (int i = 0; i < size; ++i) {
    std::string copy = demo;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", i % 10000);
    for (int d = 0; d < 4; ++d) copy[at + 2 * (8 + d)] = digits[d];  // "Demo" after "Pravex D"
    const std::string path =
        std::string(kFolder) + "\\s" + std::to_string(size) + "_" + std::to_string(i) + ".exe";
    if (!write_file(path, copy)) return false;
    paths.push_back(path);
  }
  return true;
}

std::string json_path(const std::string& path) {
  std::string escaped;
  for (char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return escaped;
}

std::string profile_of(const std::vector<std::string>& paths, bool present) {
  std::string text = "{\"version\": 1, \"items\": [\n";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    text += "  {\"path\": \"" + json_path(paths[i]) +
            "\", \"dep\": true, \"admin\": true, \"noScaling\": true, " +
            "\"blockNetwork\": true, \"mode\": \"WIN7RTM\", \"ensure\": \"" +
            (present ? "present" : "absent") + "\"}" + (i + 1 < paths.size() ? ",\n" : "\n");
  }
  return text + "]}\n";
}

// Runs pravexc with its output in LOG; the seconds it took, or a negative number when it failed.
double run_pravexc(const std::string& pravexc, const std::string& arguments, const std::string& log) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueFile output(::CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!output) return -1;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION process{};
  std::string command_line = "\"" + pravexc + "\" " + arguments;
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  if (!::CreateProcessA(pravexc.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
    return -1;
  UniqueHandle process_handle(process.hProcess);
  UniqueHandle thread_handle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::QueryPerformanceCounter(&end);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  if (code != 0) {
    std::printf("pravexc %s exited %lu; its output is in %s\n", arguments.c_str(), code, log.c_str());
    return -1;
  }
  return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The values under KEY whose names start with PREFIX, deleted; the 64-bit view, as the tool writes.
void delete_values(HKEY root, const char* key, const std::string& prefix) {
  UniqueHkey opened;
  if (::RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, opened.put()) != 0)
    return;
  std::vector<std::string> names;
  std::vector<char> name(16384);
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    if (::RegEnumValueA(opened.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != 0)
      break;
    if (std::string(name.data(), length).rfind(prefix, 0) == 0) names.emplace_back(name.data(), length);
  }
  for (const std::string& value : names) ::RegDeleteValueA(opened.get(), value.c_str());
}

// The layer entries and records of the bench's programs, gone without timing.
void forget_programs() {
  const std::string programs = std::string(kFolder) + "\\";
  delete_values(HKEY_LOCAL_MACHINE, pravex::kMachineLayersKey, programs);
  delete_values(HKEY_CURRENT_USER, pravex::kUserLayersKey, programs);
  delete_values(HKEY_LOCAL_MACHINE, pravex::kRecordKey, "PravexD");
  delete_values(HKEY_LOCAL_MACHINE, pravex::kRecordProgramsKey, "PravexD");
}

struct Timing {
  int size = 0;
  double apply = 0;
  double remove = 0;
};

bool time_size(const std::string& bin, const std::string& pravexc, int size, bool absent, Timing& timing) {
  std::vector<std::string> paths;
  if (!make_programs(read_file(bin + "target_app.exe"), size, paths)) {
    std::printf("cannot make %d copies of %starget_app.exe\n", size, bin.c_str());
    return false;
  }
  const std::string prefix = std::string(kFolder) + "\\p" + std::to_string(size);
  if (!write_file(prefix + "-present.json", profile_of(paths, true)) ||
      !write_file(prefix + "-absent.json", profile_of(paths, false)))
    return false;
  timing.size = size;
  timing.apply = run_pravexc(pravexc, "apply \"" + prefix + "-present.json\"", prefix + "-present.log");
  if (absent)
    timing.remove = run_pravexc(pravexc, "apply \"" + prefix + "-absent.json\"", prefix + "-absent.log");
  forget_programs();
  for (const std::string& path : paths) ::DeleteFileA(path.c_str());
  return timing.apply > 0 && (!absent || timing.remove > 0);
}

void print_timing(const Timing& t) {
  std::printf("%6d items  apply %8.2f s %8.1f items/s", t.size, t.apply, t.size / t.apply);
  if (t.remove > 0) std::printf("   absent %8.2f s %8.1f items/s", t.remove, t.size / t.remove);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  bool absent = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--absent") {
      absent = true;
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {100, 1000};
  const std::string bin = own_folder();
  std::string pravexc = bin + "pravexc.exe";
  if (::GetFileAttributesA(pravexc.c_str()) == INVALID_FILE_ATTRIBUTES) pravexc = bin + "pravexc64.exe";
  ::CreateDirectoryA(kFolder, nullptr);
  forget_programs();
  std::printf("pravexc apply, every permission per item, stand-in netsh (%s)\n", pravexc.c_str());
  std::vector<Timing> timings;
  for (int size : sizes) {
    Timing timing;
    if (size <= 0 || !time_size(bin, pravexc, size, absent, timing)) return 1;
    print_timing(timing);
    timings.push_back(timing);
  }
  for (std::size_t i = 1; i < timings.size(); ++i) {
    const Timing& small = timings[0];
    const Timing& large = timings[i];
    const double allowed = kGoalRatio * large.size / (10.0 * small.size);
    std::printf("%d vs %d items: apply %.2fx the time (goal <= %.2fx)", large.size, small.size,
                large.apply / small.apply, allowed);
    if (absent) std::printf(", absent %.2fx", large.remove / small.remove);
    std::printf("\n");
  }
  return 0;
}
