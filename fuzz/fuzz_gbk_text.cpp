// The GBK text helpers over any bytes: trimming and blank removal agree with each other and never
// cut a character, upper-casing touches single ASCII letters only, well-formedness survives them,
// and the number helpers round-trip.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "base/gbk_text.h"
#include "fuzz/fuzz_checks.h"

namespace {

bool is_blank(std::string_view character) { return character == " " || character == "\xA1\xA1"; }

void check_trim_and_removal(const std::string& text) {
  const std::string trimmed = pravex::trim_blanks(text);
  const std::string without = pravex::remove_blanks(text);
  FUZZ_CHECK(pravex::trim_blanks(trimmed) == trimmed);
  FUZZ_CHECK(text.find(trimmed) != std::string::npos);
  FUZZ_CHECK(pravex::remove_blanks(trimmed) == without);
  FUZZ_CHECK(pravex::remove_blanks(without) == without);
  // Blank removal keeps exactly the characters that are not blanks, in order.
  std::string kept;
  for (std::string_view character : fuzz::gbk_characters(text)) {
    if (!is_blank(character)) kept += character;
  }
  FUZZ_CHECK(without == kept);
  if (pravex::is_well_formed_gbk(text)) {
    FUZZ_CHECK(pravex::is_well_formed_gbk(trimmed));
    FUZZ_CHECK(pravex::is_well_formed_gbk(without));
  }
}

void check_upper(const std::string& text) {
  const std::string upper = pravex::upper_ascii(text);
  FUZZ_CHECK(upper.size() == text.size());
  FUZZ_CHECK(pravex::upper_ascii(upper) == upper);
  FUZZ_CHECK(pravex::is_well_formed_gbk(upper) == pravex::is_well_formed_gbk(text));
  std::size_t pos = 0;
  for (std::string_view character : fuzz::gbk_characters(text)) {
    const bool lower_letter = character.size() == 1 && character[0] >= 'a' && character[0] <= 'z';
    if (lower_letter) {
      FUZZ_CHECK(upper[pos] == character[0] - 'a' + 'A');
    } else {
      FUZZ_CHECK(upper.compare(pos, character.size(), character) == 0);
    }
    pos += character.size();
  }
}

// A well-formed text keeps its characters whole whatever is put behind it.
void check_well_formed(const std::string& text, const std::string& tail) {
  const bool well_formed = pravex::is_well_formed_gbk(text);
  if (well_formed && pravex::is_well_formed_gbk(tail)) FUZZ_CHECK(pravex::is_well_formed_gbk(text + tail));
  if (well_formed) {
    for (char c : {'"', '\\', ']', '.', '='}) {
      const std::string extended = text + c;
      const auto characters = fuzz::gbk_characters(extended);
      FUZZ_CHECK(characters.back() == std::string_view(&c, 1));
    }
  }
}

void check_numbers(long long value, const std::string& text) {
  (void)pravex::text_to_integer(text);
  if (value >= -100000000000LL && value <= 100000000000LL) {
    FUZZ_CHECK(pravex::text_to_integer(pravex::decimal_text(value)) == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const long long value = input.ConsumeIntegral<long long>();
  const std::string tail = input.ConsumeRandomLengthString(8);
  const std::string text = input.ConsumeRemainingBytesAsString();
  check_trim_and_removal(text);
  check_upper(text);
  check_well_formed(text, tail);
  check_numbers(value, text);
  for (std::size_t pos = 0; pos <= text.size(); ++pos) FUZZ_CHECK(pravex::blank_length_at(text, pos) <= 2);
  return 0;
}
