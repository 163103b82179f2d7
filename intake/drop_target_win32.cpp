#include "intake/drop_target_win32.h"

#include <memory>
#include <utility>

#include "intake/file_intake_win32.h"

namespace pravex {

namespace {

// Copy when the source allows it, else a link; never a move, which would make the source delete
// the file it dropped.
DWORD effect_for(bool accepting, DWORD allowed) {
  if (!accepting) return DROPEFFECT_NONE;
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

FORMATETC hdrop_format() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool offers_hdrop(IDataObject* data) {
  FORMATETC format = hdrop_format();
  return data && data->QueryGetData(&format) == S_OK;
}

// A storage medium released when it goes out of scope.
struct OwnedMedium {
  STGMEDIUM medium{};
  OwnedMedium() = default;
  OwnedMedium(const OwnedMedium&) = delete;
  OwnedMedium& operator=(const OwnedMedium&) = delete;
  ~OwnedMedium() { ReleaseStgMedium(&medium); }
};

std::vector<IntakeName> names_in(IDataObject* data) {
  if (!data) return {};
  FORMATETC format = hdrop_format();
  OwnedMedium owned;
  if (FAILED(data->GetData(&format, &owned.medium)) || owned.medium.tymed != TYMED_HGLOBAL) return {};
  return dropped_files(static_cast<HDROP>(owned.medium.hGlobal));
}

class DropTarget final : public IDropTarget {
 public:
  explicit DropTarget(IntakeCallback callback) : callback_(std::move(callback)) {}
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const auto left = static_cast<ULONG>(InterlockedDecrement(&references_));
    if (left == 0) std::unique_ptr<DropTarget> last_owner(this);
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    accepting_ = offers_hdrop(data);
    *effect = effect_for(accepting_, *effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    *effect = effect_for(accepting_, *effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    accepting_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    accepting_ = false;
    const std::vector<IntakeName> names = names_in(data);
    *effect = effect_for(!names.empty(), *effect);
    if (*effect == DROPEFFECT_NONE) return S_OK;
    // The intake may run for a while and could revoke us; stay alive until it returns.
    Microsoft::WRL::ComPtr<IDropTarget> keep_alive(this);
    callback_(names);
    return S_OK;
  }

 private:
  IntakeCallback callback_;
  LONG references_ = 1;
  bool accepting_ = false;
};

}  // namespace

Microsoft::WRL::ComPtr<IDropTarget> make_drop_target(IntakeCallback callback) {
  // The object is born with one reference; the ComPtr takes its own and the birth one is dropped.
  // (mingw's ComPtr::Attach adds a reference, unlike WRL's, so Attach would leak the object.)
  auto object = std::make_unique<DropTarget>(std::move(callback));
  Microsoft::WRL::ComPtr<IDropTarget> target(object.get());
  object.release()->Release();
  return target;
}

bool register_drop_target(HWND window, IntakeCallback callback) {
  const auto target = make_drop_target(std::move(callback));
  return SUCCEEDED(RegisterDragDrop(window, target.Get()));
}

void revoke_drop_target(HWND window) { RevokeDragDrop(window); }

void register_file_drops(HWND window, DropRoute route, IntakeCallback callback) {
  if (route == DropRoute::Ole) {
    register_drop_target(window, std::move(callback));
  } else {
    accept_shell_drops(window);
  }
}

void revoke_file_drops(HWND window) {
  RevokeDragDrop(window);
  DragAcceptFiles(window, FALSE);
}

void handle_drop_files(HDROP drop, const IntakeCallback& callback) {
  if (!drop_block_is_sound(drop)) return;
  const std::vector<IntakeName> names = dropped_files(drop);
  DragFinish(drop);
  if (!names.empty()) callback(names);
}

}  // namespace pravex
