#include "app/pictures_win32.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>

#include "app/held_frames.h"
#include "app/resource_ids.h"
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

// GDI+ is started by the first picture that needs it: 0 not tried, 1 running, -1 cannot start.
int g_state = 0;

bool ensure_started() {
  if (g_state == 0) {
    g_state = -1;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (gdi_plus().complete() && gdi_plus().startup(&token, &input, nullptr) == kOk) g_state = 1;
  }
  return g_state == 1;
}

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
  if (!ensure_started()) return nullptr;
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

// A top-down 32-bit DIB of `width` x `height`; its pixels in `bits`.
HBITMAP frame_bitmap(int width, int height, UINT32*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bits = dib ? static_cast<UINT32*>(pixels) : nullptr;
  return dib;
}

// Copies the bitmap's current frame, premultiplied, to `out` (width x height pixels); false when a
// pixel is not fully opaque or the frame cannot be read.
bool copy_frame(const Picture& bitmap, UINT32* out) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  const Gdiplus::Rect whole(0, 0, width, height);
  Gdiplus::BitmapData data{};
  if (gdi_plus().lock_bits(bitmap.image(), &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
      kOk) {
    return false;
  }
  bool opaque = true;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const UINT32*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    std::copy(row, row + width, out + y * width);
    for (int x = 0; x < width && opaque; ++x) opaque = (row[x] >> 24) == 0xFF;
  }
  gdi_plus().unlock_bits(bitmap.image(), &data);
  return opaque;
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

// The frames of one picture at one size, decoded when first drawn, in order (a GIF's frames build on
// each other, so going forward is cheap), scaled once when decoded. They are kept in one strip in
// memory: a byte per pixel into the picture's colours while it has no more than 256 of them (a GIF
// has at most 256 a frame, and ours share theirs) and no partly transparent pixel, else the
// premultiplied pixels themselves. The frame on show, mirrored or not, is written out into one DIB
// and drawn from there as before, so the strip needs no GDI object and a mirror image no strip.
struct FrameStrip : AnimatedFrames {
  int id = 0;
  bool scaled = false;
  mutable bool indexed = true;
  mutable std::vector<BYTE> indices;   // indexed: frame after frame
  mutable std::vector<UINT32> colours;  // indexed: the premultiplied colour of each index
  mutable std::vector<UINT32> pixels;   // otherwise: frame after frame
  mutable int decoded = 0;
  mutable std::vector<bool> opaque;  // per decoded frame: copied, not blended
  // Frames held ready in the program (read in place), in place of the decoded ones above.
  const BYTE* held_indices = nullptr;
  const UINT32* held_pixels = nullptr;
  mutable std::unique_ptr<Picture> scaling;
  mutable UniqueHgdiobj shown;  // the frame on show
  mutable UINT32* shown_bits = nullptr;
  mutable int shown_frame = -1;
  mutable bool shown_mirrored = false;

  bool complete() const { return decoded == frame_count(); }
  std::size_t frame_size() const { return static_cast<std::size_t>(width) * height; }
};

// The index of a premultiplied colour, added when new; -1 when the picture cannot be held in bytes.
int colour_index(const FrameStrip& frames, UINT32 colour) {
  const UINT32 alpha = colour >> 24;
  if (alpha != 0 && alpha != 0xFF) return -1;
  if (alpha == 0) colour = 0;
  const auto found = std::find(frames.colours.begin(), frames.colours.end(), colour);
  if (found != frames.colours.end()) return static_cast<int>(found - frames.colours.begin());
  if (frames.colours.size() == 256) return -1;
  frames.colours.push_back(colour);
  return static_cast<int>(frames.colours.size()) - 1;
}

// From bytes to pixels, for a picture that turns out to need them.
void hold_as_pixels(const FrameStrip& frames) {
  frames.pixels.resize(frames.frame_size() * frames.frame_count());
  for (std::size_t i = 0; i < frames.frame_size() * frames.decoded; ++i)
    frames.pixels[i] = frames.colours[frames.indices[i]];
  frames.indices = {};
  frames.colours = {};
  frames.indexed = false;
}

