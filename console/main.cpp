// pravexc: the console twin of Pravex, for the deployment engines of many machines. It shows no
// window and starts no program; its answer is its output and its exit code.
#include <objbase.h>
#include <windows.h>

#include "base/system_library_win32.h"
#include "console/console_output_win32.h"
#include "console/console_system_win32.h"

using namespace pravex;

int main() {
  // Before anything can load a DLL: never from the exe's folder or the current directory.
  restrict_dll_search_to_system_directory();
  // No error dialog of the system's own either: the engines run this with nobody at the screen.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the firewall's state is a COM object
  Win32ConsoleSystem system;
  const ConsoleRun run = run_console(utf8_arguments(), system);
  write_text(GetStdHandle(STD_OUTPUT_HANDLE), run.output);
  if (!run.fatal.empty()) write_text(GetStdHandle(STD_ERROR_HANDLE), run.fatal + "\n");
  CoUninitialize();
  return run.exit_code;
}
