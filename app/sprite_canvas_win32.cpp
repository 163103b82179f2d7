#include "app/sprite_canvas_win32.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/main_layout_win32.h"
#include "app/pictures_win32.h"
#include "base/win32_handles.h"

namespace pravex {

namespace {

constexpr UINT_PTR kCanvasTimer = 1;
// The canvas draws at most about 16 times a second. Motion keeps its own times (steps due every
// 20 ms are made three at a tick), so speeds stay true while the drawing costs next to nothing.
constexpr long long kShortestTick = 60;

struct Follower {
  HWND box;
  int picture;
  int shown_frame;
  SIZE shown_size;  // the box's size: its picture is asked for at the size it is shown
};

const AnimatedFrames* followed_picture(const Follower& follower) {
  return animated_picture(follower.picture, follower.shown_size.cx, follower.shown_size.cy);
}

// What an element looked like when it was last drawn.
struct DrawnElement {
  int id;
  RECT rect;
  int frame;
  bool mirrored;
};

struct Canvas {
  Canvas(int width, int height) : scene(width, height) {}
  SpriteScene scene;
  std::vector<Follower> followers;
  UniqueHdc back_dc;
  UniqueHgdiobj back_bitmap;
  HGDIOBJ back_original = nullptr;
  DWORD start_tick = 0;
  UniqueHdc source_dc;  // frames are selected into it one at a time
  UINT timer_period = 0;  // 0: no timer set
  std::vector<DrawnElement> drawn;
  bool running = false;
  bool driven = false;
  long long ticks = 0;
};

std::map<HWND, std::unique_ptr<Canvas>>& canvases() {
  static std::map<HWND, std::unique_ptr<Canvas>> all;
  return all;
}

Canvas* canvas_of(HWND window) {
  const auto found = canvases().find(window);
  return found == canvases().end() ? nullptr : found->second.get();
}

bool heads_left(int angle) {
  const int a = ((angle % 360) + 360) % 360;
  return a > 180 && a < 360;
}

int element_frame(const AnimatedFrames& picture, const SpriteElement& element, long long now_ms) {
  return frame_at(picture.delays_ms, now_ms - element.born_ms);
}

DrawnElement look_of(const SpriteElement& element, long long now_ms) {
  DrawnElement look{element.id, {element.x, element.y, element.x + element.look.width, element.y + element.look.height},
                    0, heads_left(element.look.angle)};
  if (const AnimatedFrames* picture = animated_picture(element.look.picture))
    look.frame = element_frame(*picture, element, now_ms);
  return look;
}

bool same_look(const DrawnElement& a, const DrawnElement& b) {
  return a.id == b.id && EqualRect(&a.rect, &b.rect) && a.frame == b.frame && a.mirrored == b.mirrored;
}

// Invalidates only where the drawing changes: the old and new places of every element that moved,
// turned, changed frame, came or went. The background's frames change the whole canvas now and then;
// the walker's steps only its own strip.
std::vector<RECT> changed_areas(Canvas& canvas) {
  std::vector<RECT> areas;
  std::vector<DrawnElement> now;
  for (const SpriteElement& element : canvas.scene.elements()) now.push_back(look_of(element, canvas.scene.now_ms()));
  for (const DrawnElement& before : canvas.drawn) {
    const auto kept = std::find_if(now.begin(), now.end(), [&](const DrawnElement& e) { return e.id == before.id; });
    if (kept == now.end() || !same_look(before, *kept)) areas.push_back(before.rect);
  }
  for (const DrawnElement& after : now) {
    const auto was = std::find_if(canvas.drawn.begin(), canvas.drawn.end(),
                                  [&](const DrawnElement& e) { return e.id == after.id; });
    if (was == canvas.drawn.end() || !same_look(*was, after)) areas.push_back(after.rect);
  }
  canvas.drawn = std::move(now);
  return areas;
}

void draw_scene(Canvas& canvas, HDC target, const RECT& client, const RECT& area);

// Draws the changed areas at once rather than through WM_PAINT: a tick then costs one device
// context instead of an update region, a message and a paint.
void draw_changes(HWND window, Canvas& canvas) {
  const std::vector<RECT> areas = changed_areas(canvas);
  if (areas.empty() || !IsWindowVisible(window)) return;
  RECT client{};
  GetClientRect(window, &client);
  RECT bounds{};
  for (const RECT& area : areas) UnionRect(&bounds, &bounds, &area);
  IntersectRect(&bounds, &bounds, &client);
  HDC dc = GetDC(window);
  draw_scene(canvas, dc, client, bounds);
  ReleaseDC(window, dc);
}

void draw_scene(Canvas& canvas, HDC target, const RECT& client, const RECT& area) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (!canvas.back_dc) {
    canvas.back_dc.reset(CreateCompatibleDC(target));
    canvas.back_bitmap.reset(CreateCompatibleBitmap(target, width, height));
    canvas.back_original = SelectObject(canvas.back_dc.get(), canvas.back_bitmap.get());
    canvas.source_dc.reset(CreateCompatibleDC(target));
  }
  HDC dc = canvas.back_dc.get();
  // Only the area asked for is composed and copied.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  HBRUSH body = CreateSolidBrush(kBodyColour);
  FillRect(dc, &area, body);
  DeleteObject(body);
  const long long now = canvas.scene.now_ms();
  for (const SpriteElement& element : canvas.scene.elements()) {
    const AnimatedFrames* picture = animated_picture(element.look.picture);
    if (!picture) continue;
    draw_frame(dc, canvas.source_dc.get(), element.x, element.y, *picture, element_frame(*picture, element, now),
               heads_left(element.look.angle));
  }
  RestoreDC(dc, saved);
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
         SRCCOPY);
}

