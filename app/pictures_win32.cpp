#include "app/pictures_win32.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "base/system_library_win32.h"

namespace pravex {

namespace {

// GDI+ through its flat functions, taken from the system directory's gdiplus.dll: a by-name import
// would let a gdiplus.dll beside the exe be loaded instead.
using GpStatus = int;
constexpr GpStatus kOk = 0;
// The GIF frame dimension, written out: the header's constant lives in the import library.
constexpr GUID kFrameDimensionTime = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

struct GdiPlus {
  GpStatus(WINAPI* startup)(ULONG_PTR*, const Gdiplus::GdiplusStartupInput*, void*);
  GpStatus(WINAPI* bitmap_from_stream)(IStream*, void**);
  GpStatus(WINAPI* bitmap_from_scan0)(INT, INT, INT, Gdiplus::PixelFormat, BYTE*, void**);
  GpStatus(WINAPI* image_width)(void*, UINT*);
  GpStatus(WINAPI* image_height)(void*, UINT*);
  GpStatus(WINAPI* frame_count)(void*, const GUID*, UINT*);
  GpStatus(WINAPI* select_frame)(void*, const GUID*, UINT);
  GpStatus(WINAPI* property_size)(void*, PROPID, UINT*);
  GpStatus(WINAPI* property_item)(void*, PROPID, UINT, Gdiplus::PropertyItem*);
  GpStatus(WINAPI* lock_bits)(void*, const Gdiplus::Rect*, UINT, Gdiplus::PixelFormat, Gdiplus::BitmapData*);
  GpStatus(WINAPI* unlock_bits)(void*, Gdiplus::BitmapData*);
  GpStatus(WINAPI* dispose_image)(void*);
  GpStatus(WINAPI* graphics_from_dc)(HDC, void**);
  GpStatus(WINAPI* graphics_of_image)(void*, void**);
  GpStatus(WINAPI* clear)(void*, Gdiplus::ARGB);
  GpStatus(WINAPI* set_interpolation)(void*, int);
  GpStatus(WINAPI* draw_image)(void*, void*, INT, INT, INT, INT);
  GpStatus(WINAPI* delete_graphics)(void*);

  bool complete() const {
    return startup && bitmap_from_stream && bitmap_from_scan0 && image_width && image_height && frame_count &&
           select_frame && property_size && property_item && lock_bits && unlock_bits && dispose_image &&
           graphics_from_dc && graphics_of_image && clear && set_interpolation && draw_image && delete_graphics;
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
    take(f.bitmap_from_scan0, "GdipCreateBitmapFromScan0");
    take(f.image_width, "GdipGetImageWidth");
    take(f.image_height, "GdipGetImageHeight");
    take(f.frame_count, "GdipImageGetFrameCount");
    take(f.select_frame, "GdipImageSelectActiveFrame");
    take(f.property_size, "GdipGetPropertyItemSize");
    take(f.property_item, "GdipGetPropertyItem");
    take(f.lock_bits, "GdipBitmapLockBits");
    take(f.unlock_bits, "GdipBitmapUnlockBits");
    take(f.dispose_image, "GdipDisposeImage");
    take(f.graphics_from_dc, "GdipCreateFromHDC");
    take(f.graphics_of_image, "GdipGetImageGraphicsContext");
    take(f.clear, "GdipGraphicsClear");
    take(f.set_interpolation, "GdipSetInterpolationMode");
    take(f.draw_image, "GdipDrawImageRectI");
    take(f.delete_graphics, "GdipDeleteGraphics");
    return f;
  }();
  return functions;
}

bool g_started = false;

// One decoded picture (a GDI+ image); disposed with its owner.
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
  int width() const { return static_cast<int>(width_); }
  int height() const { return static_cast<int>(height_); }

 private:
  void* image_;
  UINT width_ = 0, height_ = 0;
};

// A GDI+ drawing surface; deleted with its owner.
class Graphics {
 public:
  explicit Graphics(void* graphics) : graphics_(graphics) {}
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  ~Graphics() {
    if (graphics_) gdi_plus().delete_graphics(graphics_);
  }
  void* get() const { return graphics_; }

