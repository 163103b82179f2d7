// The firewall's state, read late-bound from the "HNetCfg.FwMgr" automation object.
#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include "firewall/firewall_policy_win32.h"
#include "firewall/firewall_win32.h"

namespace pravex {

namespace {

using Microsoft::WRL::ComPtr;

// COM for the length of one call; a thread that already has it keeps its apartment.
class ComApartment {
 public:
  // S_FALSE (COM already initialised on this thread) counts as success and is balanced too; a
  // failing call, such as RPC_E_CHANGED_MODE in another apartment, is not.
  ComApartment() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialized_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialized_;
};

// Owns one VARIANT and clears it on every path, so a BSTR or interface that a property get returns
// is freed.
class Variant {
 public:
  Variant() { ::VariantInit(&value_); }
  ~Variant() { ::VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &value_; }

 private:
  VARIANT value_;
};

// Looks up the name's DISPID, then invokes it as a property get with no arguments; false if either
// step fails.
bool get_property(IDispatch* object, const wchar_t* name, Variant& result) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  DISPPARAMS no_arguments = {};
  return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &no_arguments,
                                  result.get(), nullptr, nullptr));
}

ComPtr<IDispatch> object_property(IDispatch* object, const wchar_t* name) {
  Variant value;
  ComPtr<IDispatch> property;
  // Only a VT_DISPATCH result is kept; the ComPtr takes its own reference, so clearing the Variant
  // afterwards does not free the object.
  if (get_property(object, name, value) && value.get()->vt == VT_DISPATCH) property = value.get()->pdispVal;
  return property;
}

bool bool_property(IDispatch* object, const wchar_t* name) {
  Variant value;
  if (!get_property(object, name, value)) return false;
  // The value is coerced in place, so a numeric 1 or 0 reads as on or off; a value that cannot
  // become VT_BOOL reads as off.
  if (FAILED(::VariantChangeType(value.get(), value.get(), 0, VT_BOOL))) return false;
  return value.get()->boolVal != VARIANT_FALSE;
}

}  // namespace

bool firewall_enabled() {
  const ComApartment apartment;  // declared first, so every object below is released before it ends
  CLSID manager_class = {};
  if (FAILED(::CLSIDFromProgID(L"HNetCfg.FwMgr", &manager_class))) return false;
  ComPtr<IDispatch> manager;
  if (FAILED(::CoCreateInstance(manager_class, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&manager)))) return false;
  return firewall_enabled(manager.Get());
}

// Stops with false at the first link that is missing or not an object, so the final read happens
// only after LocalPolicy and CurrentProfile are reached.
bool firewall_enabled(IDispatch* manager) {
  if (!manager) return false;
  const ComPtr<IDispatch> policy = object_property(manager, L"LocalPolicy");
  if (!policy) return false;
  const ComPtr<IDispatch> profile = object_property(policy.Get(), L"CurrentProfile");
  if (!profile) return false;
  return bool_property(profile.Get(), L"FirewallEnabled");
}

PolicyFacts read_policy_facts() {
  const ComApartment apartment;  // declared first, so the policy is released before it ends
  // NetFwPolicy2, the firewall's own policy object.
  constexpr CLSID kPolicyClass = {
      0xe2b3c97f, 0x6ae1, 0x41ac, {0x81, 0x7a, 0xf6, 0xf9, 0x21, 0x66, 0xd7, 0xdd}};
  ComPtr<INetFwPolicy2> policy;
  // Created in-process only; a failure leaves both facts unknown, and enforcement_notes then adds
  // no lines.
  if (FAILED(::CoCreateInstance(kPolicyClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&policy))))
    return {};
  return read_policy_facts(*policy.Get());
}

}  // namespace pravex
