// The value-line parser over any text, and composed lines read back: a value whose name and data
// hold no "|" character and no line end comes back as its own line with its own fields.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/gbk_text.h"
#include "fuzz/fuzz_checks.h"
#include "lists/value_lines.h"

namespace {

// What the lines can carry: the bar and the line end are the format's own, and a GBK lead byte
// at the very end would take the "|" or CR written after it.
bool is_carried(const std::string& text) {
  return pravex::is_well_formed_gbk(text) && !fuzz::holds_character(text, '|') &&
         text.find("\r\n") == std::string::npos && (text.empty() || text.back() != '\r') &&
         (text.empty() || text.front() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<pravex::RegistryValue> values;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 4);
  for (std::size_t i = 0; i < count; ++i) {
    pravex::RegistryValue value;
    value.type = input.ConsumeIntegral<std::uint32_t>();
    value.name = input.ConsumeRandomLengthString(24);
    value.data = input.ConsumeRandomLengthString(24);
    values.push_back(value);
  }
  const std::string text = input.ConsumeRemainingBytesAsString();

  for (const auto& fields : pravex::parse_value_lines(text)) {
    FUZZ_CHECK(!fields.empty());
    (void)pravex::field_of(fields, 3);
  }

  std::vector<std::vector<std::string>> expected;
  for (const auto& value : values) {
    const std::string data = value.data.substr(0, value.data.find('\0'));
    if (!is_carried(value.name) || !is_carried(data)) return 0;
    std::vector<std::string> fields = {std::to_string(value.type), value.name, data};
    if (data.empty()) fields.pop_back();  // an empty piece at the end of a line is dropped
    expected.push_back(fields);
  }
  FUZZ_CHECK(pravex::parse_value_lines(pravex::compose_value_lines(values)) == expected);
  return 0;
}