// Keeps one decoded frame in the strip.
void keep_frame(const FrameStrip& frames, const std::vector<UINT32>& frame) {
  const std::size_t start = frames.frame_size() * frames.decoded;
  if (frames.indexed) {
    frames.indices.resize(frames.frame_size() * frames.frame_count());
    // Neighbouring pixels often share their colour: the last one found is tried first.
    UINT32 last_colour = 0;
    int last_index = -1;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      const int index = last_index >= 0 && frame[i] == last_colour ? last_index : colour_index(frames, frame[i]);
      if (index < 0) {
        hold_as_pixels(frames);
        break;
      }
      last_colour = frame[i];
      last_index = index;
      frames.indices[start + i] = static_cast<BYTE>(index);
    }
  }
  if (!frames.indexed) std::copy(frame.begin(), frame.end(), frames.pixels.begin() + start);
}

// One row out into the DIB on show, through the colours or as it is, mirrored when asked. It runs
// at every frame change of the header, so it stays a plain loop.
template <typename Source, typename Colour>
void write_row(const Source* in, UINT32* out, int width, bool mirrored, Colour colour) {
  if (mirrored) {
    for (int x = 0; x < width; ++x) out[x] = colour(in[width - 1 - x]);
  } else {
    for (int x = 0; x < width; ++x) out[x] = colour(in[x]);
  }
}

// Writes frame `frame` out into the DIB on show, mirrored when asked.
void show_frame(const FrameStrip& frames, int frame, bool mirrored) {
  if (frames.shown_frame == frame && frames.shown_mirrored == mirrored) return;
  const std::size_t start = frames.frame_size() * frame;
  const UINT32* colours = frames.colours.data();
  const BYTE* indices = frames.held_indices ? frames.held_indices : frames.indices.data();
  const UINT32* pixels = frames.held_pixels ? frames.held_pixels : frames.pixels.data();
  for (int y = 0; y < frames.height; ++y) {
    UINT32* out = frames.shown_bits + static_cast<std::size_t>(y) * frames.width;
    const std::size_t row = start + static_cast<std::size_t>(y) * frames.width;
    if (frames.indexed) {
      write_row(indices + row, out, frames.width, mirrored, [colours](BYTE i) { return colours[i]; });
    } else {
      write_row(pixels + row, out, frames.width, mirrored, [](UINT32 p) { return p; });
    }
  }
  frames.shown_frame = frame;
  frames.shown_mirrored = mirrored;
}

std::map<std::tuple<int, int, int>, std::unique_ptr<FrameStrip>>& strips() {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<FrameStrip>> all;
  return all;
}

std::unique_ptr<FrameStrip> read_frame_facts(int id, int fit_width, int fit_height) {
  const Picture* bitmap = picture(id);
  if (!bitmap) return nullptr;
  auto frames = std::make_unique<FrameStrip>();
  frames->id = id;
  const SIZE size = fitted_size(bitmap->width(), bitmap->height(), fit_width, fit_height);
  frames->width = size.cx;
  frames->height = size.cy;
  frames->scaled = size.cx != bitmap->width();
  UINT count = 0;
  if (gdi_plus().frame_count(bitmap->image(), &kFrameDimensionTime, &count) != kOk || count == 0) count = 1;
  frames->delays_ms = frame_delays(*bitmap, count);
  return frames;
}

