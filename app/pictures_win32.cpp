#include "app/pictures_win32.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <memory>

#include "base/system_library_win32.h"

namespace pravex {

namespace {

// GDI+ through its flat functions, taken from the system directory's gdiplus.dll: a by-name import
// would let a gdiplus.dll beside the exe be loaded instead.
using GpStatus = int;
constexpr GpStatus kOk = 0;
struct GdiPlus {
  GpStatus(WINAPI* startup)(ULONG_PTR*, const Gdiplus::GdiplusStartupInput*, void*);
  GpStatus(WINAPI* bitmap_from_stream)(IStream*, void**);
  GpStatus(WINAPI* image_width)(void*, UINT*);
  GpStatus(WINAPI* image_height)(void*, UINT*);
  GpStatus(WINAPI* dispose_image)(void*);
  GpStatus(WINAPI* graphics_from_dc)(HDC, void**);
  GpStatus(WINAPI* set_interpolation)(void*, int);
  GpStatus(WINAPI* draw_image)(void*, void*, INT, INT, INT, INT);
  GpStatus(WINAPI* delete_graphics)(void*);

  bool complete() const {
    return startup && bitmap_from_stream && image_width && image_height && dispose_image && graphics_from_dc &&
           set_interpolation && draw_image && delete_graphics;
  }
};

template <typename Fn>
void take(Fn& function, const char* name) {
  function = system_function<Fn>(L"gdiplus.dll", name);
}

const GdiPlus& gdi_plus() {
  static const GdiPlus functions = [] {
    GdiPlus f{};
    take(f.startup, "GdiplusStartup");
    take(f.bitmap_from_stream, "GdipCreateBitmapFromStream");
    take(f.image_width, "GdipGetImageWidth");
    take(f.image_height, "GdipGetImageHeight");
    take(f.dispose_image, "GdipDisposeImage");
    take(f.graphics_from_dc, "GdipCreateFromHDC");
    take(f.set_interpolation, "GdipSetInterpolationMode");
    take(f.draw_image, "GdipDrawImageRectI");
    take(f.delete_graphics, "GdipDeleteGraphics");
    return f;
  }();
  return functions;
}

bool g_started = false;

// One decoded picture; disposed with its owner.
class Picture {
 public:
  explicit Picture(void* image) : image_(image) {
    gdi_plus().image_width(image_, &width_);
    gdi_plus().image_height(image_, &height_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { gdi_plus().dispose_image(image_); }
  void* image() const { return image_; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }

 private:
  void* image_;
  UINT width_ = 0, height_ = 0;
};

std::map<int, std::unique_ptr<Picture>> g_pictures;

std::unique_ptr<Picture> load_picture(int id) {
  if (!g_started) return nullptr;
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, found);
  if (!bytes || size == 0) return nullptr;
  Microsoft::WRL::ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(bytes, size));
  if (!stream) return nullptr;
  void* image = nullptr;
  if (gdi_plus().bitmap_from_stream(stream.Get(), &image) != kOk || !image) return nullptr;
  auto picture = std::make_unique<Picture>(image);
  if (picture->width() == 0 || picture->height() == 0) return nullptr;
  return picture;
}

const Picture* picture(int id) {
  auto found = g_pictures.find(id);
  if (found == g_pictures.end()) found = g_pictures.emplace(id, load_picture(id)).first;
  return found->second.get();
}

}  // namespace

bool start_pictures() {
  if (!gdi_plus().complete()) return false;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  g_started = gdi_plus().startup(&token, &input, nullptr) == kOk;
  return g_started;
}

void draw_picture(HDC dc, const RECT& area, int id) {
  const Picture* bitmap = picture(id);
  if (!bitmap) return;
  void* graphics = nullptr;
  if (gdi_plus().graphics_from_dc(dc, &graphics) != kOk || !graphics) return;
  gdi_plus().set_interpolation(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const double scale = std::min(1.0, std::min(static_cast<double>(width) / bitmap->width(),
                                              static_cast<double>(height) / bitmap->height()));
  const int w = static_cast<int>(bitmap->width() * scale);
  const int h = static_cast<int>(bitmap->height() * scale);
  gdi_plus().draw_image(graphics, bitmap->image(), area.left + (width - w) / 2, area.top + (height - h) / 2, w, h);
  gdi_plus().delete_graphics(graphics);
}

}  // namespace pravex
