// The sprite canvas as a window: it draws its scene's elements with the frames of their animated
// pictures, double-buffered, from one timer for the whole canvas. Picture boxes elsewhere can
// follow the same clock, so the tool keeps no other timer. A test may drive the clock instead.
#pragma once

#include <windows.h>

#include "app/sprite_scene.h"

namespace pravex {

constexpr const char* kSpriteCanvasClass = "PravexSprite";

bool register_sprite_canvas_class(HINSTANCE instance);

// The canvas's model; null when `canvas` is not a sprite canvas.
SpriteScene* canvas_scene(HWND canvas);

// Starts the canvas's clock and its timer (after its elements exist).
void start_canvas_clock(HWND canvas);
// Stops the timer; nothing runs until the clock is resumed. Resuming does not make up the pause.
void pause_canvas_clock(HWND canvas);
void resume_canvas_clock(HWND canvas);
bool canvas_clock_running(HWND canvas);

// The clock is the caller's from now on: the canvas's timer stops, and each call moves the scene
// up to `now_ms` and redraws what changed, as a tick of the timer would.
void drive_canvas_clock(HWND canvas, long long now_ms);

// An owner-drawn picture box whose animated picture plays by the canvas's clock.
void follow_canvas_clock(HWND canvas, HWND picture_box, int picture);
// The frame a following picture box shows now.
int followed_frame(HWND canvas, HWND picture_box);

// How many ticks the canvas's timer has served, for the bench.
long long canvas_ticks(HWND canvas);

}  // namespace pravex
