#include "sysinfo/version_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pravex {
namespace {

constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kDomainController = 2;
constexpr std::uint8_t kServer = 3;
constexpr VersionTextOptions kNoOptions{};
constexpr VersionTextOptions kAllOptions{true, true, true, true};

VersionRecord record_of(std::uint32_t major, std::uint32_t minor, std::uint8_t product_type = kWorkstation) {
  VersionRecord record;
  record.version_query_succeeded = true;
  record.major = major;
  record.minor = minor;
  record.product_type = product_type;
  return record;
}

// Serves a record's late facts and counts how often each is asked for.
class CountingLateFacts : public RecordedLateFacts {
 public:
  explicit CountingLateFacts(const VersionRecord& record) : RecordedLateFacts(record) {}
  std::uint32_t server_r2() override {
    ++r2_calls;
    return RecordedLateFacts::server_r2();
  }
  std::uint32_t product_info_type(std::uint32_t major, std::uint32_t minor) override {
    ++product_info_calls;
    asked_major = major;
    asked_minor = minor;
    return RecordedLateFacts::product_info_type(major, minor);
  }
  std::string registry_csd_version() override {
    ++csd_reads;
    return RecordedLateFacts::registry_csd_version();
  }
  std::string registry_current_build() override {
    ++build_reads;
    return RecordedLateFacts::registry_current_build();
  }

