#include "lists/stored_text.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

// A stored text put together by hand from its payload: the two tags, then the payload.
std::string stored_from(const std::string& payload, const std::string& key) {
  return check_tag(payload) + "X" + check_tag(key) + "X" + payload;
}

TEST(CheckTag, DigitsBecomeLettersOfTheSignedCrc) {
  EXPECT_EQ(crc32("abc"), 0x352441C2u);
  EXPECT_EQ(check_tag("abc"), "hZAEfhEGh");
  EXPECT_EQ(check_tag(""), "0");
}

TEST(CheckTag, MostNegativeCrcKeepsItsMinusSign) {
  const std::string_view text("Pravex\xdd}\x00\x9d", 10);
  ASSERT_EQ(crc32(text), 0x80000000u);
  EXPECT_EQ(check_tag(text), "-bAdGdhCfdh");
}

TEST(DecipherStoredText, PlainTextComesBackWithTheRightKey) {
  // Key "K" (0x4B), salt "0000" (0x30): the key touches only the first byte, the salt all of them.
  EXPECT_EQ(decipher_stored_text(stored_from("000030515253", "K"), "K", true), "Kabc");
  // The default key is used only when the caller asks for it.
  const std::string for_default = encipher_stored_text("abc", kDefaultStoredTextKey, "q7Pv").value();
  EXPECT_EQ(decipher_stored_text(for_default, "other", false), "abc");
  EXPECT_EQ(decipher_stored_text(for_default, "other", true), "");
  EXPECT_EQ(decipher_stored_text(stored_from("000030515253", "K"), "K", false), "");
}

TEST(DecipherStoredText, EveryFailureGivesTheEmptyText) {
  const std::string good = stored_from("000030515253", "K");
  ASSERT_EQ(decipher_stored_text(good, "K", true), "Kabc");
  struct Case {
    const char* what;
    std::string stored;
    std::string key;
  };
  const Case cases[] = {
      {"wrong key tag", good, "L"},
      {"changed payload", check_tag("000030515253") + "X" + check_tag("K") + "X000030515254", "K"},
      {"lowercase x as separator", check_tag("000030515253") + "x" + check_tag("K") + "x000030515253", "K"},
      {"a fourth part", good + "X00", "K"},
      {"blank text", " \xA1\xA1 ", "K"},
      {"blank before the first part", " " + good, "K"},
      {"payload of 4 bytes, checks pass", stored_from("0000", "K"), "K"},
      {"payload of 1 byte, checks pass", stored_from("0", "K"), "K"},
  };
  for (const Case& c : cases) EXPECT_EQ(decipher_stored_text(c.stored, c.key, true), "") << c.what;
}

TEST(DecipherStoredText, ZeroResultByteIsDropped) {
  // 0x7B ^ 'K' ^ '0' is 0; 0x51 ^ '0' is 'a'.
  EXPECT_EQ(decipher_stored_text(stored_from("00007B51", "K"), "K", true), "a");
}

TEST(DecipherStoredText, KeyAndSaltWrapOneBeforeTheirEnd) {
  // Key "AB" (period 1: only "A" is used), salt "0000": "A" ^ "0" = 0x71 masks every byte.
  EXPECT_EQ(decipher_stored_text(stored_from("000010131213", "AB"), "AB", true), "abcb");
  // Salt "0123" with a key of "\x01": only the salt's first three bytes take turns.
  EXPECT_EQ(decipher_stored_text(stored_from("012351535354", "\x01"), "\x01", true), "`bad");
}

TEST(DecipherBody, OneByteKeyOrSaltTouchesOnlyTheFirstByte) {
  EXPECT_EQ(decipher_body("0A0B0C0D", "K", ""), "A\x0B\x0C\x0D");
  EXPECT_EQ(decipher_body("0A0B0C0D", "", "K"), "A\x0B\x0C\x0D");
  // Any other byte than a hexadecimal digit counts as 0; a last lone digit is the high half.
  EXPECT_EQ(decipher_body("4G6z4", "", ""), "@`@");
}

TEST(EncipherStoredText, RoundTripsThroughTheDecipher) {
  const std::string plains[] = {"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\",
                                "SOFTWARE\\Qvmt\\", "a", "数据保护 \xFF\x01", ""};
  for (const std::string& plain : plains) {
    const auto stored = encipher_stored_text(plain, kStoredTextKey, "q7Pv");
    ASSERT_TRUE(stored.has_value()) << plain;
    EXPECT_EQ(decipher_stored_text(*stored, kStoredTextKey, true), plain);
    EXPECT_EQ(decipher_stored_text(*stored, "0I0O1O1", true), "");
  }
  EXPECT_EQ(encipher_stored_text("abc", "K", "0000").value(), stored_from("00001A5253", "K"));
}

TEST(EncipherStoredText, RefusesWhatTheDecipherCannotCarryBack) {
  EXPECT_FALSE(encipher_stored_text(std::string_view("a\0b", 3), kStoredTextKey, "q7Pv").has_value());
  EXPECT_FALSE(encipher_stored_text("abc", kStoredTextKey, "q7Xv").has_value());
  EXPECT_FALSE(encipher_stored_text("abc", kStoredTextKey, "q7P").has_value());
  EXPECT_FALSE(encipher_stored_text("abc", "", "q7Pv").has_value());
}

}  // namespace
}  // namespace pravex