// The pictures the windows show at start, held ready as frames at the sizes they are shown, so that
// the first paint and the animation need neither GDI+ nor an image decoder. The window icon is held
// as its box is drawn, on the title strip's colour.
constexpr HeldPicture kHeldPictures[] = {
    {PRAVEX_PICTURE_HEADER, 0, 0, kNoBackdrop, PRAVEX_HELD_HEADER, "header.frames"},
    {PRAVEX_PICTURE_WALKER, 0, 0, kNoBackdrop, PRAVEX_HELD_WALKER, "walker.frames"},
    {PRAVEX_PICTURE_TITLE, 232, 24, kNoBackdrop, PRAVEX_HELD_TITLE, "title.frames"},
    {PRAVEX_PICTURE_WINDOW_ICON, 38, 30, RGB(40, 48, 62), PRAVEX_HELD_WINDOW_ICON, "window_icon.frames"},
};

struct Block {
  const BYTE* bytes = nullptr;
  std::size_t size = 0;
};

Block resource_block(int resource) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resource), reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!found) return {};
  return {static_cast<const BYTE*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
}

std::optional<HeldFrames> held_block(int resource) {
  const Block block = resource_block(resource);
  return read_held_frames(block.bytes, block.size);
}

std::unique_ptr<FrameStrip> held_strip(int id, int fit_width, int fit_height) {
  for (const HeldPicture& entry : kHeldPictures) {
    if (entry.picture != id || entry.fit_width != fit_width || entry.fit_height != fit_height) continue;
    std::optional<HeldFrames> held = held_block(entry.resource);
    if (!held) return nullptr;
    auto frames = std::make_unique<FrameStrip>();
    frames->id = id;
    frames->width = held->width;
    frames->height = held->height;
    frames->delays_ms = held->delays_ms;
    frames->backdrop = entry.backdrop;
    frames->opaque = held->opaque;
    frames->decoded = held->frame_count;
    frames->indexed = !held->colours.empty();
    frames->colours = std::move(held->colours);
    frames->held_indices = held->indices;
    frames->held_pixels = held->pixels;
    return frames;
  }
  return nullptr;
}

// Once every size of a picture is decoded, its GDI+ image (and the decoder behind it) is let go; a
// later need reads it again.
void release_source_when_done(int id) {
  for (const auto& [key, frames] : strips()) {
    if (std::get<0>(key) == id && frames && !frames->complete()) return;
  }
  g_pictures.erase(id);
}

void decode_next(const FrameStrip& frames) {
  const int index = frames.decoded;
  const Picture* bitmap = picture(frames.id);
  std::vector<UINT32> frame(frames.frame_size(), 0);
  bool opaque = false;
  if (bitmap) {
    if (frames.frame_count() > 1) gdi_plus().select_frame(bitmap->image(), &kFrameDimensionTime, index);
    if (frames.scaled && !frames.scaling) frames.scaling = blank_bitmap({frames.width, frames.height});
    if (!frames.scaled) {
      opaque = copy_frame(*bitmap, frame.data());
    } else if (frames.scaling) {
      scale_into(*bitmap, *frames.scaling);
      opaque = copy_frame(*frames.scaling, frame.data());
    }
  }
  // A scaled picture's edges are partly transparent: it is held as pixels from the start.
  if (frames.scaled && frames.indexed && frames.decoded == 0) hold_as_pixels(frames);
  keep_frame(frames, frame);
  frames.opaque.push_back(opaque);
  ++frames.decoded;
}

// Decodes the frames up to `frame`; false when the DIB on show cannot be had.
bool decode_up_to(const FrameStrip& frames, int frame) {
  if (!frames.shown) {
    frames.shown.reset(frame_bitmap(frames.width, frames.height, frames.shown_bits));
    if (!frames.shown) return false;
  }
  if (frames.decoded > frame) return true;
  while (frames.decoded <= frame) decode_next(frames);
  if (frames.complete()) {
    frames.scaling.reset();
    release_source_when_done(frames.id);
  }
  return true;
}

}  // namespace

bool start_pictures() { return ensure_started(); }

std::vector<HeldPicture> held_pictures() { return {std::begin(kHeldPictures), std::end(kHeldPictures)}; }

std::vector<BYTE> held_block_in_program(const HeldPicture& picture) {
  const Block block = resource_block(picture.resource);
  return {block.bytes, block.bytes + block.size};
}