  int r2_calls = 0;
  int product_info_calls = 0;
  int csd_reads = 0;
  int build_reads = 0;
  std::uint32_t asked_major = 0;
  std::uint32_t asked_minor = 0;
};

struct NameCase {
  const char* what;
  VersionRecord record;
  std::string name;
  std::string edition;
};

VersionRecord with_suite(VersionRecord record, std::uint16_t suite_mask) {
  record.suite_mask = suite_mask;
  return record;
}

VersionRecord with_r2(VersionRecord record) {
  record.server_r2 = 1;
  return record;
}

VersionRecord with_architecture(VersionRecord record, std::uint32_t architecture) {
  record.processor_architecture = architecture;
  return record;
}

VersionRecord with_product_info(VersionRecord record, std::uint32_t type) {
  record.product_info_type = type;
  return record;
}

VersionRecord with_build(VersionRecord record, std::uint16_t build) {
  record.build = build;
  return record;
}

std::vector<NameCase> name_cases() {
  const std::string failure = "获取失败，请检查版本:";
  return {
      {"10.0 workstation", record_of(10, 0), "Windows 10", ""},
      {"Windows 11 reports 10.0", with_build(record_of(10, 0), 22631), "Windows 11", ""},
      {"10.0 server", record_of(10, 0, kServer), "Windows Server 2016", ""},
      {"10.0 domain controller", record_of(10, 0, kDomainController), "Windows Server 2016", ""},
      {"10.1", record_of(10, 1), "", ""},
      {"10.1 with a listed product type", with_product_info(record_of(10, 1), 48), "", ""},
      {"6.0 workstation", record_of(6, 0), "Windows Vista", ""},
      {"6.0 server", record_of(6, 0, kServer), "Windows Server 2008", ""},
      {"6.1 workstation", record_of(6, 1), "Windows 7", ""},
      {"6.1 server", record_of(6, 1, kServer), "Windows Server 2008 R2", ""},
      {"6.2 workstation", record_of(6, 2), "Windows 8", ""},
      {"6.2 server", record_of(6, 2, kServer), "Windows Server 2012", ""},
      {"6.3 workstation", record_of(6, 3), "Windows 8.1", ""},
      {"6.3 server", record_of(6, 3, kServer), "Windows Server 2012 R2", ""},
      {"6.4", with_product_info(record_of(6, 4), 1), "", ""},
      {"5.0 workstation", with_suite(record_of(5, 0), kSuiteDatacenter), "Windows 2000", "Professional"},
      {"5.0 server", record_of(5, 0, kServer), "Windows 2000", "Server"},
      {"5.0 datacenter", with_suite(record_of(5, 0, kServer), kSuiteDatacenter), "Windows 2000",
       "Datacenter Server"},
      {"5.0 enterprise", with_suite(record_of(5, 0, kServer), kSuiteEnterprise), "Windows 2000",
       "Advanced Server"},
      {"5.0 datacenter and enterprise",
       with_suite(record_of(5, 0, kServer), kSuiteDatacenter | kSuiteEnterprise), "Windows 2000",
       "Datacenter Server"},
      {"5.1 home", with_suite(record_of(5, 1), kSuitePersonal), "Windows XP", "Home Edition"},
      {"5.1 professional", record_of(5, 1), "Windows XP", "Professional"},
      {"5.1 other bits", with_suite(record_of(5, 1), kSuiteEnterprise), "Windows XP", "Professional"},
      {"5.2 R2", with_r2(record_of(5, 2, kServer)), "Windows Server 2003 R2, ", ""},
      {"5.2 R2 beats storage and home server",
       with_r2(with_suite(record_of(5, 2, kServer), kSuiteStorageServer | kSuiteHomeServer)),
       "Windows Server 2003 R2, ", ""},
      {"5.2 storage server", with_suite(record_of(5, 2, kServer), kSuiteStorageServer | kSuiteHomeServer),
       "Windows Storage Server 2003", ""},
      {"5.2 home server", with_suite(record_of(5, 2, kServer), kSuiteHomeServer), "Windows Home Server", ""},
      {"5.2 workstation on AMD64", with_architecture(record_of(5, 2), kProcessorArchitectureAmd64),
       "Windows XP Professional x64 Edition", ""},
      {"5.2 workstation on x86", record_of(5, 2), "Windows Server 2003, ", ""},
      {"5.2 server on AMD64", with_architecture(record_of(5, 2, kServer), kProcessorArchitectureAmd64),
       "Windows Server 2003, ", ""},
      {"5.2 workstation, architecture with its reserved half set",
       with_architecture(record_of(5, 2), 0x10009), "Windows Server 2003, ", ""},
      {"4.10", record_of(4, 10), "Windows 98", ""},
      {"7.0", with_product_info(record_of(7, 0), 48), "", "Professional"},
      {"8.1", with_product_info(record_of(8, 1), 1), "", "Ultimate Edition"},
      {"9.0 unlisted type", with_product_info(record_of(9, 0), 5), "", ""},
      {"11.0", with_product_info(record_of(11, 0, kServer), 8), "", "Datacenter Edition"},
      {"4.0", record_of(4, 0), failure + "4.0", ""},
      {"4.90", record_of(4, 90), failure + "4.90", ""},
      {"5.3", record_of(5, 3), failure + "5.3", ""},
      {"3.51", record_of(3, 51), failure + "3.51", ""},
      {"0.0", record_of(0, 0), failure + "0.0", ""},
  };
}

TEST(VersionNaming, DecisionTableNamesEveryRow) {
  for (const auto& c : name_cases()) {
    RecordedLateFacts late(c.record);
    const ReleaseName release = name_release(c.record, late);
    EXPECT_EQ(release.name, c.name) << c.what;
    EXPECT_EQ(release.edition, c.edition) << c.what;
  }
}

TEST(VersionNaming, EditionTable) {
  const std::pair<std::uint32_t, std::string> cases[] = {
      {1, "Ultimate Edition"},
      {2, "Home Basic Edition"},
      {3, "Home Premium Edition"},
      {4, "Enterprise Edition"},
      {6, "Business Edition"},
      {7, "Standard"},
      {8, "Datacenter Edition"},
      {9, "Small Business Server"},
      {10, "Enterprise Edition"},
      {11, "Starter Edition"},
      {12, "Datacenter Edition (core installation)"},
      {13, "Standard Edition (core installation)"},
      {14, "Enterprise Edition (core installation)"},
      {15, "Enterprise Edition for Itanium-based Systems"},
      {16, "Business N"},
      {17, "Web Server (full installation)"},
      {18, "HPC Edition"},
      {19, "Windows Storage Server 2008 R2 Essentials"},
      {20, "Storage Server Express"},
      {21, "Storage Server Standard"},
      {22, "Storage Server Workgroup"},
      {23, "Storage Server Enterprise"},
      {25, "Small Business Server Premium Edition"},
      {48, "Professional"},
      {0, ""},
      {5, ""},
      {24, ""},
      {26, ""},
      {0x1C, ""},
      {47, ""},
      {49, ""},
      {101, ""},
      {0xFFFFFFFF, ""},
  };
  for (const auto& [type, edition] : cases) EXPECT_EQ(edition_name(type), edition) << type;
}

TEST(VersionNaming, FailureTextCarriesTheRawNumbers) {
  EXPECT_EQ(version_failure_text(4, 0), "获取失败，请检查版本:4.0");
  EXPECT_EQ(version_failure_text(4, 90), "获取失败，请检查版本:4.90");
  EXPECT_EQ(version_failure_text(4294967295u, 0), "获取失败，请检查版本:4294967295.0");
  EXPECT_EQ(compose_version_text(record_of(4, 0), kNoOptions), "获取失败，请检查版本:4.0");
  EXPECT_EQ(compose_version_text(record_of(4, 90), kNoOptions), "获取失败，请检查版本:4.90");
}

// Windows 7 x64 with its first service pack, as a 32-bit process sees it.
VersionRecord windows_7_sp1() {
  VersionRecord record = record_of(6, 1);
  record.build = 7601;
  record.service_pack = "Service Pack 1";
  record.wow64 = true;
  record.product_info_type = 48;
  record.registry_csd_version = "Service Pack 9";
  record.registry_current_build = "9999";
  return record;
}

VersionRecord windows_10(std::uint16_t build) {
  VersionRecord record = record_of(10, 0);
  record.build = build;
  return record;
}

VersionRecord with_service_pack(VersionRecord record, std::string service_pack, std::string registry_csd) {
  record.service_pack = std::move(service_pack);
  record.registry_csd_version = std::move(registry_csd);
  return record;
}

VersionRecord with_registry_build(VersionRecord record, std::uint16_t build, std::string registry_build) {
  record.build = build;
  record.registry_current_build = std::move(registry_build);
  return record;
}

VersionRecord on_64bit_windows(VersionRecord record, bool wow64, bool process_is_64bit) {
  record.wow64 = wow64;
  record.process_is_64bit = process_is_64bit;
  return record;
}

struct ComposeCase {
  const char* what;
  VersionRecord record;
  VersionTextOptions options;
  std::string text;
};

std::vector<ComposeCase> compose_cases() {
  const VersionRecord win7 = windows_7_sp1();
  const VersionRecord xp_home = with_build(with_suite(record_of(5, 1), kSuitePersonal), 2600);
  const VersionRecord server_2003 = with_r2(record_of(5, 2, kServer));
  return {
      {"no options", win7, kNoOptions, "Windows 7"},
      {"edition only, release without edition", win7, {true, false, false, false}, "Windows 7 "},
      {"edition only, XP home", xp_home, {true, false, false, false}, "Windows XP Home Edition"},
      {"edition only, Server 2003 R2", server_2003, {true, false, false, false}, "Windows Server 2003 R2,  "},
      {"Server 2003 R2, no options", server_2003, kNoOptions, "Windows Server 2003 R2, "},
      {"edition only, row 12",
       with_product_info(record_of(7, 0), 1),
       {true, false, false, false},
       " Ultimate Edition"},
      {"architecture only, WOW64", win7, {false, true, false, false}, "Windows 7 x64"},
      {"architecture only, 32-bit Windows",
       on_64bit_windows(win7, false, false),
       {false, true, false, false},
       "Windows 7 x86"},
      {"architecture only, 64-bit process",
       on_64bit_windows(win7, false, true),
       {false, true, false, false},
       "Windows 7 x64"},
      {"service pack only", win7, {false, false, true, false}, "Windows 7 (Service Pack 1)"},
      {"service pack from CSDVersion",
       with_service_pack(win7, "", "Service Pack 2"),
       {false, false, true, false},
       "Windows 7 (Service Pack 2)"},
      {"no service pack anywhere", with_service_pack(win7, "", ""), {false, false, true, false}, "Windows 7"},
      {"one-byte service pack dropped",
       with_service_pack(win7, "1", "Service Pack 2"),
       {false, false, true, false},
       "Windows 7"},
      {"two-byte service pack dropped",
       with_service_pack(win7, "SP", "Service Pack 2"),
       {false, false, true, false},
       "Windows 7"},
      {"two-byte CSDVersion dropped",
       with_service_pack(win7, "", "S1"),
       {false, false, true, false},
       "Windows 7"},
      {"three-byte service pack kept",
       with_service_pack(win7, "SP1", ""),
       {false, false, true, false},
       "Windows 7 (SP1)"},
      {"GBK service pack kept",
       with_service_pack(win7, "补丁1", ""),
       {false, false, true, false},
       "Windows 7 (补丁1)"},
      {"short service pack with build",
       with_service_pack(win7, "SP", ""),
       {false, false, true, true},
       "Windows 7 (Build:7601)"},
      {"build only", win7, {false, false, false, true}, "Windows 7 (Build:7601)"},
      {"build only, Windows 10 19045",
       windows_10(19045),
       {false, false, false, true},
       "Windows 10 (Build:19045)"},
      {"build 0 from CurrentBuild",
       with_registry_build(win7, 0, "7600"),
       {false, false, false, true},
       "Windows 7 (Build:7600)"},
      {"build 0 and no CurrentBuild",
       with_registry_build(win7, 0, ""),
       {false, false, false, true},
       "Windows 7 (Build:)"},
      {"largest build", with_build(win7, 65535), {false, false, false, true}, "Windows 7 (Build:65535)"},
      {"service pack and build", win7, {false, false, true, true}, "Windows 7 (Service Pack 1,Build:7601)"},
      {"every option: two spaces before x64", win7, kAllOptions,
       "Windows 7  x64 (Service Pack 1,Build:7601)"},
      {"every option, XP home on 32-bit Windows",
       with_service_pack(on_64bit_windows(xp_home, false, false), "Service Pack 3", ""), kAllOptions,
       "Windows XP Home Edition x86 (Service Pack 3,Build:2600)"},
      {"10.1 without options", record_of(10, 1), kNoOptions, ""},
      {"6.4 without options", record_of(6, 4), kNoOptions, ""},
      {"every option on the failure text", with_build(record_of(4, 0), 1381), kAllOptions,
       "获取失败，请检查版本:4.0  x86 (Build:1381)"},
  };
}

// 10.0 is named by its build: each row once without options and once with the build option.
struct BuildNameCase {
  std::uint8_t product_type;
  std::uint16_t build;
  const char* name;
  const char* with_build_option;
};

constexpr BuildNameCase kBuildNameCases[] = {
    {kWorkstation, 10240, "Windows 10", "Windows 10 (Build:10240)"},
    {kWorkstation, 19045, "Windows 10", "Windows 10 (Build:19045)"},
    {kWorkstation, 21999, "Windows 10", "Windows 10 (Build:21999)"},
    {kWorkstation, 22000, "Windows 11", "Windows 11 (Build:22000)"},
    {kWorkstation, 22631, "Windows 11", "Windows 11 (Build:22631)"},
    {kWorkstation, 26100, "Windows 11", "Windows 11 (Build:26100)"},
    {kServer, 14393, "Windows Server 2016", "Windows Server 2016 (Build:14393)"},
    {kServer, 17762, "Windows Server 2016", "Windows Server 2016 (Build:17762)"},
    {kServer, 17763, "Windows Server 2019", "Windows Server 2019 (Build:17763)"},
    {kServer, 20347, "Windows Server 2019", "Windows Server 2019 (Build:20347)"},
    {kServer, 20348, "Windows Server 2022", "Windows Server 2022 (Build:20348)"},
    {kServer, 26099, "Windows Server 2022", "Windows Server 2022 (Build:26099)"},
    {kServer, 26100, "Windows Server 2025", "Windows Server 2025 (Build:26100)"},
    {kDomainController, 20348, "Windows Server 2022", "Windows Server 2022 (Build:20348)"},
};

TEST(VersionNaming, TenPointZeroIsNamedByItsBuild) {
  for (const auto& c : kBuildNameCases) {
    const VersionRecord record = with_build(record_of(10, 0, c.product_type), c.build);
    EXPECT_EQ(compose_version_text(record, kNoOptions), c.name) << c.build;
    EXPECT_EQ(compose_version_text(record, {false, false, false, true}), c.with_build_option) << c.build;
  }
}

// The compatibility list loses its "Windows 8" entry on every release but those that know the mode.
TEST(VersionNaming, WindowsEightModeIsOfferedOnReleasesThatKnowIt) {
  const std::pair<const char*, bool> cases[] = {
      {"Windows 11", true},           {"Windows 10", true}, {"Windows 8", true},
      {"Windows 8.1", false},         {"Windows 7", false}, {"Windows Server 2016", false},
      {"Windows Server 2025", false}, {"", false},          {"Windows 11 ", false},
  };
  for (const auto& [name, offered] : cases) EXPECT_EQ(offers_windows_8_mode(name), offered) << name;
}

TEST(VersionNaming, CompositionOptions) {
  for (const auto& c : compose_cases())
    EXPECT_EQ(compose_version_text(c.record, c.options), c.text) << c.what;
}

TEST(VersionNaming, FailedVersionQueryGivesNoTextAndAsksNothingMore) {
  VersionRecord record = windows_7_sp1();
  record.version_query_succeeded = false;
  for (int bits = 0; bits < 16; ++bits) {
    const VersionTextOptions options{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    CountingLateFacts late(record);
    EXPECT_EQ(compose_version_text(record, late, options), "") << bits;
    EXPECT_EQ(late.r2_calls + late.product_info_calls + late.csd_reads + late.build_reads, 0) << bits;
  }
}

TEST(VersionNaming, R2FlagIsAskedForOnlyOn5_2) {
  const std::pair<VersionRecord, int> cases[] = {
      {record_of(5, 2, kServer), 1}, {record_of(5, 1), 0}, {record_of(6, 1), 0},
      {record_of(10, 0), 0},         {record_of(4, 0), 0}, {record_of(7, 0), 0},
  };
  for (const auto& [record, calls] : cases) {
    CountingLateFacts late(record);
    compose_version_text(record, late, kAllOptions);
    EXPECT_EQ(late.r2_calls, calls) << record.major << "." << record.minor;
  }
}

TEST(VersionNaming, ProductInfoIsAskedForOnlyOnRow12WithTheVersion) {
  const std::pair<VersionRecord, int> cases[] = {
      {record_of(7, 3), 1}, {record_of(11, 0), 1}, {record_of(10, 0), 0}, {record_of(10, 1), 0},
      {record_of(6, 1), 0}, {record_of(6, 4), 0},  {record_of(5, 2), 0},  {record_of(4, 90), 0},
  };
  for (const auto& [record, calls] : cases) {
    CountingLateFacts late(record);
    compose_version_text(record, late, kAllOptions);
    EXPECT_EQ(late.product_info_calls, calls) << record.major << "." << record.minor;
    if (calls != 0) {
      EXPECT_EQ(late.asked_major, record.major);
      EXPECT_EQ(late.asked_minor, record.minor);
    }
  }
}

struct RegistryReadCase {
  const char* what;
  VersionRecord record;
  VersionTextOptions options;
  int csd_reads;
  int build_reads;
};

TEST(VersionNaming, RegistryIsReadOnlyWhenTheFirstSourceIsEmpty) {
  const VersionRecord win7 = windows_7_sp1();
  const RegistryReadCase cases[] = {
      {"no options", with_registry_build(with_service_pack(win7, "", ""), 0, ""), kNoOptions, 0, 0},
      {"edition and architecture",
       with_registry_build(with_service_pack(win7, "", ""), 0, ""),
       {true, true, false, false},
       0,
       0},
      {"both first sources present", win7, kAllOptions, 0, 0},
      {"service pack empty", with_service_pack(win7, "", ""), {false, false, true, false}, 1, 0},
      {"short service pack is not empty",
       with_service_pack(win7, "S", ""),
       {false, false, true, false},
       0,
       0},
      {"build 0", with_build(win7, 0), {false, false, false, true}, 0, 1},
      {"both empty", with_build(with_service_pack(win7, "", ""), 0), kAllOptions, 1, 1},
  };
  for (const auto& c : cases) {
    CountingLateFacts late(c.record);
    compose_version_text(c.record, late, c.options);
    EXPECT_EQ(late.csd_reads, c.csd_reads) << c.what;
    EXPECT_EQ(late.build_reads, c.build_reads) << c.what;
  }
}

}  // namespace
}  // namespace pravex
