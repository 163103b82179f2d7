// The header animation on the window: the canvas's scene gets the two templates, the background
// and the walking sprite, and the title picture plays by the canvas's clock.
#include <windows.h>

#include "app/header_animation.h"
#include "app/main_window_win32.h"
#include "app/resource_ids.h"
#include "app/sprite_canvas_win32.h"
#include "app/startup_hooks_win32.h"

namespace pravex {

namespace {

WalkingSprite g_walker;
SpriteRandom g_random;

}  // namespace

void start_header_animation(MainWindow& window) {
  HWND canvas = window.control(ids::kHeaderAnimation);
  SpriteScene* scene = canvas_scene(canvas);
  if (!scene) return;
  add_header_templates(*scene, PRAVEX_PICTURE_HEADER, PRAVEX_PICTURE_WALKER);
  scene->on_border_collision([scene](int element) {
    recreate_walking_sprite(*scene, g_walker, element, g_random, GetTickCount());
  });
  start_header_animation(*scene, g_walker);
  follow_canvas_clock(canvas, window.control(ids::kTitlePicture), PRAVEX_PICTURE_TITLE);
  start_canvas_clock(canvas);
}

}  // namespace pravex
