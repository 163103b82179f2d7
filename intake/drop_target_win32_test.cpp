#include "intake/drop_target_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "intake/file_intake_win32.h"
#include "intake/file_intake_win32_test.h"

namespace pravex {
namespace {

using testing::IntakeFolder;
using testing::make_ansi_hdrop;
using testing::make_hdrop;
using testing::wide;
using testing::FileData;

// A drag source that holds the cursor over one point and lets go of the button as soon as the
// target under it has accepted the drag; it gives up after a while so the test cannot hang.
class DragToPoint final : public IDropSource {
 public:
  explicit DragToPoint(POINT point) : point_(point) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
      *out = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack for the whole DoDragDrop call.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape || ++calls_ > 200) return DRAGDROP_S_CANCEL;
    if (accepted_) return DRAGDROP_S_DROP;
    // The display may be shared with other tests: put the cursor back where this drag goes.
    SetCursorPos(point_.x, point_.y);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    accepted_ = effect != DROPEFFECT_NONE;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

 private:
  POINT point_;
  int calls_ = 0;
  bool accepted_ = false;
};

// What the window would do with a drop: each name through the per-file loop, a taken-in name
// through the "lnk" rule to the path box text, or the refusal and unreadable-shortcut messages.
struct Intake {
  std::vector<std::string> path_texts;
  std::vector<std::string> arguments;  // beside each path text
  std::vector<std::string> messages;
  int drops = 0;

  IntakeCallback callback() {
    return [this](const std::vector<IntakeName>& names) {
      ++drops;
      take_in_files(
          names,
          [this](const std::string& text) {
            const IntakeText taken = intake_text(text);
            if (taken.path) {
              path_texts.push_back(*taken.path);
              arguments.push_back(taken.arguments);
            } else {
              messages.push_back(taken.refusal);
            }
          },
          [this](const std::string& message) { messages.push_back(message); });
    };
  }
};

LRESULT CALLBACK drop_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DROPFILES) {
    const auto* callback = reinterpret_cast<const IntakeCallback*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    handle_drop_files(reinterpret_cast<HDROP>(wparam), *callback);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

struct DropCase {
  const char* what;
  std::vector<std::string> dropped;  // names in the test folder, GBK
  std::vector<std::string> path_texts;
  std::vector<std::string> messages;
};

class Drops : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = drop_window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"PravexDropTest";
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, L"PravexDropTest", L"", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                              nullptr, window_class.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    callback_ = intake_.callback();
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&callback_));

    exe_ = folder_.copy_of_this_program("测试 程序.exe");
    other_exe_ = folder_.copy_of_this_program("第二个.exe");
    with_arguments_ = folder_.shortcut("带参数.lnk", exe_, "-a \"b c\"");
    without_arguments_ = folder_.shortcut("无参数.lnk", exe_, "");
    upper_case_ = folder_.shortcut("大写.LNK", exe_, "-a");
    folder_.file(L"broken.lnk", "not a shell link");
  }
  void TearDown() override {
    revoke_file_drops(window_);
    DestroyWindow(window_);
    OleUninitialize();
  }

  std::vector<DropCase> cases() const {
    return {
        {"one program", {"测试 程序.exe"}, {exe_}, {}},
        {"shortcut with arguments", {"带参数.lnk"}, {exe_}, {}},
        {"shortcut without arguments", {"无参数.lnk"}, {exe_}, {}},
        {"upper-case LNK", {"大写.LNK"}, {upper_case_}, {}},
        {"two files", {"第二个.exe", "带参数.lnk"}, {other_exe_, exe_}, {}},
        {"unreadable shortcut", {"broken.lnk"}, {}, {kUnreadableShortcutText}},
    };
  }

  std::vector<std::wstring> full_names(const std::vector<std::string>& names) const {
    std::vector<std::wstring> full;
    for (const auto& name : names) full.push_back(wide(folder_.path(name)));
    return full;
  }

  // One OLE drop as DoDragDrop performs it: enter, then drop, with the effects the source allows.
  DWORD ole_drop(IDropTarget* target, HGLOBAL drop, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
    const auto data = FileData::make(drop);
    DWORD effect = allowed;
    EXPECT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{150, 150}, &effect), S_OK);
    DWORD dropped = allowed;
    EXPECT_EQ(target->Drop(data.Get(), MK_LBUTTON, POINTL{150, 150}, &dropped), S_OK);
    EXPECT_EQ(dropped, effect);
    EXPECT_EQ(data->references(), 1u) << "the drop target keeps no reference to the data";
    return dropped;
  }

  IDropTarget* registered_target() const {
    return static_cast<IDropTarget*>(GetPropA(window_, "OleDropTargetInterface"));
  }

  IntakeFolder folder_;
  HWND window_ = nullptr;
  Intake intake_;
  IntakeCallback callback_;
  std::string exe_, other_exe_, with_arguments_, without_arguments_, upper_case_;
};

