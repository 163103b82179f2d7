// Names the running Windows release from its version facts. No system calls here: the facts come from
// the Win32 side (windows_version_win32.cpp) or, in tests and on other systems, from a plain record.
#pragma once

#include <cstdint>
#include <string>

namespace pravex {

// Suite-mask bits the naming looks at.
inline constexpr std::uint16_t kSuiteEnterprise = 0x0002;
inline constexpr std::uint16_t kSuiteDatacenter = 0x0080;
inline constexpr std::uint16_t kSuitePersonal = 0x0200;
inline constexpr std::uint16_t kSuiteStorageServer = 0x2000;
inline constexpr std::uint16_t kSuiteHomeServer = 0x8000;

inline constexpr std::uint8_t kProductWorkstation = 1;
inline constexpr std::uint32_t kProcessorArchitectureAmd64 = 9;

// The facts every naming needs, gathered up front.
struct VersionFacts {
  bool version_query_succeeded = false;  // GetVersionExA answered; without it there is no text at all
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint16_t build = 0;  // the low 16 bits only: the upper bits are flags
  std::uint8_t product_type = 0;
  std::uint16_t suite_mask = 0;
  std::string service_pack;  // szCSDVersion up to its first zero byte
  std::uint32_t processor_architecture = 0;
  bool wow64 = false;  // this 32-bit process runs on 64-bit Windows
  // A 64-bit process is never under WOW64, yet it only runs on 64-bit Windows.
  bool process_is_64bit = false;
};

// The facts that cost a platform call each; asked only when the decision reaches them.
class LateVersionFacts {
 public:
  virtual ~LateVersionFacts() = default;
  virtual std::uint32_t server_r2() = 0;  // nonzero on Server 2003 R2
  virtual std::uint32_t product_info_type(std::uint32_t major, std::uint32_t minor) = 0;
  virtual std::string registry_csd_version() = 0;
  virtual std::string registry_current_build() = 0;
};

// Every fact as one record: what a caller without Windows supplies.
struct VersionRecord : VersionFacts {
  std::uint32_t server_r2 = 0;
  std::uint32_t product_info_type = 0;
  std::string registry_csd_version;
  std::string registry_current_build;
};

// Serves the late facts of a record.
class RecordedLateFacts : public LateVersionFacts {
 public:
  explicit RecordedLateFacts(const VersionRecord& record) : record_(record) {}
  std::uint32_t server_r2() override { return record_.server_r2; }
  std::uint32_t product_info_type(std::uint32_t, std::uint32_t) override { return record_.product_info_type; }
  std::string registry_csd_version() override { return record_.registry_csd_version; }
  std::string registry_current_build() override { return record_.registry_current_build; }

 private:
  const VersionRecord& record_;
};

struct ReleaseName {
  std::string name;
  std::string edition;
};

struct VersionTextOptions {
  bool with_edition = false;
  bool with_architecture = false;
  bool with_service_pack = false;
  bool with_build = false;
};

// The decision table: release name and, for some rows, the edition.
ReleaseName name_release(const VersionFacts& facts, LateVersionFacts& late);

// The edition by product-info type; empty for a type the table does not list.
std::string edition_name(std::uint32_t product_info_type);

// Whether the compatibility list keeps its "Windows 8" entry on the release of that name: only the
// releases that know that mode offer it.
bool offers_windows_8_mode(const std::string& release_name);

// What an unnamed release below 6.0 shows: the raw version numbers.
std::string version_failure_text(std::uint32_t major, std::uint32_t minor);

// The whole line: name, then edition, architecture and the bracketed detail as the options ask.
std::string compose_version_text(const VersionFacts& facts, LateVersionFacts& late,
                                 VersionTextOptions options);
std::string compose_version_text(const VersionRecord& record, VersionTextOptions options);

}  // namespace pravex
