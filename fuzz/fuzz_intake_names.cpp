// The intake name rules over any bytes: a shortcut file name always ends in a ".lnk" of whole
// characters behind the given path, a target and its arguments stay apart, and the dialog filter
// turns exactly the bars that are characters of their own into separators.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "base/gbk_text.h"
#include "fuzz/fuzz_checks.h"
#include "intake/file_intake.h"

namespace {

void check_shortcut_file_name(const std::string& path) {
  const std::string file = pravex::shortcut_file_name(path);
  if (file.empty()) return;
  FUZZ_CHECK(file.compare(0, path.size(), path) == 0);
  FUZZ_CHECK(file.size() == path.size() || file.size() == path.size() + 4);
  const auto characters = fuzz::gbk_characters(file);
  FUZZ_CHECK(characters.size() >= 4);
  std::string last_four;
  for (std::size_t i = characters.size() - 4; i < characters.size(); ++i) {
    FUZZ_CHECK(characters[i].size() == 1);
    last_four += characters[i];
  }
  FUZZ_CHECK(pravex::upper_ascii(last_four) == ".LNK");
}

void check_target_text(const std::string& target, const std::string& arguments) {
  const auto kept = pravex::shortcut_target(target, arguments);
  if (!kept) return;
  // Both are kept apart and whole: nothing of the arguments reaches the path.
  FUZZ_CHECK(kept->path == target);
  FUZZ_CHECK(kept->arguments == arguments);
}

void check_filter(const std::string& bars) {
  const std::string filter = pravex::dialog_filter_text(bars);
  FUZZ_CHECK(filter.size() == bars.size() + 2);
  FUZZ_CHECK(filter.compare(filter.size() - 2, 2, std::string("\0\0", 2)) == 0);
  std::size_t pos = 0;
  for (std::string_view character : fuzz::gbk_characters(bars)) {
    if (character == "|") {
      FUZZ_CHECK(filter[pos] == '\0');
    } else {
      FUZZ_CHECK(filter.compare(pos, character.size(), character) == 0);
    }
    pos += character.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string arguments = input.ConsumeRandomLengthString(32);
  const std::string text = input.ConsumeRemainingBytesAsString();
  const bool shortcut = pravex::is_shortcut_name(text);
  FUZZ_CHECK(shortcut == (text.size() >= 3 && text.compare(text.size() - 3, 3, "lnk") == 0));
  check_shortcut_file_name(text);
  check_target_text(text, arguments);
  check_filter(text);
  return 0;
}
