#include "lists/registry_values_win32.h"

#include <gtest/gtest.h>

#include "registry/registry_test_support_win32.h"
#include "registry/registry_views_win32.h"

namespace pravex {
namespace {

using namespace testing_support;

const std::string kTestKey = "Software\\Pravex list test\\";

class EnumerationTest : public ::testing::Test {
 protected:
  void SetUp() override { clean(); }
  void TearDown() override { clean(); }
  // Deletes under both roots, so values left by a failed test never reach the next one.
  static void clean() {
    delete_key_in_every_view(HKEY_CURRENT_USER, kTestKey);
    delete_key_in_every_view(HKEY_LOCAL_MACHINE, kTestKey);
  }
  // view is joined to the access mask to pick a registry view (0 for the default); an ASSERT
  // failure returns from this helper only and reports the name's length.
  static void store(HKEY root, REGSAM view, const std::string& name, DWORD type, const std::string& bytes) {
    UniqueHkey key;
    ASSERT_EQ(::RegCreateKeyExA(root, kTestKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS)
        << name.size();
  }
};

// Each line is type, name and data up to the first zero: the trailing blank of "RUNASADMIN "
// stays, binary ab, zero, cd shows as ab, and empty data leaves an empty field; a long name must
// not end the listing early.
TEST_F(EnumerationTest, LongValueNamesDoNotEndTheList) {
  // Names that sort in the order they are made, as Wine keeps values sorted by name.
  const std::string long_ascii = "B" + std::string(299, 'n');
  std::string long_gbk = "C:\\";
  for (int i = 0; i < 130; ++i) long_gbk += "程";
  long_gbk += ".exe";
  // The length counts the terminating zero, so the stored REG_SZ data ends with it.
  store(HKEY_CURRENT_USER, 0, "A before.exe", REG_SZ, std::string("RUNASADMIN \0", 12));
  store(HKEY_CURRENT_USER, 0, long_ascii, REG_SZ, std::string("WIN7RTM\0", 8));
  store(HKEY_CURRENT_USER, 0, long_gbk, REG_SZ, std::string("HIGHDPIAWARE\0", 13));
  store(HKEY_CURRENT_USER, 0, "D after.exe", REG_BINARY, std::string("ab\0cd", 5));
  store(HKEY_CURRENT_USER, 0, "E empty", REG_SZ, "");
  EXPECT_EQ(enumerate_registry_values(3, kTestKey),
            "1|A before.exe|RUNASADMIN \r\n"
            "1|" +
                long_ascii +
                "|WIN7RTM\r\n"
                "1|" +
                long_gbk +
                "|HIGHDPIAWARE\r\n"
                "3|D after.exe|ab\r\n"
                "1|E empty|\r\n");
}

// More than 65535 bytes of binary data must come back whole, and the value after it must still be
// listed.
TEST_F(EnumerationTest, LargeDataIsReadWhole) {
  const std::string big(70000, 'd');
  store(HKEY_CURRENT_USER, 0, "a", REG_BINARY, big);
  store(HKEY_CURRENT_USER, 0, "b", REG_SZ, std::string("x\0", 2));
  EXPECT_EQ(enumerate_registry_values(3, kTestKey), "3|a|" + big + "\r\n1|b|x\r\n");
}

// A missing key, then the same key with no values, give the empty text; roots 0 and 6 give it too.
TEST_F(EnumerationTest, MissingOrEmptyKeyGivesNothing) {
  EXPECT_EQ(enumerate_registry_values(3, kTestKey), "");
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, nullptr, 0, KEY_READ, nullptr,
                              key.put(), nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(enumerate_registry_values(3, kTestKey), "");
  EXPECT_EQ(enumerate_registry_values(0, kTestKey), "");
  EXPECT_EQ(enumerate_registry_values(6, kTestKey), "");
}

// The machine-wide list shows what the layer writer stored, in the same view, in both builds.
TEST_F(EnumerationTest, ReadsTheViewTheWriterUses) {
  ASSERT_TRUE(write_registry_value(4, kTestKey, "C:\\written.exe", "DisableNXShowUI"));
  // On 64-bit Windows a value stored with kView32 under the same path must not appear, so the
  // listing reads only the writer's view.
  if (is_windows_64()) store(HKEY_LOCAL_MACHINE, kView32, "C:\\other view.exe", REG_SZ, "x");
  EXPECT_EQ(enumerate_registry_values(4, kTestKey), "1|C:\\written.exe|DisableNXShowUI\r\n");
}

// Names the code page cannot hold come back alike through the ANSI functions; every value keeps its
// exact name, and a deletion by it removes that value alone.
TEST_F(EnumerationTest, ValuesKeepTheirExactWideNames) {
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
            ERROR_SUCCESS);
  const std::wstring data = L"WIN98";
  for (const wchar_t* name : {L"C:\\\u0E01.exe", L"C:\\\u0E02.exe"}) {
    // The size is in bytes and counts the terminating zero: (5 + 1) * 2 = 12.
    ASSERT_EQ(::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * 2)),
              ERROR_SUCCESS);
  }
  const ValueListing listing = read_registry_listing(3, kTestKey);
  EXPECT_TRUE(listing.complete);
  ASSERT_EQ(listing.values.size(), 2u);
  EXPECT_EQ(listing.values[0].wide_name, u"C:\\\u0E01.exe");
  EXPECT_EQ(listing.values[1].wide_name, u"C:\\\u0E02.exe");
  // The ANSI names come out equal, so only wide_name tells the two values apart.
  EXPECT_EQ(listing.values[0].name, listing.values[1].name);
  // The listing's data keeps the terminating zero, while read_value_text stops before it.
  EXPECT_EQ(listing.values[1].data, std::string("WIN98\0", 6));
  EXPECT_EQ(read_value_text(3, kTestKey, u"C:\\\u0E02.exe"), "WIN98");
  // Deleting by the exact wide name removes only that value; the other, with the same ANSI name,
  // stays.
  ASSERT_TRUE(delete_value(3, kTestKey, u"C:\\\u0E02.exe"));
  const ValueListing after = read_registry_listing(3, kTestKey);
  ASSERT_EQ(after.values.size(), 1u);
  EXPECT_EQ(after.values[0].wide_name, u"C:\\\u0E01.exe");
}

