// The main window as data: one row per control, in the order and with the values of the layout.
// Stacking follows the rows: within one parent an earlier row lies above a later one.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>

#include "app/control_ids.h"
#include "tasks/task_runner.h"  // kPathPlaceholder, which the runner tests for

namespace pravex {

enum class Kind {
  Shape,        // filled rectangle that holds other controls
  Picture,      // picture box drawn from a picture the program holds
  OwnerButton,  // owner-drawn push button
  CheckBox,     // real check box, drawn flat through custom draw
  GroupBox,
  Label,
  Edit,
  DropDown,     // drop-down list (combo box)
  ListView,     // report-style list view
  SpriteCanvas,
  TransparentLabel,  // label whose text lies straight on its parent's surface
};

constexpr COLORREF kNoColour = CLR_INVALID;
constexpr COLORREF kStripColour = RGB(40, 48, 62);
constexpr COLORREF kBodyColour = RGB(236, 236, 236);

struct ControlRow {
  const char* name;
  Kind kind;
  const char* parent;  // nullptr: the window itself
  int x, y, w, h;
  const char* caption;
  DWORD style;  // styles beyond those the kind implies
  bool shown;
  bool focus;  // takes part in keyboard focus (tab stop)
  const char* tip;
  int id;
  COLORREF fill;  // shape fill, or the background of a text control
  COLORREF ink;   // text colour
  DWORD ex_style = 0;  // borders
};

// Row lookup by control id across every window's table; null for an id no table has.
const ControlRow* layout_row(int id);

constexpr int kMainWidth = 482;
constexpr int kMainDesignHeight = 448;
constexpr int kMainCollapsedHeight = 295;
constexpr int kMainExpandedHeight = 423;
constexpr int kBodyCollapsedHeight = 256;
constexpr int kBodyExpandedHeight = 384;
constexpr int kMainDesignX = 50;
constexpr int kMainDesignY = 50;
constexpr const char* kMainTitle = "Pravex工具";

// clang-format off
inline constexpr std::array kMainControls = {
  // The window's own children.
  ControlRow{"ui1", Kind::Shape, nullptr, 0, 0, 482, 40, "", 0, true, false, nullptr, ids::kTitleStrip, kStripColour, kNoColour},
  ControlRow{"外形框1", Kind::Shape, nullptr, 0, 39, 482, 384, "", 0, true, false, nullptr, ids::kBodyFrame, kBodyColour, kNoColour},
  // Title strip.
  ControlRow{"图片框1", Kind::Picture, "ui1", 2, 4, 38, 30, "", 0, true, false, nullptr, ids::kWindowIcon, kStripColour, kNoColour},
  ControlRow{"图片框2", Kind::Picture, "ui1", 40, 8, 232, 24, "", 0, true, false, nullptr, ids::kTitlePicture, kStripColour, kNoColour},
  ControlRow{"ui2", Kind::Shape, "ui1", 378, 4, 32, 32, "", 0, true, false, nullptr, ids::kHideHolder, kStripColour, kNoColour},
  ControlRow{"UI钮5", Kind::OwnerButton, "ui2", 8, 10, 20, 20, "-", 0, true, true, "最小化", ids::kHideButton, kStripColour, RGB(220, 224, 232)},
  ControlRow{"ui3", Kind::Shape, "ui1", 412, 4, 32, 32, "", 0, true, false, nullptr, ids::kMenuHolder, kStripColour, kNoColour},
  ControlRow{"UI钮3", Kind::OwnerButton, "ui3", 8, 8, 16, 16, "≡", 0, true, true, "菜单", ids::kMenuButton, kStripColour, RGB(220, 224, 232)},
  ControlRow{"ui4", Kind::Shape, "ui1", 446, 4, 32, 32, "", 0, true, false, nullptr, ids::kCloseHolder, kStripColour, kNoColour},
  ControlRow{"UI钮1", Kind::OwnerButton, "ui4", 8, 8, 20, 20, "×", 0, true, true, "关闭", ids::kCloseButton, kStripColour, RGB(220, 224, 232)},
  // Body frame.
  ControlRow{"tgr", Kind::SpriteCanvas, "外形框1", 8, 8, 466, 72, "", 0, true, true, nullptr, ids::kHeaderAnimation, kBodyColour, kNoColour},
  ControlRow{"分组框1", Kind::GroupBox, "外形框1", 8, 80, 466, 168, "文件处理", 0, true, false, nullptr, ids::kOptionsGroup, kBodyColour, RGB(64, 72, 88)},
  ControlRow{"分组框2", Kind::GroupBox, "外形框1", 8, 248, 466, 128, "权限管理-右键列表操作", 0, false, false, nullptr, ids::kListPanel, kBodyColour, RGB(64, 72, 88)},
  // List panel.
  ControlRow{"超级列表框1", Kind::ListView, "分组框2", 8, 16, 450, 104, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_OWNERDATA, true, true, nullptr, ids::kListView, kNoColour, kNoColour},
  // Options group, in stacking order.
  ControlRow{"选择框6", Kind::CheckBox, "分组框1", 304, 40, 80, 20, "禁止连网", 0, true, true, nullptr, ids::kNoNetworkBox, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"按钮5", Kind::OwnerButton, "分组框1", 196, 140, 128, 20, "查询被禁网的程序列表", 0, true, true, "程序禁网权限管理", ids::kBlockedListButton, RGB(128, 160, 128), RGB(255, 255, 255)},
  ControlRow{"按钮4", Kind::OwnerButton, "分组框1", 64, 140, 128, 20, "查询DEP数据保护列表", 0, true, true, "数据保护权限管理", ids::kDepListButton, RGB(128, 160, 128), RGB(255, 255, 255)},
  ControlRow{"按钮3", Kind::OwnerButton, "分组框1", 328, 140, 128, 20, "查询文件兼容权限列表", 0, true, true, "文件特殊权限管理", ids::kLayerListButton, RGB(128, 160, 128), RGB(255, 255, 255)},
  ControlRow{"选择框5", Kind::CheckBox, "分组框1", 384, 40, 80, 20, "运行程序", 0, true, true, nullptr, ids::kRunBox, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"按钮2", Kind::OwnerButton, "分组框1", 384, 64, 72, 20, "执行任务", 0, true, true, "执行以上任务", ids::kExecuteButton, RGB(128, 128, 255), RGB(255, 255, 255)},
  ControlRow{"编辑框2", Kind::Edit, "分组框1", 64, 88, 392, 46, "", ES_MULTILINE | ES_READONLY | ES_CENTER, true, true, nullptr, ids::kResultBox, kBodyColour, RGB(128, 128, 255), WS_EX_CLIENTEDGE},
  ControlRow{"按钮1", Kind::OwnerButton, "分组框1", 430, 18, 24, 16, "…", 0, true, true, "导入文件", ids::kChooseFileButton, RGB(128, 160, 128), RGB(255, 255, 255)},
  ControlRow{"组合框", Kind::DropDown, "分组框1", 144, 64, 232, 20, "", 0, true, true, nullptr, ids::kCompatList, kNoColour, kNoColour},
  ControlRow{"标签3", Kind::Label, "分组框1", 8, 64, 56, 20, "兼容选项:", 0, true, false, nullptr, ids::kCompatLabel, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"选择框4", Kind::CheckBox, "分组框1", 64, 64, 80, 20, "兼容模式", 0, true, true, nullptr, ids::kCompatBox, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"选择框2", Kind::CheckBox, "分组框1", 144, 40, 80, 20, "管理权限", 0, true, true, nullptr, ids::kAdminBox, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"选择框3", Kind::CheckBox, "分组框1", 224, 40, 80, 20, "禁止缩放", 0, true, true, nullptr, ids::kNoScalingBox, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"选择框1", Kind::CheckBox, "分组框1", 64, 40, 80, 20, "数据保护", 0, true, true, nullptr, ids::kDepBox, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"标签2", Kind::Label, "分组框1", 8, 40, 56, 20, "执行目的:", 0, true, false, nullptr, ids::kPurposeLabel, kBodyColour, RGB(48, 48, 48)},
  ControlRow{"编辑框1", Kind::Edit, "分组框1", 64, 16, 392, 20, kPathPlaceholder, ES_READONLY | ES_AUTOHSCROLL | ES_LEFT, true, true, nullptr, ids::kPathBox, kBodyColour, RGB(128, 160, 128), WS_EX_STATICEDGE},
  ControlRow{"标签1", Kind::Label, "分组框1", 8, 16, 56, 20, "文件路径:", 0, true, false, nullptr, ids::kPathLabel, kBodyColour, RGB(48, 48, 48)},
};
// clang-format on

// The compatibility list's entries, in order; index i selects compatibility mode i + 1.
inline constexpr std::array<const char*, 8> kCompatEntries = {
    "Windows 95", "Windows 98", "Windows 2000", "Windows XP（Service Pack 2）", "Windows XP（Service Pack 3）",
    "Windows Vista", "Windows 7", "Windows 8"};

struct ListColumn {
  const char* caption;
  int width;
};
inline constexpr std::array kListViewColumns = {ListColumn{"文件名称", 120}, ListColumn{"文件路径", 310}, ListColumn{"文件权限", 0}};

}  // namespace pravex

