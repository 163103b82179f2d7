#include "app/pictures_win32.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <memory>

namespace pravex {

namespace {

ULONG_PTR g_gdiplus_token = 0;
std::map<int, std::unique_ptr<Gdiplus::Bitmap>> g_pictures;

std::unique_ptr<Gdiplus::Bitmap> load_picture(int id) {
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
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.Get()));
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

Gdiplus::Bitmap* picture(int id) {
  auto found = g_pictures.find(id);
  if (found == g_pictures.end()) found = g_pictures.emplace(id, load_picture(id)).first;
  return found->second.get();
}

// GIF delays are in hundredths of a second; like browsers, a delay under 20 ms counts as 100 ms.
std::vector<int> frame_delays(Gdiplus::Bitmap& bitmap, UINT count) {
  std::vector<int> delays(count, 100);
  const UINT size = bitmap.GetPropertyItemSize(PropertyTagFrameDelay);
  if (size == 0) return delays;
  std::vector<BYTE> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (bitmap.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok) return delays;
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
HBITMAP frame_bitmap(Gdiplus::Bitmap& bitmap, bool mirrored, bool& opaque) {
  const int width = static_cast<int>(bitmap.GetWidth());
  const int height = static_cast<int>(bitmap.GetHeight());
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
  Gdiplus::Rect whole(0, 0, width, height);
  Gdiplus::BitmapData data{};
  if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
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
  bitmap.UnlockBits(&data);
  return dib;
}

// The size a picture takes in an area: scaled down to fit (never up), keeping its proportions.
SIZE fitted_size(int width, int height, int fit_width, int fit_height) {
  if (fit_width <= 0 || fit_height <= 0) return {width, height};
  const double scale = std::min(1.0, std::min(static_cast<double>(fit_width) / width,
                                              static_cast<double>(fit_height) / height));
  return {static_cast<LONG>(width * scale), static_cast<LONG>(height * scale)};
}

// Frames scaled once when decoded, so that drawing them is a copy.
std::unique_ptr<AnimatedFrames> decode_frames(int id, int fit_width, int fit_height) {
  std::unique_ptr<Gdiplus::Bitmap> bitmap = load_picture(id);
  if (!bitmap) return nullptr;
  auto frames = std::make_unique<AnimatedFrames>();
  const SIZE size = fitted_size(static_cast<int>(bitmap->GetWidth()), static_cast<int>(bitmap->GetHeight()),
                                fit_width, fit_height);
  frames->width = size.cx;
  frames->height = size.cy;
  UINT count = bitmap->GetFrameCount(&Gdiplus::FrameDimensionTime);
  if (count == 0) count = 1;
  frames->delays_ms = frame_delays(*bitmap, count);
  Gdiplus::Bitmap scaled(size.cx, size.cy, PixelFormat32bppPARGB);
  for (UINT i = 0; i < count; ++i) {
    if (count > 1) bitmap->SelectActiveFrame(&Gdiplus::FrameDimensionTime, i);
    Gdiplus::Bitmap* source = bitmap.get();
    if (size.cx != static_cast<LONG>(bitmap->GetWidth())) {
      Gdiplus::Graphics graphics(&scaled);
      graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
      graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      graphics.DrawImage(bitmap.get(), 0, 0, size.cx, size.cy);
      source = &scaled;
    }
    frames->frames.emplace_back(frame_bitmap(*source, false, frames->opaque));
    frames->mirrored.emplace_back(frame_bitmap(*source, true, frames->opaque));
  }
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
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, picture.width, picture.height, scratch, 0, 0, picture.width, picture.height, blend);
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
  Gdiplus::GdiplusStartupInput input;
  return Gdiplus::GdiplusStartup(&g_gdiplus_token, &input, nullptr) == Gdiplus::Ok;
}

void draw_picture(HDC dc, const RECT& area, int id) {
  Gdiplus::Bitmap* bitmap = picture(id);
  if (!bitmap) return;
  Gdiplus::Graphics graphics(dc);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const double scale = std::min(1.0, std::min(static_cast<double>(width) / bitmap->GetWidth(),
                                              static_cast<double>(height) / bitmap->GetHeight()));
  const int w = static_cast<int>(bitmap->GetWidth() * scale);
  const int h = static_cast<int>(bitmap->GetHeight() * scale);
  graphics.DrawImage(bitmap, area.left + (width - w) / 2, area.top + (height - h) / 2, w, h);
}

}  // namespace pravex
