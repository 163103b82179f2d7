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

}  // namespace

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
