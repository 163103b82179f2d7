#include "app/pictures_win32.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gdiplus.h>

#include <map>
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

// A top-down premultiplied 32-bit DIB holding the bitmap's current frame, mirrored when asked.
HBITMAP frame_bitmap(Gdiplus::Bitmap& bitmap, bool mirrored) {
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
    for (int x = 0; x < width; ++x) out[y * width + (mirrored ? width - 1 - x : x)] = row[x];
  }
  bitmap.UnlockBits(&data);
  return dib;
}

std::unique_ptr<AnimatedFrames> decode_frames(int id) {
  std::unique_ptr<Gdiplus::Bitmap> bitmap = load_picture(id);
  if (!bitmap) return nullptr;
  auto frames = std::make_unique<AnimatedFrames>();
  frames->width = static_cast<int>(bitmap->GetWidth());
  frames->height = static_cast<int>(bitmap->GetHeight());
  UINT count = bitmap->GetFrameCount(&Gdiplus::FrameDimensionTime);
  if (count == 0) count = 1;
  frames->delays_ms = frame_delays(*bitmap, count);
  for (UINT i = 0; i < count; ++i) {
    if (count > 1) bitmap->SelectActiveFrame(&Gdiplus::FrameDimensionTime, i);
    frames->frames.emplace_back(frame_bitmap(*bitmap, false));
    frames->mirrored.emplace_back(frame_bitmap(*bitmap, true));
  }
  return frames;
}

}  // namespace

const AnimatedFrames* animated_picture(int id) {
  static std::map<int, std::unique_ptr<AnimatedFrames>> decoded;
  auto found = decoded.find(id);
  if (found == decoded.end()) found = decoded.emplace(id, decode_frames(id)).first;
  return found->second.get();
}

void draw_frame(HDC dc, int x, int y, const AnimatedFrames& picture, int frame, bool mirrored) {
  const auto& frames = mirrored ? picture.mirrored : picture.frames;
  if (frame < 0 || static_cast<std::size_t>(frame) >= frames.size() || !frames[frame]) return;
  UniqueHdc source(CreateCompatibleDC(dc));
  HGDIOBJ old = SelectObject(source.get(), frames[frame].get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, picture.width, picture.height, source.get(), 0, 0, picture.width, picture.height, blend);
  SelectObject(source.get(), old);
}

void draw_frame_fitted(HDC dc, const RECT& area, const AnimatedFrames& picture, int frame) {
  if (frame < 0 || static_cast<std::size_t>(frame) >= picture.frames.size() || !picture.frames[frame]) return;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const double scale = std::min(1.0, std::min(static_cast<double>(width) / picture.width,
                                              static_cast<double>(height) / picture.height));
  const int w = static_cast<int>(picture.width * scale);
  const int h = static_cast<int>(picture.height * scale);
  UniqueHdc source(CreateCompatibleDC(dc));
  HGDIOBJ old = SelectObject(source.get(), picture.frames[frame].get());
  SetStretchBltMode(dc, HALFTONE);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, area.left + (width - w) / 2, area.top + (height - h) / 2, w, h, source.get(), 0, 0, picture.width,
             picture.height, blend);
  SelectObject(source.get(), old);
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