TEST_F(EnumerationTest, TextWrittenBackByItsExactName) {
  store(HKEY_CURRENT_USER, 0, "C:\\a.exe", REG_SZ, std::string("~ DisableNXShowUI WIN7RTM\0", 27));
  ASSERT_TRUE(write_value_text(3, kTestKey, u"C:\\a.exe", "~ WIN7RTM"));
  EXPECT_EQ(enumerate_registry_values(3, kTestKey), "1|C:\\a.exe|~ WIN7RTM\r\n");
  // A name with no value gives nothing from the read and false from the deletion.
  EXPECT_EQ(read_value_text(3, kTestKey, u"C:\\missing.exe"), std::nullopt);
  EXPECT_FALSE(delete_value(3, kTestKey, u"C:\\missing.exe"));
}

// A key the tool may read but not write is still listed.
TEST_F(EnumerationTest, ReadOnlyKeyIsListed) {
  store(HKEY_CURRENT_USER, 0, "C:\\kept.exe", REG_SZ, std::string("WIN98\0", 6));
  UniqueHkey key;
  // WRITE_DAC alone is enough to replace the key's access list.
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, WRITE_DAC, key.put()), ERROR_SUCCESS);
  // Everyone may read; nobody may write.
  SECURITY_DESCRIPTOR descriptor{};
  ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  alignas(8) BYTE acl_bytes[256] = {};
  auto* acl = reinterpret_cast<ACL*>(acl_bytes);
  ASSERT_TRUE(::InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION));
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  // DELETE and WRITE_DAC stay granted with KEY_READ, so the key can still be deleted and its
  // access list changed afterward.
  ASSERT_TRUE(::AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | WRITE_DAC | DELETE, everyone));
  ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
  ASSERT_EQ(::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
  ::FreeSid(everyone);
  UniqueHkey writable;
  const LONG write_status =
      ::RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, KEY_ALL_ACCESS, writable.put());
  EXPECT_EQ(enumerate_registry_values(3, kTestKey), "1|C:\\kept.exe|WIN98\r\n");
  // Where the registry enforces the refusal, full access would have listed nothing.
  if (write_status != ERROR_SUCCESS) {
    EXPECT_EQ(write_status, ERROR_ACCESS_DENIED);
  }
}

}  // namespace
}  // namespace pravex
