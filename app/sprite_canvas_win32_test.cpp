// The sprite canvas as a window: what it draws by a driven clock, the title picture that follows
// its clock, and its one timer, which stops while paused.
#include "app/sprite_canvas_win32.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/header_animation.h"
#include "app/pictures_win32.h"
#include "app/resource_ids.h"
#include "app/table_window_win32.h"
#include "base/win32_handles.h"

namespace pravex {
namespace {

class SpriteCanvasWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start_pictures());
    ASSERT_TRUE(register_table_classes(GetModuleHandleA(nullptr)));
    host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 500, 100, nullptr, nullptr, nullptr, nullptr);
    canvas = CreateWindowExA(0, kSpriteCanvasClass, "", WS_CHILD | WS_VISIBLE, 0, 0, kCanvasWidth, kCanvasHeight, host,
                             nullptr, nullptr, nullptr);
    title = CreateWindowExA(0, "Static", "", WS_CHILD | SS_OWNERDRAW, 0, 80, 100, 20, host, nullptr, nullptr, nullptr);
    ASSERT_NE(canvas, nullptr);
    scene = canvas_scene(canvas);
    ASSERT_NE(scene, nullptr);
    add_header_templates(*scene, PRAVEX_PICTURE_HEADER, PRAVEX_PICTURE_WALKER);
    scene->on_border_collision([this](int element) { recreate_walking_sprite(*scene, walker, element, random, 7); });
    start_header_animation(*scene, walker);
  }
  void TearDown() override { DestroyWindow(host); }

  // The canvas's drawing at the scene's present time, as 0x00RRGGBB pixels.
  std::vector<UINT32> drawing() const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kCanvasWidth;
    info.bmiHeader.biHeight = -kCanvasHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueHgdiobj bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueHdc dc(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    SendMessageA(canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    GdiFlush();
    const auto* pixels = static_cast<const UINT32*>(bits);
    std::vector<UINT32> copy(pixels, pixels + kCanvasWidth * kCanvasHeight);
    SelectObject(dc.get(), old);
    for (UINT32& pixel : copy) pixel &= 0x00FFFFFF;
    return copy;
  }

  static int differing(const std::vector<UINT32>& a, const std::vector<UINT32>& b, int x0, int x1) {
    int count = 0;
    for (int y = 0; y < kCanvasHeight; ++y)
      for (int x = x0; x < x1; ++x) count += a[y * kCanvasWidth + x] != b[y * kCanvasWidth + x];
    return count;
  }

  static void pump_for(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
      MSG message{};
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      Sleep(5);
    }
  }

  // Dispatches this thread's messages until the condition holds, for at most ten seconds.
  template <typename Condition>
  static bool pump_until(Condition condition) {
    const DWORD start = GetTickCount();
    while (!condition()) {
      if (GetTickCount() - start > 10000) return false;
      pump_for(5);
    }
    return true;
  }

  HWND host = nullptr, canvas = nullptr, title = nullptr;
  SpriteScene* scene = nullptr;
  WalkingSprite walker;
  SpriteRandom random;
};

TEST_F(SpriteCanvasWindow, DrawsTheBackgroundFramesAndTheWalker) {
  drive_canvas_clock(canvas, 0);
  const std::vector<UINT32> start = drawing();
  // Nothing of the body colour shows: the background fills the canvas.
  int body = 0;
  for (UINT32 pixel : start) body += pixel == 0x00ECECEC;
  EXPECT_LT(body, kCanvasWidth * kCanvasHeight / 10);
  // 150 ms later the background shows its second frame and the walker has moved 7 pixels.
  drive_canvas_clock(canvas, 150);
  EXPECT_EQ(scene->element(walker.id)->x, 8);
  const std::vector<UINT32> later = drawing();
  EXPECT_GT(differing(start, later, 320, kCanvasWidth), 0) << "right of the walker: the background's frames";
  EXPECT_GT(differing(start, later, 0, 320), 100) << "where the walker is";
}

TEST_F(SpriteCanvasWindow, DrivenClockTurnsTheWalkerAtTheBorder) {
  const int first = walker.id;
  drive_canvas_clock(canvas, 3379);
  EXPECT_EQ(scene->element(first)->x, 169);
  drive_canvas_clock(canvas, 3380);
  EXPECT_EQ(scene->element(first), nullptr);
  ASSERT_NE(scene->element(walker.id), nullptr);
  EXPECT_EQ(scene->element(walker.id)->x, 167);
  EXPECT_EQ(scene->element(walker.id)->look.angle, 270);
  EXPECT_EQ(scene->elements().size(), 2u);
}

TEST_F(SpriteCanvasWindow, TitlePictureFollowsTheCanvasClock) {
  follow_canvas_clock(canvas, title, PRAVEX_PICTURE_TITLE);
  drive_canvas_clock(canvas, 0);
  EXPECT_EQ(followed_frame(canvas, title), 0);
  drive_canvas_clock(canvas, 1800);  // the first frame lasts 1.8 s, the others 70 ms
  EXPECT_EQ(followed_frame(canvas, title), 1);
  drive_canvas_clock(canvas, 1800 + 70 * 3);
  EXPECT_EQ(followed_frame(canvas, title), 4);
}

TEST_F(SpriteCanvasWindow, OneTimerRunsOnlyWhileTheClockRuns) {
  start_canvas_clock(canvas);
  EXPECT_TRUE(canvas_clock_running(canvas));
  // A loaded machine may deliver the timer late; what counts is that it ticks and the walker moves.
  EXPECT_TRUE(pump_until([this] { return canvas_ticks(canvas) > 5 && scene->element(walker.id)->x > 1; }));
  pause_canvas_clock(canvas);
  EXPECT_FALSE(canvas_clock_running(canvas));
  const long long running_ticks = canvas_ticks(canvas);
  const int paused_at = scene->element(walker.id)->x;
  pump_for(400);
  EXPECT_EQ(canvas_ticks(canvas), running_ticks);
  EXPECT_EQ(scene->element(walker.id)->x, paused_at);
  const DWORD resumed = GetTickCount();
  resume_canvas_clock(canvas);
  EXPECT_TRUE(pump_until([this, running_ticks] { return canvas_ticks(canvas) > running_ticks; }));
  const DWORD since_resume = GetTickCount() - resumed;
  // The pause was not made up: the walker went on from where it stood, a pixel each 20 ms since the
  // resume (the 400 ms of the pause would have been 20 pixels more).
  EXPECT_LE(scene->element(walker.id)->x, paused_at + static_cast<int>(since_resume / 20) + 1) << since_resume;
}

}  // namespace
}  // namespace pravex