namespace pravex {

// The donation window as data, built by the same code as the main window.
constexpr int kDonationWidth = 224;
constexpr int kDonationHeight = 264;
constexpr int kDonationDesignX = 50;
constexpr int kDonationDesignY = 50;

// clang-format off
inline constexpr std::array kDonationControls = {
  ControlRow{"ui1", Kind::Shape, nullptr, 0, 0, 224, 40, "", 0, true, false, nullptr, ids::kDonationStrip, kStripColour, kNoColour},
  ControlRow{"图片框1", Kind::Picture, "ui1", 2, 4, 38, 30, "", 0, true, false, nullptr, ids::kDonationIcon, kStripColour, kNoColour},
  ControlRow{"透明标签1", Kind::TransparentLabel, "ui1", 48, 8, 128, 24, "微信扫一扫支持作者", 0, true, false, nullptr, ids::kDonationHeading, kStripColour, RGB(220, 224, 232)},
  ControlRow{"ui4", Kind::Shape, "ui1", 188, 4, 32, 32, "", 0, true, false, nullptr, ids::kDonationCloseHolder, kStripColour, kNoColour},
  ControlRow{"UI钮1", Kind::OwnerButton, "ui4", 8, 8, 20, 20, "×", 0, true, true, "关闭", ids::kDonationCloseButton, kStripColour, RGB(220, 224, 232)},
  ControlRow{"外形框1", Kind::Shape, nullptr, 0, 40, 224, 224, "", 0, true, false, nullptr, ids::kDonationBody, kBodyColour, kNoColour},
  ControlRow{"图片框3", Kind::Picture, "外形框1", 8, 6, 208, 208, "", 0, true, false, nullptr, ids::kDonationPicture, kBodyColour, kNoColour},
};
// clang-format on

// The help window of our own, shown by "寻求帮助" when no help address was built in.
constexpr int kHelpWidth = 360;
constexpr int kHelpHeight = 300;

inline constexpr const char* kHelpTextContent =
    "怎样使用\r\n"
    "把一个程序(或它的快捷方式)拖到窗口上,或点\"…\"选择它;工具立即按勾选的权限处理它,"
    "结果写在下方的文字框里。\r\n\r\n"
    "各项权限\r\n"
    "数据保护:把程序排除在数据执行保护(DEP)之外。\r\n"
    "管理权限:程序总以管理员身份运行。\r\n"
    "禁止缩放:高分辨率屏幕上系统不缩放程序的窗口。\r\n"
    "兼容模式:程序在所选的 Windows 版本的兼容模式下运行。\r\n"
    "运行程序:处理完后立即以管理员身份启动程序。\r\n"
    "禁止连网:用 Windows 防火墙禁止程序向外连网。\r\n\r\n"
    "怎样取消权限\r\n"
    "点下方的三个查询按钮之一打开列表,在列表中右键点程序,选\"删除文件权限\"。";

// clang-format off
inline constexpr std::array kHelpControls = {
  ControlRow{"ui1", Kind::Shape, nullptr, 0, 0, 360, 40, "", 0, true, false, nullptr, ids::kHelpStrip, kStripColour, kNoColour},
  ControlRow{"标题", Kind::TransparentLabel, "ui1", 12, 8, 200, 24, "Pravex工具 使用帮助", 0, true, false, nullptr, ids::kHelpHeading, kStripColour, RGB(220, 224, 232)},
  ControlRow{"ui4", Kind::Shape, "ui1", 324, 4, 32, 32, "", 0, true, false, nullptr, ids::kHelpCloseHolder, kStripColour, kNoColour},
  ControlRow{"UI钮1", Kind::OwnerButton, "ui4", 8, 8, 20, 20, "×", 0, true, true, "关闭", ids::kHelpCloseButton, kStripColour, RGB(220, 224, 232)},
  ControlRow{"外形框1", Kind::Shape, nullptr, 0, 40, 360, 260, "", 0, true, false, nullptr, ids::kHelpBody, kBodyColour, kNoColour},
  ControlRow{"说明", Kind::Edit, "外形框1", 8, 8, 344, 244, kHelpTextContent, ES_MULTILINE | ES_READONLY | WS_VSCROLL, true, true, nullptr, ids::kHelpText, kBodyColour, RGB(48, 48, 48), WS_EX_CLIENTEDGE},
};
// clang-format on

}  // namespace pravex
