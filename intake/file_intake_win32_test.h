// Test material for file intake: a folder of real files and shortcuts, and real HDROP blocks.
#pragma once

#include <objidl.h>
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/win32_handles.h"
#include "base/win32_window_text.h"

namespace pravex::testing {

// Test texts are GBK literals, which is the process code page in the test prefixes.
inline std::wstring wide(const std::string& ansi) { return wide_from_code_page(ansi, CP_ACP); }

// A fresh folder under %TEMP% with a GBK name; it and every file made through it go at the end.
class IntakeFolder {
 public:
  // The name joins the temporary path, a GBK stem, the process id and the tick count, so parallel
  // runs and reruns each get their own folder. It is created through its wide form.
  IntakeFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "拖放测试" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount()) + "\\";
    CreateDirectoryW(wide(folder_).c_str(), nullptr);
  }
  IntakeFolder(const IntakeFolder&) = delete;
  IntakeFolder& operator=(const IntakeFolder&) = delete;
  // Only files recorded in files_ are deleted; RemoveDirectoryW removes only an empty folder, so
  // anything else left inside keeps the folder in place.
  ~IntakeFolder() {
    for (const auto& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(wide(folder_).c_str());
  }

  std::string path(const std::string& name) const { return folder_ + name; }

  // The copy overwrites any earlier file of that name and is recorded only when it succeeded, but
  // the path is returned either way.
  std::string copy_of_this_program(const std::string& name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string copy = path(name);
    if (CopyFileW(self, wide(copy).c_str(), FALSE)) files_.push_back(wide(copy));
    return copy;
  }

  // Goes through IShellLinkA, so target and arguments are taken as code-page bytes. Each step runs
  // only after the one before succeeded, and the shortcut is recorded only once it was saved.
  std::string shortcut(const std::string& name, const std::string& target, const std::string& arguments) {
    const std::string file = path(name);
    Microsoft::WRL::ComPtr<IShellLinkA> link;
    Microsoft::WRL::ComPtr<IPersistFile> persist;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) &&
        SUCCEEDED(link->SetPath(target.c_str())) && SUCCEEDED(link->SetArguments(arguments.c_str())) &&
        SUCCEEDED(link.As(&persist)) && SUCCEEDED(persist->Save(wide(file).c_str(), TRUE))) {
      files_.push_back(wide(file));
    }
    return file;
  }

  // Takes a wide name so a test can make files the code page cannot name; the file is recorded
  // once it was opened, whatever WriteFile does afterwards.
  std::wstring file(const std::wstring& name, const std::string& bytes) {
    const std::wstring file = wide(folder_) + name;
    UniqueFile handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (handle) {
      DWORD written = 0;
      WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
      files_.push_back(file);
    }
    return file;
  }

 private:
  std::string folder_;
  std::vector<std::wstring> files_;
};

// A real drop block: DROPFILES, then the names each ended by NUL, then one more NUL.
template <typename Char>
HGLOBAL make_drop_block(const std::vector<std::basic_string<Char>>& files, bool wide_names) {
  // One character for the closing NUL, plus each name with its own NUL: for {"a", "bc"} that is 1
  // + 2 + 3 = 6 characters after the header.
  std::size_t chars = 1;
  for (const auto& f : files) chars += f.size() + 1;
  // GMEM_ZEROINIT leaves the closing NUL and the header's other fields zero, so only pFiles and
  // fWide are set.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(Char));
  auto* header = static_cast<DROPFILES*>(GlobalLock(block));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = wide_names;
  auto* list = reinterpret_cast<Char*>(header + 1);
  for (const auto& f : files) {
    std::memcpy(list, f.c_str(), (f.size() + 1) * sizeof(Char));
    list += f.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

inline HGLOBAL make_hdrop(const std::vector<std::wstring>& files) { return make_drop_block(files, true); }
inline HGLOBAL make_ansi_hdrop(const std::vector<std::string>& files) {
  return make_drop_block(files, false);
}


// A data object as a drag source offers it: CF_HDROP from a drop block, or no files at all.
class FileData final : public IDataObject {
 public:
  // Takes ownership of drop, which is freed when the last reference goes; a null drop gives an
  // object that offers no files.
  explicit FileData(HGLOBAL drop) : drop_(drop) {}
  FileData(const FileData&) = delete;
  FileData& operator=(const FileData&) = delete;
  ~FileData() {
    if (drop_) GlobalFree(drop_);
  }

  // The object starts with one reference, the ComPtr adds a second, and the Release after giving
  // up the unique_ptr brings it back to one, held by the returned pointer.
  static Microsoft::WRL::ComPtr<FileData> make(HGLOBAL drop) {
    auto object = std::make_unique<FileData>(drop);
    Microsoft::WRL::ComPtr<FileData> data(object.get());
    object.release()->Release();
    return data;
  }
  // An AddRef followed by a Release leaves the count as it was and returns it, so a test can read
  // the current count.
  ULONG references() {
    AddRef();
    return Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    // At zero the object is handed to a unique_ptr that deletes it at the end of the statement,
    // which also frees the drop block.
    if (left == 0) std::unique_ptr<FileData> last_owner(this);
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    // Each call hands out a fresh copy of the block with no pUnkForRelease, so the receiver frees
    // its copy and drop_ stays with this object.
    medium->hGlobal = OleDuplicateData(drop_, CF_HDROP, 0);
    medium->pUnkForRelease = nullptr;
    return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    const bool hdrop = drop_ && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL);
    return hdrop ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  HGLOBAL drop_;
  ULONG references_ = 1;
};


}  // namespace pravex::testing
