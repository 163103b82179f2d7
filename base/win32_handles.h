// One owner per handle: a small unique_any in the manner of wil, and its named instances.
#pragma once

#include <windows.h>

#include <utility>

namespace pravex {

// Traits give the handle type, its "no handle" value and how to release it.
template <typename Traits>
class UniqueAny {
 public:
  using T = typename Traits::Type;
  UniqueAny() = default;
  explicit UniqueAny(T value) : value_(value) {}
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueAny() { reset(); }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::invalid(); }
  // For out-parameters: frees what is held and hands out the slot.
  T* put() {
    reset();
    return &value_;
  }
  T release() { return std::exchange(value_, Traits::invalid()); }
  void reset(T value = Traits::invalid()) {
    if (value_ != Traits::invalid()) Traits::close(value_);
    value_ = value;
  }

 private:
  T value_ = Traits::invalid();
};

template <typename H, auto Close>
struct NullTraits {
  using Type = H;
  static Type invalid() { return nullptr; }
  static void close(Type h) { Close(h); }
};

// CreateFile and FindFirstFile signal failure with INVALID_HANDLE_VALUE, not null.
template <auto Close>
struct InvalidValueTraits {
  using Type = HANDLE;
  static Type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Type h) { Close(h); }
};

namespace detail {
inline void close_key(HKEY key) { ::RegCloseKey(key); }
inline void close_handle(HANDLE h) { ::CloseHandle(h); }
inline void free_library(HMODULE m) { ::FreeLibrary(m); }
inline void delete_gdi(HGDIOBJ o) { ::DeleteObject(o); }
inline void destroy_cursor(HCURSOR c) { ::DestroyCursor(c); }
inline void destroy_icon(HICON i) { ::DestroyIcon(i); }
inline void destroy_menu(HMENU m) { ::DestroyMenu(m); }
inline void find_close(HANDLE h) { ::FindClose(h); }
inline void delete_dc(HDC dc) { ::DeleteDC(dc); }
}  // namespace detail

using UniqueHkey = UniqueAny<NullTraits<HKEY, detail::close_key>>;
using UniqueHandle = UniqueAny<NullTraits<HANDLE, detail::close_handle>>;
using UniqueHmodule = UniqueAny<NullTraits<HMODULE, detail::free_library>>;
using UniqueHgdiobj = UniqueAny<NullTraits<HGDIOBJ, detail::delete_gdi>>;
using UniqueHcursor = UniqueAny<NullTraits<HCURSOR, detail::destroy_cursor>>;
using UniqueHicon = UniqueAny<NullTraits<HICON, detail::destroy_icon>>;
using UniqueHmenu = UniqueAny<NullTraits<HMENU, detail::destroy_menu>>;
using UniqueHdc = UniqueAny<NullTraits<HDC, detail::delete_dc>>;
using UniqueFile = UniqueAny<InvalidValueTraits<detail::close_handle>>;
using UniqueFind = UniqueAny<InvalidValueTraits<detail::find_close>>;

// A function looked up at run time, cast to its real type.
template <typename Fn>
Fn lookup_function(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace pravex
