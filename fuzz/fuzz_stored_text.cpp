// The stored-text decipher over any text and key: nothing crashes, and every text the encoder
// carries comes back whole with its key, and with the default key when use_key is false.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "lists/stored_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string key = input.ConsumeRandomLengthString(16);
  const std::string salt = input.ConsumeRandomLengthString(6);
  const bool use_key = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();

  (void)pravex::decipher_stored_text(text, key, use_key);
  (void)pravex::decipher_body(text, key, salt);
  const std::string tag = pravex::check_tag(text);
  FUZZ_CHECK(!tag.empty() && tag.find('X') == std::string::npos);

  if (const auto stored = pravex::encipher_stored_text(text, key, salt)) {
    FUZZ_CHECK(pravex::decipher_stored_text(*stored, key, true) == text);
  }
  if (const auto stored = pravex::encipher_stored_text(text, pravex::kDefaultStoredTextKey, salt)) {
    FUZZ_CHECK(pravex::decipher_stored_text(*stored, key, false) == text);
  }
  return 0;
}