TEST_F(Drops, OleDropTakesEachFileInAlone) {
  ASSERT_TRUE(register_drop_target(window_, callback_));
  IDropTarget* target = registered_target();
  ASSERT_NE(target, nullptr);
  for (const auto& c : cases()) {
    intake_ = Intake{};
    EXPECT_EQ(ole_drop(target, make_hdrop(full_names(c.dropped))), DWORD{DROPEFFECT_COPY}) << c.what;
    EXPECT_EQ(intake_.drops, 1) << c.what;
    EXPECT_EQ(intake_.path_texts, c.path_texts) << c.what;
    EXPECT_EQ(intake_.messages, c.messages) << c.what;
  }
}

TEST_F(Drops, DoDragDropReachesTheRegisteredTarget) {
  ASSERT_TRUE(register_drop_target(window_, callback_));
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  RECT area{};
  GetWindowRect(window_, &area);
  const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  SetCursorPos(middle.x, middle.y);

  const auto data = FileData::make(make_hdrop(full_names({"测试 程序.exe", "带参数.lnk"})));
  DragToPoint source(middle);
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(DoDragDrop(data.Get(), &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(intake_.drops, 1);
  EXPECT_EQ(intake_.path_texts, (std::vector<std::string>{exe_, exe_}));
  EXPECT_EQ(intake_.arguments, (std::vector<std::string>{"", "-a \"b c\""}));
}

TEST_F(Drops, DropFilesMessageTakesEachFileInAlone) {
  ASSERT_TRUE(accept_shell_drops(window_));
  for (const auto& c : cases()) {
    intake_ = Intake{};
    SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(make_hdrop(full_names(c.dropped))), 0);
    EXPECT_EQ(intake_.drops, 1) << c.what;
    EXPECT_EQ(intake_.path_texts, c.path_texts) << c.what;
    EXPECT_EQ(intake_.messages, c.messages) << c.what;
  }
}

TEST_F(Drops, AnsiDropBlockOfAnOlderSourceIsReadToo) {
  SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(make_ansi_hdrop({exe_, with_arguments_})), 0);
  EXPECT_EQ(intake_.path_texts, (std::vector<std::string>{exe_, exe_}));
  EXPECT_EQ(intake_.arguments, (std::vector<std::string>{"", "-a \"b c\""}));
}

TEST_F(Drops, UnrepresentableNameIsRefusedOnBothRoutes) {
  ASSERT_TRUE(register_drop_target(window_, callback_));
  const std::wstring korean = wide(folder_.path("")) + L"\xD55C\xAE00.exe";
  const std::wstring program = wide(exe_);

  ole_drop(registered_target(), make_hdrop({korean, program}));
  EXPECT_EQ(intake_.messages, (std::vector<std::string>{kUnrepresentableNameText}));
  EXPECT_EQ(intake_.path_texts, (std::vector<std::string>{exe_}));

  intake_ = Intake{};
  SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(make_hdrop({korean})), 0);
  EXPECT_EQ(intake_.messages, (std::vector<std::string>{kUnrepresentableNameText}));
  EXPECT_TRUE(intake_.path_texts.empty());
}

// A memory block of this process holding exactly `bytes`, as a crafted WM_DROPFILES would carry.
HGLOBAL global_block(const std::string& bytes) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// A DROPFILES head with the given list offset and wide flag, then `list` as it stands.
std::string crafted_block(DWORD files_offset, bool wide_names, const std::string& list) {
  DROPFILES head{};
  head.pFiles = files_offset;
  head.fWide = wide_names;
  return std::string(reinterpret_cast<const char*>(&head), sizeof head) + list;
}

std::string wide_bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

