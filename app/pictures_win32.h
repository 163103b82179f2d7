// Pictures the program holds as resources, decoded with GDI+.
#pragma once

#include <windows.h>

namespace pravex {

// Starts GDI+ for the life of the process; false when it cannot be started.
bool start_pictures();

// Draws the first frame of picture resource `id` into `area`, scaled to fit it.
void draw_picture(HDC dc, const RECT& area, int id);

}  // namespace pravex
