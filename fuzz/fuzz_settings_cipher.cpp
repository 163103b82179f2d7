// The settings file layer: any file either deciphers or is refused, every text comes back from its
// enciphered form, a changed byte or another password is refused, and the INI over the file's
// bytes round-trips.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "settings/ini_engine.h"
#include "settings/settings_cipher.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The file a first start writes must decipher with the tool's password.
  FUZZ_CHECK(pravex::decipher_settings(pravex::initial_settings_file(), pravex::kSettingsPassword));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string password = input.ConsumeRandomLengthString(16);
  const std::string other_password = input.ConsumeRandomLengthString(16);
  const std::string value = input.ConsumeRandomLengthString(16);
  const std::size_t flipped = input.ConsumeIntegral<std::size_t>();
  const auto flip_bits = input.ConsumeIntegralInRange<unsigned char>(1, 255);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  // The same bytes as a foreign file, and as the plain text of our own.
  (void)pravex::decipher_settings(bytes, password);
  (void)pravex::ini_read_bytes(bytes, password, pravex::kSettingsSection, value, "d");

  const std::string file = pravex::encipher_settings(bytes, password);
  FUZZ_CHECK(pravex::decipher_settings(file, password) == bytes);
  if (other_password != password) FUZZ_CHECK(!pravex::decipher_settings(file, other_password));
  if (!file.empty()) {
    std::string changed = file;
    changed[flipped % changed.size()] = static_cast<char>(changed[flipped % changed.size()] ^ flip_bits);
    FUZZ_CHECK(!pravex::decipher_settings(changed, password));
    FUZZ_CHECK(!pravex::decipher_settings(file.substr(0, flipped % file.size()), password) ||
               flipped % file.size() == 0);
  }

  const auto written = pravex::ini_write_bytes(file, password, pravex::kSettingsSection, "k", value);
  if (written) {
    FUZZ_CHECK(pravex::ini_read_bytes(*written, password, pravex::kSettingsSection, "k", "d") == value);
  }
  return 0;
}
