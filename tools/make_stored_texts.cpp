// Build step: writes the header that holds the tool's stored texts, each made from its plain key
// path with our encoder, so that no enciphered string is ever pasted in by hand.
// Usage: make_stored_texts <header> (<name> <salt> <plain>)...
#include <cstdio>
#include <fstream>
#include <string>

#include "lists/stored_text.h"

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: %s <header> (<name> <salt> <plain>)...\n", argv[0]);
    return 2;
  }
  std::string header =
      "// Made by the build (tools/make_stored_texts.cpp) from the plain key paths; do not edit.\n"
      "#pragma once\n\nnamespace pravex {\n\n";
  for (int i = 2; i < argc; i += 3) {
    const auto stored = pravex::encipher_stored_text(argv[i + 2], pravex::kStoredTextKey, argv[i + 1]);
    if (!stored || pravex::decipher_stored_text(*stored, pravex::kStoredTextKey, true) != argv[i + 2]) {
      std::fprintf(stderr, "%s: cannot store \"%s\" with salt \"%s\"\n", argv[0], argv[i + 2], argv[i + 1]);
      return 1;
    }
    header += "inline constexpr const char* " + std::string(argv[i]) + " = \"" + *stored + "\";\n";
  }
  header += "\n}  // namespace pravex\n";
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << header;
  return out.good() ? 0 : 1;
}