// The time until something on show changes: a move, or a frame of a picture.
long long until_next_change(const Canvas& canvas) {
  const long long now = canvas.scene.now_ms();
  long long next = -1;
  auto consider = [&next](long long wait) {
    if (wait >= 0 && (next < 0 || wait < next)) next = wait;
  };
  if (canvas.scene.next_move_ms() >= 0) consider(canvas.scene.next_move_ms() - now);
  for (const SpriteElement& element : canvas.scene.elements()) {
    if (const AnimatedFrames* picture = animated_picture(element.look.picture))
      consider(until_next_frame(picture->delays_ms, now - element.born_ms));
  }
  for (const Follower& follower : canvas.followers) {
    if (const AnimatedFrames* picture = followed_picture(follower))
      consider(until_next_frame(picture->delays_ms, now));
  }
  return next;
}

void stop_timer(HWND window, Canvas& canvas) {
  KillTimer(window, kCanvasTimer);
  canvas.timer_period = 0;
}

// The one timer of the canvas, set again only when its period changes.
void arm_timer(HWND window, Canvas& canvas) {
  if (!canvas.running || canvas.driven) return;
  const long long wait = until_next_change(canvas);
  if (wait < 0) {
    stop_timer(window, canvas);
    return;
  }
  const auto period = static_cast<UINT>(std::max(wait, kShortestTick));
  if (period == canvas.timer_period) return;
  canvas.timer_period = period;
  SetTimer(window, kCanvasTimer, period, nullptr);
}

void refresh_followers(HWND window, Canvas& canvas) {
  for (Follower& follower : canvas.followers) {
    const AnimatedFrames* picture = followed_picture(follower);
    const int frame = picture ? frame_at(picture->delays_ms, canvas.scene.now_ms()) : 0;
    if (frame != follower.shown_frame) {
      follower.shown_frame = frame;
      SetPropA(follower.box, kShownFrameProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(frame)));
      InvalidateRect(follower.box, nullptr, FALSE);
    }
  }
  (void)window;
}

void tick(HWND window, Canvas& canvas, long long now_ms) {
  ++canvas.ticks;
  canvas.scene.advance_to(now_ms);
  // The collision handler may have replaced elements; whatever it did is drawn now.
  draw_changes(window, canvas);
  refresh_followers(window, canvas);
  arm_timer(window, canvas);
}

