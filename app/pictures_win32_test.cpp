// Pictures: an animated picture costs what it shows. Its frames are decoded as they are first drawn,
// all of them live in one strip, and one DIB holds the frame on show; a mirrored frame is the frame's
// mirror image.
#include "app/pictures_win32.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/resource_ids.h"
#include "base/win32_handles.h"

namespace pravex {
namespace {

// A memory surface of width x height with the given background; its pixels are read back as 0x00RRGGBB.
class Surface {
 public:
  Surface(int width, int height, COLORREF background) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    dc_.reset(CreateCompatibleDC(nullptr));
    scratch_.reset(CreateCompatibleDC(nullptr));
    old_ = SelectObject(dc_.get(), bitmap_.get());
    const RECT all{0, 0, width, height};
    UniqueHgdiobj brush(CreateSolidBrush(background));
    FillRect(dc_.get(), &all, static_cast<HBRUSH>(brush.get()));
  }
  ~Surface() { SelectObject(dc_.get(), old_); }
  HDC dc() const { return dc_.get(); }
  HDC scratch() const { return scratch_.get(); }
  UINT32 pixel(int x, int y) const {
    GdiFlush();
    return static_cast<const UINT32*>(bits_)[y * width_ + x] & 0x00FFFFFF;
  }

 private:
  int width_, height_;
  void* bits_ = nullptr;
  UniqueHgdiobj bitmap_;
  UniqueHdc dc_, scratch_;
  HGDIOBJ old_ = nullptr;
};

TEST(AnimatedPictures, FramesAreDecodedWhenFirstDrawnIntoOneStrip) {
  // A fit size no window asks for (and larger than the picture, so never scaled up): frames of their own.
  const AnimatedFrames* walker = animated_picture(PRAVEX_PICTURE_WALKER, 400, 100);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->frame_count(), 24);
  EXPECT_EQ(walker->width, 297);
  EXPECT_EQ(walker->height, 46);
  const PictureCosts before = picture_costs();
  Surface surface(walker->width, walker->height, RGB(236, 236, 236));
  draw_frame(surface.dc(), surface.scratch(), 0, 0, *walker, 2, false);
  PictureCosts now = picture_costs();
  EXPECT_EQ(now.decoded_frames - before.decoded_frames, 3) << "frames up to the one drawn, no more";
  EXPECT_EQ(now.gdi_objects - before.gdi_objects, 1) << "one DIB, for the frame on show";
  draw_frame(surface.dc(), surface.scratch(), 0, 0, *walker, 23, false);
  draw_frame(surface.dc(), surface.scratch(), 0, 0, *walker, 5, true);
  now = picture_costs();
  EXPECT_EQ(now.decoded_frames - before.decoded_frames, 24);
  EXPECT_EQ(now.gdi_objects - before.gdi_objects, 1) << "still one DIB, mirrored frames included";
  // 297 x 46 pixels in 24 frames: a byte each, the colours, and the DIB of the frame on show.
  EXPECT_LE(now.held_bytes - before.held_bytes, 297u * 46 * 24 + 256 * 4 + 297 * 46 * 4);
}

TEST(AnimatedPictures, AMirroredFrameIsTheFramesMirrorImage) {
  const AnimatedFrames* walker = animated_picture(PRAVEX_PICTURE_WALKER);
  ASSERT_NE(walker, nullptr);
  const int w = walker->width, h = walker->height;
  for (int frame : {0, 7, 23}) {
    Surface plain(w, h, RGB(236, 236, 236));
    Surface mirrored(w, h, RGB(236, 236, 236));
    draw_frame(plain.dc(), plain.scratch(), 0, 0, *walker, frame, false);
    draw_frame(mirrored.dc(), mirrored.scratch(), 0, 0, *walker, frame, true);
    int differing = 0, drawn = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        differing += plain.pixel(x, y) != mirrored.pixel(w - 1 - x, y);
        drawn += plain.pixel(x, y) != 0x00ECECEC;
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << frame;
    EXPECT_GT(drawn, w * h / 50) << "frame " << frame << " shows the walker";
  }
}

