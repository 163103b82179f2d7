// The INI reader and writer over any text: nothing crashes, what the writer accepts reads back,
// a second identical write changes nothing, and no other key's reading moves.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "base/gbk_text.h"
#include "fuzz/fuzz_checks.h"
#include "settings/ini_engine.h"

namespace {

using pravex::ini_read_text;
using pravex::ini_write_text;

constexpr char kDefault[] = "\x01missing";

bool same_section(const std::string& a, const std::string& b) {
  return pravex::upper_ascii("[" + a + "]") == pravex::upper_ascii("[" + b + "]");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The literals must be the product's GBK bytes, not UTF-8: "配置" is C5 E4 D6 C3.
  FUZZ_CHECK(std::string(pravex::kSettingsSection) == "\xC5\xE4\xD6\xC3");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(24);
  const std::string key = input.ConsumeRandomLengthString(24);
  const std::string value = input.ConsumeRandomLengthString(24);
  const std::string other_section = input.ConsumeBool() ? section : input.ConsumeRandomLengthString(24);
  const std::string other_key = input.ConsumeRandomLengthString(24);
  const std::string plain = input.ConsumeRemainingBytesAsString();

  const std::string other_before = ini_read_text(plain, other_section, other_key, kDefault);
  const auto written = ini_write_text(plain, section, key, value);
  if (!written) return 0;

  FUZZ_CHECK(ini_read_text(*written, section, key, kDefault) == value);
  FUZZ_CHECK(ini_write_text(*written, section, key, value) == written);
  if (other_key != key || !same_section(other_section, section)) {
    FUZZ_CHECK(ini_read_text(*written, other_section, other_key, kDefault) == other_before);
  }
  // What the writer accepts is composed of well-formed pieces only.
  FUZZ_CHECK(pravex::is_well_formed_gbk(section) && pravex::is_well_formed_gbk(key) &&
             pravex::is_well_formed_gbk(value));
  return 0;
}