long long clock_now(const Canvas& canvas) { return static_cast<long long>(GetTickCount() - canvas.start_tick); }

LRESULT CALLBACK canvas_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Canvas* canvas = canvas_of(window);
  switch (message) {
    case WM_NCCREATE: {
      const auto& create = *reinterpret_cast<const CREATESTRUCTA*>(lparam);
      canvases()[window] = std::make_unique<Canvas>(create.cx, create.cy);
      break;
    }
    case WM_NCDESTROY:
      KillTimer(window, kCanvasTimer);
      if (canvas) canvas->source_dc.reset();
      if (canvas && canvas->back_dc) SelectObject(canvas->back_dc.get(), canvas->back_original);
      canvases().erase(window);
      break;
    case WM_CLOSE:  // a control is never destroyed alone: the close is its window's
      PostMessageA(GetAncestor(window, GA_ROOT), WM_CLOSE, 0, 0);
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the window is dragged through it
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      if (canvas) draw_scene(*canvas, dc, client, paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(window, &client);
      if (canvas) draw_scene(*canvas, reinterpret_cast<HDC>(wparam), client, client);
      return 0;
    }
    case WM_TIMER:
      if (canvas && wparam == kCanvasTimer && canvas->running && !canvas->driven) {
        tick(window, *canvas, clock_now(*canvas));
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

bool register_sprite_canvas_class(HINSTANCE instance) {
  WNDCLASSEXA canvas{};
  canvas.cbSize = sizeof(canvas);
  canvas.lpfnWndProc = canvas_proc;
  canvas.hInstance = instance;
  canvas.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  canvas.lpszClassName = kSpriteCanvasClass;
  return RegisterClassExA(&canvas) != 0;
}

SpriteScene* canvas_scene(HWND canvas) {
  Canvas* found = canvas_of(canvas);
  return found ? &found->scene : nullptr;
}

void start_canvas_clock(HWND window) {
  Canvas* canvas = canvas_of(window);
  if (!canvas) return;
  canvas->start_tick = GetTickCount() - static_cast<DWORD>(canvas->scene.now_ms());
  canvas->running = true;
  canvas->driven = false;
  arm_timer(window, *canvas);
}

void pause_canvas_clock(HWND window) {
  Canvas* canvas = canvas_of(window);
  if (!canvas) return;
  canvas->running = false;
  stop_timer(window, *canvas);
}

void resume_canvas_clock(HWND window) {
  Canvas* canvas = canvas_of(window);
  if (!canvas || canvas->running) return;
  // The clock goes on from where it stood: the pause is not made up.
  canvas->start_tick = GetTickCount() - static_cast<DWORD>(canvas->scene.now_ms());
  canvas->scene.resume_at(canvas->scene.now_ms());
  canvas->running = true;
  arm_timer(window, *canvas);
}

bool canvas_clock_running(HWND window) {
  const Canvas* canvas = canvas_of(window);
  return canvas && canvas->running;
}

void drive_canvas_clock(HWND window, long long now_ms) {
  Canvas* canvas = canvas_of(window);
  if (!canvas) return;
  canvas->driven = true;
  stop_timer(window, *canvas);
  tick(window, *canvas, now_ms);
}

void follow_canvas_clock(HWND window, HWND picture_box, int picture) {
  Canvas* canvas = canvas_of(window);
  if (!canvas) return;
  RECT box{};
  GetClientRect(picture_box, &box);
  canvas->followers.push_back({picture_box, picture, 0, {box.right - box.left, box.bottom - box.top}});
  arm_timer(window, *canvas);
}

int followed_frame(HWND window, HWND picture_box) {
  const Canvas* canvas = canvas_of(window);
  if (!canvas) return 0;
  for (const Follower& follower : canvas->followers) {
    if (follower.box == picture_box) return follower.shown_frame;
  }
  return 0;
}

long long canvas_ticks(HWND window) {
  const Canvas* canvas = canvas_of(window);
  return canvas ? canvas->ticks : 0;
}

}  // namespace pravex
