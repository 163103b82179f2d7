// "寻求帮助": the help address, when one was built in, opens in the user's default browser, started
// by the desktop's shell rather than by the tool: a browser the elevated tool started itself would
// run elevated too. Without an address, or when the shell cannot be asked, the tool's own help
// window shows how to use it.
#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <string>

#include "app/build_settings.h"
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/popup_windows_win32.h"
#include "app/presence_texts.h"

namespace pravex {

namespace {

using Microsoft::WRL::ComPtr;

std::wstring wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), length);
  result.pop_back();
  return result;
}

// The shell automation object of the desktop window, which lives in Explorer and runs with the
// user's ordinary rights: ShellWindows -> desktop -> its shell view -> the view's Application.
ComPtr<IShellDispatch2> desktop_shell() {
  ComPtr<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&windows))))
    return nullptr;
  VARIANT no_location{};
  VariantInit(&no_location);
  long desktop_handle = 0;
  ComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(&no_location, &no_location, SWC_DESKTOP, &desktop_handle, SWFO_NEEDDISPATCH,
                            &desktop) != S_OK || !desktop)
    return nullptr;
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folder_view;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(desktop.As(&services)) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(&browser))) ||
      FAILED(browser->QueryActiveShellView(&view)) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(&background))) ||
      FAILED(background.As(&folder_view)) || FAILED(folder_view->get_Application(&application)) ||
      FAILED(application.As(&shell)))
    return nullptr;
  return shell;
}

bool open_through_desktop(const std::string& address) {
  ComPtr<IShellDispatch2> shell = desktop_shell();
  if (!shell) return false;
  BSTR file = SysAllocString(wide(address).c_str());
  BSTR open = SysAllocString(L"open");
  VARIANT none{}, operation{}, show{};
  VariantInit(&none);
  operation.vt = VT_BSTR;
  operation.bstrVal = open;
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  const HRESULT result = file && open ? shell->ShellExecute(file, none, none, operation, show) : E_OUTOFMEMORY;
  SysFreeString(file);
  SysFreeString(open);
  return SUCCEEDED(result);
}

}  // namespace

void open_help_page(MainWindow& window) {
  const std::string address = PRAVEX_HELP_ADDRESS;
  // Never a browser of our own rights: without the desktop's shell the help window stands in.
  if (is_web_address(address) && open_through_desktop(address)) return;
  show_help_window(window);
}

}  // namespace pravex
