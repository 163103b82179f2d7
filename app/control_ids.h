// Control ids of the main window. The window and the end-to-end tests that drive it from
// outside both use these, so a control is found by its id where it has no caption.
#pragma once

namespace pravex::ids {

enum : int {
  kTitleStrip = 1000,   // ui1
  kBodyFrame,           // 外形框1
  kWindowIcon,          // 图片框1
  kTitlePicture,        // 图片框2
  kHideHolder,          // ui2
  kHideButton,          // UI钮5 "-"
  kMenuHolder,          // ui3
  kMenuButton,          // UI钮3 "≡"
  kCloseHolder,         // ui4
  kCloseButton,         // UI钮1 "×"
  kHeaderAnimation,     // tgr
  kOptionsGroup,        // 分组框1
  kListPanel,           // 分组框2
  kListView,            // 超级列表框1
  kNoNetworkBox,        // 选择框6
  kBlockedListButton,   // 按钮5
  kDepListButton,       // 按钮4
  kLayerListButton,     // 按钮3
  kRunBox,              // 选择框5
  kExecuteButton,       // 按钮2
  kResultBox,           // 编辑框2
  kChooseFileButton,    // 按钮1
  kCompatList,          // 组合框
  kCompatLabel,         // 标签3
  kCompatBox,           // 选择框4
  kAdminBox,            // 选择框2
  kNoScalingBox,        // 选择框3
  kDepBox,              // 选择框1
  kPurposeLabel,        // 标签2
  kPathBox,             // 编辑框1
  kPathLabel,           // 标签1
};

// Controls of the donation window.
enum : int {
  kDonationStrip = 3000,  // ui1
  kDonationIcon,          // 图片框1
  kDonationHeading,       // 透明标签1
  kDonationCloseHolder,   // ui4
  kDonationCloseButton,   // UI钮1 "×"
  kDonationBody,          // 外形框1
  kDonationPicture,       // 图片框3
};

// Controls of the help window.
enum : int {
  kHelpStrip = 3100,
  kHelpHeading,
  kHelpCloseHolder,
  kHelpCloseButton,  // "×"
  kHelpBody,
  kHelpText,
};

// Items of the two popup menus.
enum : int {
  kMenuRemovePermission = 2000,  // 删除文件权限
  kMenuDonate,                   // 打赏作者
  kMenuHelp,                     // 寻求帮助
};

}  // namespace pravex::ids
