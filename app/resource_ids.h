// Resource ids shared by the resource script and the code (the script includes this file).
#pragma once

#define PRAVEX_ICON 1
#define PRAVEX_PICTURE_WINDOW_ICON 101
#define PRAVEX_PICTURE_TITLE 102
#define PRAVEX_PICTURE_HEADER 103
#define PRAVEX_PICTURE_WALKER 104
#define PRAVEX_PICTURE_DONATE 105
// The pictures the main window shows, held ready as frames (app/res/held, made by hold_pictures).
#define PRAVEX_HELD_WINDOW_ICON 111
#define PRAVEX_HELD_TITLE 112
#define PRAVEX_HELD_HEADER 113
#define PRAVEX_HELD_WALKER 114
#define PRAVEX_CURSOR_TICKED 201
#define PRAVEX_CURSOR_UNTICKED 202