 private:
  void* graphics_;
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

// GIF delays are in hundredths of a second; like browsers, a delay under 20 ms counts as 100 ms.
std::vector<int> frame_delays(const Picture& bitmap, UINT count) {
  std::vector<int> delays(count, 100);
  UINT size = 0;
  if (gdi_plus().property_size(bitmap.image(), PropertyTagFrameDelay, &size) != kOk || size == 0) return delays;
  std::vector<BYTE> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (gdi_plus().property_item(bitmap.image(), PropertyTagFrameDelay, size, item) != kOk) return delays;
  const auto* hundredths = static_cast<const UINT*>(item->value);
  const UINT given = item->length / sizeof(UINT);
  for (UINT i = 0; i < count && i < given; ++i) {
    const int ms = static_cast<int>(hundredths[i]) * 10;
    delays[i] = ms < 20 ? 100 : ms;
  }
  return delays;
}

// A top-down premultiplied 32-bit DIB holding the bitmap's current frame, mirrored when asked;
// `opaque` is cleared when a pixel is not fully opaque.
HBITMAP frame_bitmap(const Picture& bitmap, bool mirrored, bool& opaque) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return nullptr;
  const Gdiplus::Rect whole(0, 0, width, height);
  Gdiplus::BitmapData data{};
  if (gdi_plus().lock_bits(bitmap.image(), &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
      kOk) {
    DeleteObject(dib);
    return nullptr;
  }
  auto* out = static_cast<UINT32*>(bits);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const UINT32*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    for (int x = 0; x < width; ++x) {
      out[y * width + (mirrored ? width - 1 - x : x)] = row[x];
      if ((row[x] >> 24) != 0xFF) opaque = false;
    }
  }
  gdi_plus().unlock_bits(bitmap.image(), &data);
  return dib;
}

// The size a picture takes in an area: scaled down to fit (never up), keeping its proportions.
SIZE fitted_size(int width, int height, int fit_width, int fit_height) {
  if (fit_width <= 0 || fit_height <= 0) return {width, height};
  const double scale = std::min(1.0, std::min(static_cast<double>(fit_width) / width,
                                              static_cast<double>(fit_height) / height));
  return {static_cast<LONG>(width * scale), static_cast<LONG>(height * scale)};
}

std::unique_ptr<Picture> blank_bitmap(SIZE size) {
  void* image = nullptr;
  if (gdi_plus().bitmap_from_scan0(size.cx, size.cy, 0, PixelFormat32bppPARGB, nullptr, &image) != kOk || !image) {
    return nullptr;
  }
  return std::make_unique<Picture>(image);
}

// Draws the source's current frame over the whole of `target`, scaled.
void scale_into(const Picture& source, const Picture& target) {
  void* surface = nullptr;
  if (gdi_plus().graphics_of_image(target.image(), &surface) != kOk) return;
  const Graphics graphics(surface);
  gdi_plus().clear(graphics.get(), 0);
  gdi_plus().set_interpolation(graphics.get(), Gdiplus::InterpolationModeHighQualityBicubic);
  gdi_plus().draw_image(graphics.get(), source.image(), 0, 0, target.width(), target.height());
}

// Frames scaled once when decoded, so that drawing them is a copy.
std::unique_ptr<AnimatedFrames> decode_frames(int id, int fit_width, int fit_height) {
  const Picture* bitmap = picture(id);
  if (!bitmap) return nullptr;
  auto frames = std::make_unique<AnimatedFrames>();
  const SIZE size = fitted_size(bitmap->width(), bitmap->height(), fit_width, fit_height);
  frames->width = size.cx;
  frames->height = size.cy;
  UINT count = 0;
  if (gdi_plus().frame_count(bitmap->image(), &kFrameDimensionTime, &count) != kOk || count == 0) count = 1;
  frames->delays_ms = frame_delays(*bitmap, count);
  const bool scaled = size.cx != bitmap->width();
  const std::unique_ptr<Picture> target = scaled ? blank_bitmap(size) : nullptr;
  if (scaled && !target) return nullptr;
  for (UINT i = 0; i < count; ++i) {
    if (count > 1) gdi_plus().select_frame(bitmap->image(), &kFrameDimensionTime, i);
    const Picture* source = bitmap;
    if (scaled) {
      scale_into(*bitmap, *target);
      source = target.get();
    }
    frames->frames.emplace_back(frame_bitmap(*source, false, frames->opaque));
    frames->mirrored.emplace_back(frame_bitmap(*source, true, frames->opaque));
  }
  // The picture's frame is left where draw_picture expects it: the first.
  if (count > 1) gdi_plus().select_frame(bitmap->image(), &kFrameDimensionTime, 0);
  return frames;
}

}  // namespace

const AnimatedFrames* animated_picture(int id, int fit_width, int fit_height) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<AnimatedFrames>> decoded;
  const auto key = std::make_tuple(id, fit_width, fit_height);
  auto found = decoded.find(key);
  if (found == decoded.end()) found = decoded.emplace(key, decode_frames(id, fit_width, fit_height)).first;
  return found->second.get();
}

void draw_frame(HDC dc, HDC scratch, int x, int y, const AnimatedFrames& picture, int frame, bool mirrored) {
  const auto& frames = mirrored ? picture.mirrored : picture.frames;
  if (frame < 0 || static_cast<std::size_t>(frame) >= frames.size() || !frames[frame]) return;
  HGDIOBJ old = SelectObject(scratch, frames[frame].get());
  if (picture.opaque) {
    BitBlt(dc, x, y, picture.width, picture.height, scratch, 0, 0, SRCCOPY);
  } else {
    // gdi32's own blend: msimg32's AlphaBlend would be one more DLL looked up by name.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, picture.width, picture.height, scratch, 0, 0, picture.width, picture.height, blend);
  }
  SelectObject(scratch, old);
}

void draw_frame_fitted(HDC dc, const RECT& area, int id, int frame) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const AnimatedFrames* picture = animated_picture(id, width, height);
  if (!picture) return;
  UniqueHdc scratch(CreateCompatibleDC(dc));
  draw_frame(dc, scratch.get(), area.left + (width - picture->width) / 2, area.top + (height - picture->height) / 2,
             *picture, frame, false);
}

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
  void* surface = nullptr;
  if (gdi_plus().graphics_from_dc(dc, &surface) != kOk || !surface) return;
  const Graphics graphics(surface);
  gdi_plus().set_interpolation(graphics.get(), Gdiplus::InterpolationModeHighQualityBicubic);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const double scale = std::min(1.0, std::min(static_cast<double>(width) / bitmap->width(),
                                              static_cast<double>(height) / bitmap->height()));
  const int w = static_cast<int>(bitmap->width() * scale);
  const int h = static_cast<int>(bitmap->height() * scale);
  gdi_plus().draw_image(graphics.get(), bitmap->image(), area.left + (width - w) / 2, area.top + (height - h) / 2, w,
                        h);
}

}  // namespace pravex