TEST_F(Drops, CraftedDropBlocksAreNeitherReadNorFreed) {
  ASSERT_TRUE(accept_shell_drops(window_));
  const std::string name = wide_bytes(wide(exe_));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"shorter than a head", std::string(12, '\0')},
      {"list offset past the block", crafted_block(0x10000, true, name + std::string(2, '\0'))},
      {"list offset inside the head", crafted_block(4, true, name + std::string(2, '\0'))},
      {"wide list without the double zero", crafted_block(sizeof(DROPFILES), true, name + "ab")},
      {"narrow list without the double zero", crafted_block(sizeof(DROPFILES), false, "C:\\a.exe")},
      {"1,001 names", crafted_block(sizeof(DROPFILES), false,
                                    [] {
                                      std::string list;
                                      for (int i = 0; i < 1001; ++i) list += std::string("C:\\a.exe") + '\0';
                                      return list + '\0';
                                    }())},
  };
  for (const auto& c : cases) {
    const HGLOBAL block = global_block(c.bytes);
    SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    EXPECT_EQ(intake_.drops, 0) << c.what;
    EXPECT_EQ(GlobalSize(block), c.bytes.size()) << c.what << ": a refused block is not freed";
    EXPECT_TRUE(dropped_files(static_cast<HDROP>(block)).empty()) << c.what;
    GlobalFree(block);
  }
}

TEST_F(Drops, HandlesThatAreNoBlockAreRefusedAndASecondPostOfADropIsIgnored) {
  ASSERT_TRUE(accept_shell_drops(window_));
  void* not_global = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const HGLOBAL drop = make_hdrop({wide(exe_)});
  SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  ASSERT_EQ(intake_.drops, 1);
  EXPECT_EQ(GlobalSize(drop), 0u) << "a sound drop is released";
  for (const WPARAM value : {WPARAM{0}, WPARAM{1}, WPARAM{0x12345678}, WPARAM{0xDEAD0000}, ~WPARAM{0xF},
                             reinterpret_cast<WPARAM>(not_global), reinterpret_cast<WPARAM>(drop)}) {
    SendMessageW(window_, WM_DROPFILES, value, 0);
    EXPECT_EQ(intake_.drops, 1) << std::hex << value;
  }
  VirtualFree(not_global, 0, MEM_RELEASE);
}

TEST_F(Drops, OleDropOfACraftedBlockTakesNothing) {
  const auto target = make_drop_target(callback_);
  const std::string unended = crafted_block(sizeof(DROPFILES), true, wide_bytes(wide(exe_)) + "ab");
  const auto data = FileData::make(global_block(unended));
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(data.Get(), MK_LBUTTON, POINTL{150, 150}, &effect), S_OK);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(intake_.drops, 0);
}

TEST_F(Drops, EffectIsCopyOrLinkNeverMove) {
  const auto target = make_drop_target(callback_);
  const struct {
    DWORD allowed, effect;
    int drops;
  } cases[] = {
      {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY, 1},
      {DROPEFFECT_LINK, DROPEFFECT_LINK, 1},
      {DROPEFFECT_MOVE, DROPEFFECT_NONE, 0},  // a move would make the source delete its file
  };
  for (const auto& c : cases) {
    intake_ = Intake{};
    EXPECT_EQ(ole_drop(target.Get(), make_hdrop({wide(exe_)}), c.allowed), c.effect);
    EXPECT_EQ(intake_.drops, c.drops);
  }
}

TEST_F(Drops, DataWithoutFilesIsRefused) {
  const auto target = make_drop_target(callback_);
  EXPECT_EQ(ole_drop(target.Get(), nullptr), DWORD{DROPEFFECT_NONE});
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(intake_.drops, 0);
}

TEST_F(Drops, NewTargetHasOneReference) {
  const auto target = make_drop_target(callback_);
  target->AddRef();
  EXPECT_EQ(target->Release(), 1u);
}

TEST_F(Drops, RegisteredTargetLivesUntilRevoked) {
  ASSERT_TRUE(register_drop_target(window_, callback_));
  EXPECT_FALSE(register_drop_target(window_, callback_)) << "a second registration is refused";
  revoke_drop_target(window_);
  EXPECT_EQ(registered_target(), nullptr);
  EXPECT_TRUE(register_drop_target(window_, callback_));
}

TEST_F(Drops, OneRouteIsSetUpAsTheIntegrityLevelsAsk) {
  const struct {
    DropRoute route;
    bool ole_target, accepts_files;
  } cases[] = {
      {DropRoute::Ole, true, false},
      {DropRoute::ShellMessages, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ole_target ? "OLE" : "WM_DROPFILES");
    register_file_drops(window_, c.route, callback_);
    const bool accepts_files = GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES;
    EXPECT_EQ(registered_target() != nullptr, c.ole_target);
    EXPECT_EQ(accepts_files, c.accepts_files);
    revoke_file_drops(window_);
    EXPECT_EQ(registered_target(), nullptr);
    EXPECT_FALSE(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  }
}

}  // namespace
}  // namespace pravex
