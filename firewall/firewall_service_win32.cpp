// The firewall service, started through the service control manager: no command shell, and so no
// "net" looked up on a search path.
#include <windows.h>

#include "firewall/firewall_win32.h"
#include "firewall/message_wait_win32.h"

namespace pravex {

namespace {

void close_service_handle(SC_HANDLE handle) { ::CloseServiceHandle(handle); }
using UniqueServiceHandle = UniqueAny<NullTraits<SC_HANDLE, close_service_handle>>;

constexpr unsigned long kStatusPollMs = 100;

DWORD service_state(SC_HANDLE service) {
  SERVICE_STATUS status = {};
  return ::QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

// Polls until the service reaches the state, keeping the window alive meanwhile.
bool wait_for_state(SC_HANDLE service, DWORD wanted, unsigned long timeout_ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD state = service_state(service);
    if (state == wanted) return true;
    if (state == 0 || state == SERVICE_STOPPED || ::GetTickCount() - start >= timeout_ms) return false;
    if (wait_dispatching(nullptr, kStatusPollMs) == WaitOutcome::Quit) return false;
  }
}

}  // namespace

bool control_service(const char* service_name, bool start, unsigned long timeout_ms) {
  const UniqueServiceHandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return false;
  const UniqueServiceHandle service(
      ::OpenServiceA(manager.get(), service_name, SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS));
  if (!service) return false;
  if (start) {
    if (!::StartServiceA(service.get(), 0, nullptr) && ::GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
      return false;
    }
    return wait_for_state(service.get(), SERVICE_RUNNING, timeout_ms);
  }
  SERVICE_STATUS status = {};
  if (!::ControlService(service.get(), SERVICE_CONTROL_STOP, &status) &&
      ::GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
    return false;
  }
  if (service_state(service.get()) == SERVICE_STOPPED) return true;
  // A stopping service passes through SERVICE_STOP_PENDING; poll for the stop itself.
  const DWORD begin = ::GetTickCount();
  while (service_state(service.get()) == SERVICE_STOP_PENDING && ::GetTickCount() - begin < timeout_ms) {
    if (wait_dispatching(nullptr, kStatusPollMs) == WaitOutcome::Quit) return false;
  }
  return service_state(service.get()) == SERVICE_STOPPED;
}

bool firewall_service(bool start, const ServiceControl& control) { return control("mpssvc", start); }

bool firewall_service(bool start) {
  return firewall_service(start,
                          [](const char* name, bool start_it) { return control_service(name, start_it); });
}

}  // namespace pravex
