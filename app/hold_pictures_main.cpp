// Writes the frames of the pictures the main window shows, decoded and scaled as the window would,
// into the folder given (app/res/held), for the program to hold ready. Run it under Wine after a
// picture changes, then build again; the picture tests fail while a held block is out of date.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/pictures_win32.h"

int main(int argc, char** argv) {
  using namespace pravex;
  if (argc != 2) {
    std::fprintf(stderr, "usage: hold_pictures FOLDER\n");
    return 2;
  }
  for (const HeldPicture& picture : held_pictures()) {
    const std::vector<BYTE> block = held_block_from_source(picture);
    const std::string path = std::string(argv[1]) + "\\" + picture.file;
    FILE* out = block.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(block.data(), 1, block.size(), out) == block.size();
    if (out && std::fclose(out) != 0) return 1;
    if (!written) {
      std::fprintf(stderr, "%s: not written\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), block.size());
  }
  return 0;
}