TEST(AnimatedPictures, AScaledPictureKeepsItsSoftEdges) {
  // Scaled to half its size, the walker's edges are partly transparent: they are blended, not cut.
  const AnimatedFrames* walker = animated_picture(PRAVEX_PICTURE_WALKER, 150, 40);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->width, 150);
  EXPECT_EQ(walker->height, 23);
  Surface black(walker->width, walker->height, RGB(0, 0, 0));
  Surface white(walker->width, walker->height, RGB(255, 255, 255));
  draw_frame(black.dc(), black.scratch(), 0, 0, *walker, 0, false);
  draw_frame(white.dc(), white.scratch(), 0, 0, *walker, 0, false);
  int see_through = 0, part_through = 0;
  for (int y = 0; y < walker->height; ++y) {
    for (int x = 0; x < walker->width; ++x) {
      const UINT32 on_black = black.pixel(x, y), on_white = white.pixel(x, y);
      if (on_black == 0 && on_white == 0x00FFFFFF) ++see_through;
      else if (on_black != on_white && on_black != 0 && on_white != 0x00FFFFFF) ++part_through;
    }
  }
  EXPECT_GT(see_through, 0) << "the background shows around the walker";
  EXPECT_GT(part_through, 0) << "and partly through its scaled edges";
}

TEST(AnimatedPictures, AFrameOutsideThePictureDrawsNothing) {
  const AnimatedFrames* title = animated_picture(PRAVEX_PICTURE_TITLE);
  ASSERT_NE(title, nullptr);
  Surface surface(title->width, title->height, RGB(1, 2, 3));
  draw_frame(surface.dc(), surface.scratch(), 0, 0, *title, title->frame_count(), false);
  draw_frame(surface.dc(), surface.scratch(), 0, 0, *title, -1, false);
  EXPECT_EQ(surface.pixel(title->width / 2, title->height / 2), 0x00010203u);
}

// The frames the program holds are the frames its pictures give when decoded now, byte for byte:
// a changed picture whose held frames were not made again fails here.
TEST(HeldPictures, TheHeldFramesAreThePicturesDecoded) {
  for (const HeldPicture& picture : held_pictures()) {
    const std::vector<BYTE> held = held_block_in_program(picture);
    const std::vector<BYTE> decoded = held_block_from_source(picture);
    ASSERT_FALSE(decoded.empty()) << picture.file;
    EXPECT_EQ(held.size(), decoded.size()) << picture.file;
    EXPECT_TRUE(held == decoded) << picture.file << " is out of date: run hold_pictures";
  }
}

TEST(HeldPictures, TheWindowsPicturesAreDrawnFromHeldFramesWithoutDecoding) {
  struct Shown {
    int picture, fit_width, fit_height, frames;
  };
  const Shown shown[] = {
      {PRAVEX_PICTURE_HEADER, 0, 0, 8},
      {PRAVEX_PICTURE_WALKER, 0, 0, 24},
      {PRAVEX_PICTURE_TITLE, 232, 24, 10},
      {PRAVEX_PICTURE_WINDOW_ICON, 38, 30, 1},
  };
  for (const Shown& s : shown) {
    const PictureCosts before = picture_costs();
    const AnimatedFrames* picture = animated_picture(s.picture, s.fit_width, s.fit_height);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame_count(), s.frames);
    Surface surface(picture->width, picture->height, RGB(236, 236, 236));
    draw_frame(surface.dc(), surface.scratch(), 0, 0, *picture, s.frames - 1, true);
    const PictureCosts after = picture_costs();
    EXPECT_EQ(after.decoded_frames, before.decoded_frames) << "picture " << s.picture << " was decoded";
    EXPECT_GE(after.held_frames, s.frames) << "picture " << s.picture;
  }
  const AnimatedFrames* icon = animated_picture(PRAVEX_PICTURE_WINDOW_ICON, 38, 30);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->backdrop, RGB(40, 48, 62)) << "the icon is held as its box on the title strip";
  EXPECT_EQ(icon->width, 38);
  EXPECT_EQ(icon->height, 30);
}

}  // namespace
}  // namespace pravex
