/*
 * Converts the raw DEP policy answer and a target's parsed PE header into enums, then picks the
 * warning line for a granted exclusion or for the top of the DEP list. The results of
 * dep_policy_of and image_kind feed dep_exclusion_note and dep_list_note. Both return an empty
 * string where the exclusion takes effect.
 */
#include "tasks/dep_note.h"

namespace pravex {

DepPolicy dep_policy_of(int answer) {
  // Answers outside 0..3, such as -1 or 4, become Unknown, which both note functions treat like
  // OptOut.
  switch (answer) {
    case 0: return DepPolicy::AlwaysOff;
    case 1: return DepPolicy::AlwaysOn;
    case 2: return DepPolicy::OptIn;
    case 3: return DepPolicy::OptOut;
    default: return DepPolicy::Unknown;
  }
}

ImageKind image_kind(const std::optional<PeImage>& image) {
  if (!image) return ImageKind::NotAnImage;
  // The machine type alone decides 64-bit; the NX flag is read only for 32-bit images.
  if (is_64bit_machine(image->machine)) return ImageKind::Image64;
  return image->nx_compatible ? ImageKind::Image32NxCompatible : ImageKind::Image32;
}

std::string dep_exclusion_note(DepPolicy policy, ImageKind kind) {
  if (kind == ImageKind::Image64) return "注意：64位程序始终启用数据保护，此排除不会生效\r\n";
  switch (policy) {
    case DepPolicy::AlwaysOn: return "注意：系统数据保护策略为 AlwaysOn，此排除不会生效\r\n";
    case DepPolicy::AlwaysOff: return "注意：系统已对所有程序关闭数据保护，此排除无需设置\r\n";
    case DepPolicy::OptIn:
      // Under OptIn only images that ask for DEP get it; an image that does not was never protected.
      if (kind == ImageKind::Image32)
        return "注意：系统数据保护策略为 OptIn，此程序本来就不受数据保护，此排除无需设置\r\n";
      // Both NotAnImage and Image32NxCompatible end here, since only a plain Image32 was never
      // protected.
      return "注意：系统数据保护策略为 OptIn，此排除不会生效\r\n";
    case DepPolicy::OptOut:
    case DepPolicy::Unknown: break;
  }
  return {};
}

std::string dep_list_note(DepPolicy policy) {
  switch (policy) {
    case DepPolicy::AlwaysOn: return "注意：系统数据保护策略为 AlwaysOn，列表中的排除均不生效\r\n";
    case DepPolicy::AlwaysOff: return "注意：系统已对所有程序关闭数据保护，列表中的排除均无需设置\r\n";
    case DepPolicy::OptIn: return "注意：系统数据保护策略为 OptIn，列表中的排除均不生效\r\n";
    case DepPolicy::OptOut:
    case DepPolicy::Unknown: break;
  }
  return {};
}

}  // namespace pravex
