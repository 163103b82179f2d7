#include "sysinfo/version_naming.h"

#include <array>

#include "base/gbk_text.h"

namespace pravex {
namespace {

// Below this length a service-pack text carries nothing worth showing.
constexpr std::size_t kShortestServicePackText = 3;

struct EditionRow {
  std::uint32_t type;
  const char* edition;
};

constexpr std::array kEditions = {
    EditionRow{1, "Ultimate Edition"},
    EditionRow{2, "Home Basic Edition"},
    EditionRow{3, "Home Premium Edition"},
    EditionRow{4, "Enterprise Edition"},
    EditionRow{6, "Business Edition"},
    EditionRow{7, "Standard"},
    EditionRow{8, "Datacenter Edition"},
    EditionRow{9, "Small Business Server"},
    EditionRow{10, "Enterprise Edition"},
    EditionRow{11, "Starter Edition"},
    EditionRow{12, "Datacenter Edition (core installation)"},
    EditionRow{13, "Standard Edition (core installation)"},
    EditionRow{14, "Enterprise Edition (core installation)"},
    EditionRow{15, "Enterprise Edition for Itanium-based Systems"},
    EditionRow{16, "Business N"},
    EditionRow{17, "Web Server (full installation)"},
    EditionRow{18, "HPC Edition"},
    EditionRow{19, "Windows Storage Server 2008 R2 Essentials"},
    EditionRow{20, "Storage Server Express"},
    EditionRow{21, "Storage Server Standard"},
    EditionRow{22, "Storage Server Workgroup"},
    EditionRow{23, "Storage Server Enterprise"},
    EditionRow{25, "Small Business Server Premium Edition"},
    EditionRow{48, "Professional"},
};

bool is_workstation(const VersionFacts& facts) { return facts.product_type == kProductWorkstation; }

bool has_suite(const VersionFacts& facts, std::uint16_t bit) { return (facts.suite_mask & bit) != 0; }

// Rows 1 and 3 to 6: one name for the workstation, one for the server.
std::string nt6_name(const VersionFacts& facts, const char* workstation, const char* server) {
  return is_workstation(facts) ? workstation : server;
}

// Windows 11 and the later servers still report 10.0; only the build tells them apart.
constexpr std::uint16_t kFirstWindows11Build = 22000;

struct ServerBuildRow {
  std::uint16_t first_build;
  const char* name;
};

// Newest first: the first row whose build is reached names the server.
constexpr std::array kServerReleases = {
    ServerBuildRow{26100, "Windows Server 2025"},
    ServerBuildRow{20348, "Windows Server 2022"},
    ServerBuildRow{17763, "Windows Server 2019"},
};

std::string windows_10_server_name(std::uint16_t build) {
  for (const auto& row : kServerReleases) {
    if (build >= row.first_build) return row.name;
  }
  return "Windows Server 2016";
}

std::string windows_10_name(const VersionFacts& facts) {
  if (facts.minor != 0) return "";
  if (!is_workstation(facts)) return windows_10_server_name(facts.build);
  return facts.build >= kFirstWindows11Build ? "Windows 11" : "Windows 10";
}

std::string windows_6_name(const VersionFacts& facts) {
  switch (facts.minor) {
    case 0: return nt6_name(facts, "Windows Vista", "Windows Server 2008");
    case 1: return nt6_name(facts, "Windows 7", "Windows Server 2008 R2");
    case 2: return nt6_name(facts, "Windows 8", "Windows Server 2012");
    case 3: return nt6_name(facts, "Windows 8.1", "Windows Server 2012 R2");
    default: return "";
  }
}

std::string windows_2000_edition(const VersionFacts& facts) {
  if (is_workstation(facts)) return "Professional";
  if (has_suite(facts, kSuiteDatacenter)) return "Datacenter Server";
  if (has_suite(facts, kSuiteEnterprise)) return "Advanced Server";
  return "Server";
}

std::string windows_xp_edition(const VersionFacts& facts) {
  return has_suite(facts, kSuitePersonal) ? "Home Edition" : "Professional";
}

// The Server 2003 names keep their trailing ", ".
std::string windows_5_2_name(const VersionFacts& facts, LateVersionFacts& late) {
  if (late.server_r2() != 0) return "Windows Server 2003 R2, ";
  if (has_suite(facts, kSuiteStorageServer)) return "Windows Storage Server 2003";
  if (has_suite(facts, kSuiteHomeServer)) return "Windows Home Server";
  if (is_workstation(facts) && facts.processor_architecture == kProcessorArchitectureAmd64) {
    return "Windows XP Professional x64 Edition";
  }
  return "Windows Server 2003, ";
}

// Rows 8 to 11; false when none of them holds.
bool name_old_release(const VersionFacts& facts, LateVersionFacts& late, ReleaseName& result) {
  if (facts.major == 5 && facts.minor == 0) {
    result = {"Windows 2000", windows_2000_edition(facts)};
  } else if (facts.major == 5 && facts.minor == 1) {
    result = {"Windows XP", windows_xp_edition(facts)};
  } else if (facts.major == 5 && facts.minor == 2) {
    result = {windows_5_2_name(facts, late), ""};
  } else if (facts.major == 4 && facts.minor == 10) {
    result = {"Windows 98", ""};
  } else {
    return false;
  }
  return true;
}

std::string service_pack_detail(const VersionFacts& facts, LateVersionFacts& late) {
  std::string text = facts.service_pack.empty() ? late.registry_csd_version() : facts.service_pack;
  if (text.size() < kShortestServicePackText) return "";
  return text;
}

std::string build_text(const VersionFacts& facts, LateVersionFacts& late) {
  if (facts.build != 0) return decimal_text(facts.build);
  return late.registry_current_build();
}

std::string architecture_text(const VersionFacts& facts) {
  return facts.wow64 || facts.process_is_64bit ? " x64" : " x86";
}

}  // namespace

std::string edition_name(std::uint32_t product_info_type) {
  for (const auto& row : kEditions) {
    if (row.type == product_info_type) return row.edition;
  }
  return "";
}

std::string version_failure_text(std::uint32_t major, std::uint32_t minor) {
  return "获取失败，请检查版本:" + decimal_text(major) + "." + decimal_text(minor);
}

ReleaseName name_release(const VersionFacts& facts, LateVersionFacts& late) {
  if (facts.major == 10) return {windows_10_name(facts), ""};
  if (facts.major == 6) return {windows_6_name(facts), ""};
  ReleaseName old;
  if (name_old_release(facts, late, old)) return old;
  if (facts.major >= 6) return {"", edition_name(late.product_info_type(facts.major, facts.minor))};
  return {version_failure_text(facts.major, facts.minor), ""};
}

std::string compose_version_text(const VersionFacts& facts, LateVersionFacts& late,
                                 VersionTextOptions options) {
  if (!facts.version_query_succeeded) return "";
  const ReleaseName release = name_release(facts, late);
  std::string text = release.name;
  if (options.with_edition) text += " " + release.edition;
  if (options.with_architecture) text += architecture_text(facts);
  std::string detail;
  if (options.with_service_pack) detail = service_pack_detail(facts, late);
  if (options.with_build) detail += (detail.empty() ? "Build:" : ",Build:") + build_text(facts, late);
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

bool offers_windows_8_mode(const std::string& release_name) {
  return release_name == "Windows 11" || release_name == "Windows 10" || release_name == "Windows 8";
}

std::string compose_version_text(const VersionRecord& record, VersionTextOptions options) {
  RecordedLateFacts late(record);
  return compose_version_text(record, late, options);
}

}  // namespace pravex
