// Resource ids shared by the resource script and the code (the script includes this file).
#pragma once

#define PRAVEX_ICON 1
#define PRAVEX_PICTURE_WINDOW_ICON 101
#define PRAVEX_PICTURE_TITLE 102
#define PRAVEX_PICTURE_HEADER 103
#define PRAVEX_PICTURE_WALKER 104
#define PRAVEX_PICTURE_DONATE 105
#define PRAVEX_CURSOR_TICKED 201
#define PRAVEX_CURSOR_UNTICKED 202