std::vector<BYTE> held_block_from_source(const HeldPicture& picture) {
  if (picture.backdrop != kNoBackdrop) {
    // The box as it is drawn: its fill, then the picture scaled into it.
    UINT32* bits = nullptr;
    UniqueHgdiobj dib(frame_bitmap(picture.fit_width, picture.fit_height, bits));
    UniqueHdc dc(CreateCompatibleDC(nullptr));
    if (!dib || !dc) return {};
    const HGDIOBJ old = SelectObject(dc.get(), dib.get());
    const RECT area{0, 0, picture.fit_width, picture.fit_height};
    UniqueHgdiobj brush(CreateSolidBrush(picture.backdrop));
    FillRect(dc.get(), &area, static_cast<HBRUSH>(brush.get()));
    draw_picture(dc.get(), area, picture.picture);
    GdiFlush();
    std::vector<UINT32> pixels(bits, bits + static_cast<std::size_t>(picture.fit_width) * picture.fit_height);
    SelectObject(dc.get(), old);
    for (UINT32& pixel : pixels) pixel |= 0xFF000000;
    return write_held_frames(picture.fit_width, picture.fit_height, {100}, {true}, {},
                             reinterpret_cast<const BYTE*>(pixels.data()), pixels.size() * sizeof(UINT32));
  }
  std::unique_ptr<FrameStrip> frames = read_frame_facts(picture.picture, picture.fit_width, picture.fit_height);
  if (!frames) return {};
  while (!frames->complete()) decode_next(*frames);
  if (frames->indexed) {
    return write_held_frames(frames->width, frames->height, frames->delays_ms, frames->opaque, frames->colours,
                             frames->indices.data(), frames->indices.size());
  }
  return write_held_frames(frames->width, frames->height, frames->delays_ms, frames->opaque, {},
                           reinterpret_cast<const BYTE*>(frames->pixels.data()),
                           frames->pixels.size() * sizeof(UINT32));
}

bool pictures_started() { return g_state == 1; }

const AnimatedFrames* animated_picture(int id, int fit_width, int fit_height) {
  const auto key = std::make_tuple(id, fit_width, fit_height);
  auto found = strips().find(key);
  if (found == strips().end()) {
    std::unique_ptr<FrameStrip> frames = held_strip(id, fit_width, fit_height);
    if (!frames) frames = read_frame_facts(id, fit_width, fit_height);
    found = strips().emplace(key, std::move(frames)).first;
  }
  return found->second.get();
}

void draw_frame(HDC dc, HDC scratch, int x, int y, const AnimatedFrames& picture, int frame, bool mirrored) {
  const auto& frames = static_cast<const FrameStrip&>(picture);
  if (frame < 0 || frame >= frames.frame_count() || !decode_up_to(frames, frame)) return;
  show_frame(frames, frame, mirrored);
  HGDIOBJ old = SelectObject(scratch, frames.shown.get());
  if (frames.opaque[frame]) {
    BitBlt(dc, x, y, frames.width, frames.height, scratch, 0, 0, SRCCOPY);
  } else {
    // gdi32's own blend: msimg32's AlphaBlend would be one more DLL looked up by name.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, frames.width, frames.height, scratch, 0, 0, frames.width, frames.height, blend);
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

PictureCosts picture_costs() {
  PictureCosts costs;
  for (const auto& [key, frames] : strips()) {
    if (!frames) continue;
    const bool held = frames->held_indices || frames->held_pixels;
    costs.held_frames += held ? frames->frame_count() : 0;
    costs.decoded_frames += held ? 0 : frames->decoded;
    costs.gdi_objects += frames->shown ? 1 : 0;
    costs.held_bytes += frames->indices.size() + frames->colours.size() * sizeof(UINT32) +
                        frames->pixels.size() * sizeof(UINT32) + (frames->shown ? frames->frame_size() * 4 : 0);
  }
  return costs;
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
