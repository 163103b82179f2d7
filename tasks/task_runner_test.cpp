/*
 * Drives run_tasks through two fakes: FakeWindow answers from fields the test sets and keeps the
 * result box, and FakeOperations records every call and appends "layers", "network" or "elevated"
 * to one shared order log. FakeOperations::during_apply runs a test's own code inside
 * apply_layers, while the run still holds its TaskScope and after the result box was cleared.
 * Tests use that hook to re-enter run_tasks, change the path box or queue actions mid-run. Table
 * tests build fresh fakes for each case so that recorded calls never carry over.
 */
#include "tasks/task_runner.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <vector>

namespace pravex {
namespace {

// Copies of the runner's report headings; expected reports are built by appending phrases to them.
const std::string kGranted = "已赐予该程序以下权限\r\n";
const std::string kRevoked = "已撤销该程序拥有的权限\r\n";
// Has spaces and non-ASCII text, so the tests also check that the path reaches the layers, the
// start and the network step unchanged.
const std::string kPath = "C:\\Program Files\\演示\\demo.exe";

class FakeWindow : public TaskWindow {
 public:
  std::string path = kPath;
  std::string arguments;
  std::map<OptionBox, bool> boxes;
  int selection = -1;
  std::string list_text;
  // Not empty at first, so a test can see that the runner's first set_result wiped it.
  std::string result = "start-up text";
  // Counts set and append alike, so a refused re-entered run can be shown to have touched the
  // result box not once.
  int result_writes = 0;

  std::string path_text() override { return path; }
  // operator[] reads false for a box never ticked (and inserts it), so only the boxes a test sets
  // are on.
  bool ticked(OptionBox box) override { return boxes[box]; }
  int compat_selection() override { return selection; }
  std::string compat_text() override { return list_text; }
  std::string run_arguments() override { return arguments; }
  void set_result(const std::string& text) override {
    result = text;
    ++result_writes;
  }
  void append_result(const std::string& text) override {
    result += text;
    ++result_writes;
  }
  void tick(std::initializer_list<OptionBox> ticked) {
    for (OptionBox box : ticked) boxes[box] = true;
  }
};

struct LayerCall {
  std::string path;
  bool dep, admin, no_scaling;
  int compat_index;
};

class FakeOperations : public TaskOperations {
 public:
  std::vector<LayerCall> layer_calls;
  std::vector<std::string> elevated;
  std::vector<std::string> elevated_parameters;
  std::vector<bool> network_steps;
  std::vector<std::string> network_paths;
  // One log shared by the three recording operations; comparing it checks the sequence of steps
  // rather than only that they happened.
  std::vector<std::string> order;
  LayerFailures failures;
  std::function<void()> during_apply;
  std::string network_text;  // what the network step writes, when anything
  // Where a DEP exclusion works, so that the reports above carry no note.
  DepPolicy policy = DepPolicy::OptOut;
  ImageKind kind = ImageKind::Image32;
  // One entry per header read, so a test can check that the image is read only when DEP is ticked.
  std::vector<std::string> images_read;

  LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling,
                             int compat_index) override {
    layer_calls.push_back({path, dep, admin, no_scaling, compat_index});
    order.push_back("layers");
    if (during_apply) during_apply();
    return failures;
  }
  DepPolicy dep_policy() override { return policy; }
  ImageKind image_kind(const std::string& path) override {
    images_read.push_back(path);
    return kind;
  }
  bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) override {
    // The runner always starts by path, so any other value fails the test.
    EXPECT_TRUE(use_path);
    elevated.push_back(path);
    elevated_parameters.push_back(parameters);
    order.push_back("elevated");
    return false;  // a refused prompt changes nothing in the report
  }
  void network_step_and_refresh(TaskWindow& window, const std::string& path, bool no_network) override {
    network_steps.push_back(no_network);
    network_paths.push_back(path);
    order.push_back("network");
    // Replaces the whole report with set_result, so a non-empty network_text is all the result box
    // shows afterwards.
    if (!network_text.empty()) window.set_result(network_text);
  }
};

class TaskRunnerTest : public testing::Test {
 protected:
  FakeWindow window;
  FakeOperations ops;
};

TEST_F(TaskRunnerTest, PlaceholderAsksForAFileAndDoesNothingElse) {
  window.path = "将文件拖入此处或点…导入文件";
  window.tick({OptionBox::Dep, OptionBox::Compat, OptionBox::Run, OptionBox::NoNetwork});
  run_tasks(window, ops);
  EXPECT_EQ(window.result, "\r\n 请先添加要执行的文件");
  EXPECT_TRUE(ops.order.empty());
}

TEST_F(TaskRunnerTest, EmptyOrBlankPathIsRefusedAndNothingIsWrittenOrStarted) {
  // Each of the three paths is expected to count as blank and to stop the run before any
  // operation.
  for (const char* path : {"", "  ", "\xA1\xA1"}) {
    FakeWindow empty;
    FakeOperations none;
    empty.path = path;
    empty.tick({OptionBox::Dep, OptionBox::Admin, OptionBox::Compat, OptionBox::Run, OptionBox::NoNetwork});
    run_tasks(empty, none);
    EXPECT_EQ(empty.result, "\r\n 文件路径为空，未执行任务");
    // An empty order log means no layers were written, no network step ran and nothing was
    // started.
    EXPECT_TRUE(none.order.empty()) << path;
  }
}

struct ReportCase {
  const char* name;
  std::vector<OptionBox> ticked;
  int selection;
  std::string list_text;
  int compat_index;    // passed to apply_layers
  std::string report;  // the result box at the end
  bool started;        // run_elevated called
};

TEST_F(TaskRunnerTest, ReportOfEveryChoice) {
  using B = OptionBox;
  // Worked values: with Compat ticked the index is the selection plus one (6 gives 7, 4 gives 5, 0
  // gives 1); without Compat it is 0 whatever is selected. "only no network" grants with no
  // phrases, because "禁止连网" alone keeps the run out of the revoke. "only run" revokes and starts
  // nothing, since the plain branch returns false there.
  const ReportCase cases[] = {
      {"nothing ticked", {}, 3, "Windows XP（Service Pack 3）", 0, kRevoked, false},
      {"only run", {B::Run}, 3, "", 0, kRevoked, false},
      {"only no network", {B::NoNetwork}, -1, "", 0, kGranted, false},
      {"no network and run", {B::NoNetwork, B::Run}, -1, "", 0, kGranted, true},
      {"dep", {B::Dep}, 6, "Windows 7", 0, kGranted + "DEP数据保护 ", false},
      {"dep admin no-scaling run",
       {B::Dep, B::Admin, B::NoScaling, B::Run},
       0,
       "",
       0,
       kGranted + "DEP数据保护 管理员权限 高DPI禁止缩放 ",
       true},
      {"compat only", {B::Compat}, 6, "Windows 7", 7, kGranted + "兼容模式 Windows 7", false},
      {"compat with nothing selected", {B::Compat}, -1, "", 0, kGranted + "兼容模式 ", false},
      {"everything",
       {B::Dep, B::Admin, B::NoScaling, B::Compat, B::Run, B::NoNetwork},
       4,
       "Windows XP（Service Pack 3）",
       5,
       kGranted + "DEP数据保护 管理员权限 高DPI禁止缩放 兼容模式 Windows XP（Service Pack 3）",
       true},
      {"compat and admin",
       {B::Admin, B::Compat},
       0,
       "Windows 95",
       1,
       kGranted + "管理员权限 兼容模式 Windows 95",
       false},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    FakeOperations o;
    for (OptionBox box : c.ticked) w.boxes[box] = true;
    w.selection = c.selection;
    w.list_text = c.list_text;
    run_tasks(w, o);
    EXPECT_EQ(w.result, c.report) << c.name;
    // apply_layers runs exactly once in every case, revokes included, because it both stores and
    // removes.
    ASSERT_EQ(o.layer_calls.size(), 1u) << c.name;
    const LayerCall& call = o.layer_calls[0];
    EXPECT_EQ(call.path, kPath) << c.name;
    EXPECT_EQ(call.dep, w.boxes[B::Dep]) << c.name;
    EXPECT_EQ(call.admin, w.boxes[B::Admin]) << c.name;
    EXPECT_EQ(call.no_scaling, w.boxes[B::NoScaling]) << c.name;
    EXPECT_EQ(call.compat_index, c.compat_index) << c.name;
    EXPECT_EQ(o.elevated, c.started ? std::vector<std::string>{kPath} : std::vector<std::string>{}) << c.name;
    // The network step runs once in every case and carries the "禁止连网" box as it stood.
    EXPECT_EQ(o.network_steps, std::vector<bool>{w.boxes[B::NoNetwork]}) << c.name;
  }
}

// The program starts only after its block: until then it would have the network.
TEST_F(TaskRunnerTest, StepsRunInOrderLayersThenNetworkThenStart) {
  using B = OptionBox;
  // The last case revokes, so the branch answers false: the network step still ends the run, but
  // nothing is started.
  const struct {
    const char* name;
    std::vector<OptionBox> ticked;
    std::vector<std::string> order;
  } cases[] = {
      {"compat branch", {B::Compat, B::Run, B::NoNetwork}, {"layers", "network", "elevated"}},
      {"plain branch", {B::Dep, B::Run, B::NoNetwork}, {"layers", "network", "elevated"}},
      {"only run and no network", {B::Run, B::NoNetwork}, {"layers", "network", "elevated"}},
      {"run without no network", {B::Admin, B::Run}, {"layers", "network", "elevated"}},
      {"only run: nothing to start for", {B::Run}, {"layers", "network"}},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    FakeOperations o;
    for (OptionBox box : c.ticked) w.boxes[box] = true;
    // Selection 0 gives the compatibility branch index 1; the order of the steps does not depend
    // on it.
    w.selection = 0;
    run_tasks(w, o);
    EXPECT_EQ(o.order, c.order) << c.name;
  }
}

// A block that failed is shown, and the program is started all the same, as asked.
TEST_F(TaskRunnerTest, FailedBlockIsReportedAndTheProgramStillStarts) {
  window.tick({OptionBox::Run, OptionBox::NoNetwork});
  ops.network_text = "未能禁止此程序连接网络，防火墙未接受规则\r\n";
  run_tasks(window, ops);
  // Only the network text is left, because the fake's set_result replaced the report that came
  // before it.
  EXPECT_EQ(window.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n");
  EXPECT_EQ(ops.elevated, std::vector<std::string>{kPath});
  EXPECT_EQ(ops.order, (std::vector<std::string>{"layers", "network", "elevated"}));
}

TEST_F(TaskRunnerTest, RevokeMessageIsNeverShownInTheCompatibilityBranch) {
  window.tick({OptionBox::Compat});
  window.selection = 8;  // no entry of the list: the layer string is empty
  window.list_text = "Windows 8";
  run_tasks(window, ops);
  EXPECT_EQ(window.result, kGranted + "兼容模式 Windows 8");
  // A selection past the list gives index 0, yet the compatibility branch still reports a grant
  // rather than a revoke.
  EXPECT_EQ(ops.layer_calls.at(0).compat_index, 0);
}

// The selection comes from a control; one past the list, up to the top of the int range, must
// neither overflow when one is added nor name a mode.
TEST_F(TaskRunnerTest, SelectionsNoEntryHasGiveIndexZero) {
  // Adding one before the range check would overflow INT_MAX; compat_index_of checks the range
  // first, so 8 and above give 0 while 7 gives 8.
  const struct {
    int selection;
    int compat_index;
  } cases[] = {
      {INT_MIN, 0}, {-2, 0}, {-1, 0}, {0, 1}, {7, 8}, {8, 0}, {1000, 0}, {INT_MAX - 1, 0}, {INT_MAX, 0},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    FakeOperations o;
    w.tick({OptionBox::Compat});
    w.selection = c.selection;
    run_tasks(w, o);
    ASSERT_EQ(o.layer_calls.size(), 1u) << c.selection;
    EXPECT_EQ(o.layer_calls[0].compat_index, c.compat_index) << c.selection;
  }
}

TEST_F(TaskRunnerTest, StartUpTextIsClearedFirst) {
  // The layers are written before the report is: by then the old text must already be gone.
  std::vector<std::string> results_while_writing;
  // Records the result box at the moment the layers are written.
  ops.during_apply = [&] { results_while_writing.push_back(window.result); };
  window.tick({OptionBox::Dep});
  run_tasks(window, ops);
  // Exactly one empty string: run_tasks cleared the start-up text with set_result("") before it
  // called apply_layers.
  EXPECT_EQ(results_while_writing, std::vector<std::string>{""});
  EXPECT_EQ(window.result, kGranted + "DEP数据保护 ");
}

// One run with these boxes ticked and "Windows 7" chosen in the compatibility list.
void run_with_windows7(FakeWindow& w, FakeOperations& o, const std::vector<OptionBox>& ticked) {
  for (OptionBox box : ticked) w.boxes[box] = true;
  // Selection 6 gives compat_index 7 when Compat is ticked.
  w.selection = 6;
  w.list_text = "Windows 7";
  run_tasks(w, o);
}

struct FailureCase {
  const char* name;
  std::vector<OptionBox> ticked;
  LayerFailures failures;
  std::string report;
};

TEST_F(TaskRunnerTest, EntriesTheRegistryRefusedAreReported) {
  using B = OptionBox;
  using F = EntryFailure;
  // With nothing ticked, "revoke refused" shows only the failure lines, because the plain branch
  // replaces the whole report when anything failed. With "禁止连网" ticked, "no network, removal
  // refused" is a grant: the heading, no phrases, then the failure lines after "\r\n".
  const FailureCase cases[] = {
      {"dep not stored",
       {B::Dep},
       {F::NotStored, F::None},
       kGranted + "DEP数据保护 \r\n未能写入DEP数据保护设置\r\n"},
      {"both not stored",
       {B::Dep, B::Admin, B::Compat},
       {F::NotStored, F::NotStored},
       kGranted +
           "DEP数据保护 管理员权限 兼容模式 Windows 7\r\n未能写入DEP数据保护设置\r\n未能写入兼容层设置\r\n"},
      {"user entry not removed while granting dep",
       {B::Dep},
       {F::None, F::NotRemoved},
       kGranted + "DEP数据保护 \r\n未能删除兼容层设置\r\n"},
      // Nothing ticked: a failed removal must not be reported as a revoke.
      {"revoke refused",
       {},
       {F::NotRemoved, F::NotRemoved},
       "未能删除DEP数据保护设置\r\n未能删除兼容层设置\r\n"},
      {"revoke half refused", {B::Run}, {F::None, F::NotRemoved}, "未能删除兼容层设置\r\n"},
      {"no network, removal refused",
       {B::NoNetwork},
       {F::NotRemoved, F::None},
       kGranted + "\r\n未能删除DEP数据保护设置\r\n"},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    FakeOperations o;
    o.failures = c.failures;
    run_with_windows7(w, o, c.ticked);
    EXPECT_EQ(w.result, c.report) << c.name;
  }
}

struct DepNoteCase {
  const char* name;
  std::vector<OptionBox> ticked;
  DepPolicy policy;
  ImageKind kind;
  LayerFailures failures;
  std::string report;
};

// A granted exclusion that cannot work says so after the report, before what the registry refused.
TEST_F(TaskRunnerTest, ExclusionThatCannotWorkIsNamedAfterTheReport) {
  using B = OptionBox;
  using F = EntryFailure;
  const std::string opt_in = "注意：系统数据保护策略为 OptIn，此排除不会生效\r\n";
  const std::string sixty_four = "注意：64位程序始终启用数据保护，此排除不会生效\r\n";
  // Expected layout: the note follows the phrases after "\r\n" and comes before any failure line.
  // "not granted" carries no note, even under OptIn with a 64-bit image, because DEP is not
  // ticked.
  const DepNoteCase cases[] = {
      {"opt-in, NX image",
       {B::Dep},
       DepPolicy::OptIn,
       ImageKind::Image32NxCompatible,
       {},
       kGranted + "DEP数据保护 \r\n" + opt_in},
      {"64-bit under opt-out",
       {B::Dep, B::Admin},
       DepPolicy::OptOut,
       ImageKind::Image64,
       {},
       kGranted + "DEP数据保护 管理员权限 \r\n" + sixty_four},
      {"with a mode",
       {B::Dep, B::Compat},
       DepPolicy::OptIn,
       ImageKind::Image64,
       {},
       kGranted + "DEP数据保护 兼容模式 Windows 7\r\n" + sixty_four},
      {"then a refusal",
       {B::Dep},
       DepPolicy::OptIn,
       ImageKind::NotAnImage,
       {F::NotStored, F::None},
       kGranted + "DEP数据保护 \r\n" + opt_in + "未能写入DEP数据保护设置\r\n"},
      {"not granted", {B::Admin}, DepPolicy::OptIn, ImageKind::Image64, {}, kGranted + "管理员权限 "},
      {"works", {B::Dep}, DepPolicy::OptOut, ImageKind::Image32, {}, kGranted + "DEP数据保护 "},
  };
  for (const auto& c : cases) {
    FakeWindow w;
    FakeOperations o;
    o.policy = c.policy;
    o.kind = c.kind;
    o.failures = c.failures;
    run_with_windows7(w, o, c.ticked);
    EXPECT_EQ(w.result, c.report) << c.name;
    // The header is read exactly once when DEP is ticked and never otherwise.
    EXPECT_EQ(o.images_read.size(), w.boxes[B::Dep] ? 1u : 0u) << c.name;
  }
}

TEST_F(TaskRunnerTest, FailedWriteStillStartsTheProgramWhenAsked) {
  window.tick({OptionBox::Dep, OptionBox::Run});
  ops.failures.dep_entry = EntryFailure::NotStored;
  run_tasks(window, ops);
  // A refused entry is only reported; the start still follows, as asked.
  EXPECT_EQ(ops.elevated, std::vector<std::string>{kPath});
}

// A shortcut's arguments go to the start only: the entries name the program alone.
TEST_F(TaskRunnerTest, ArgumentsGoToTheStartAloneAndNoneWhenThereAreNone) {
  // Runs once with no arguments and once with quoted, non-ASCII ones; run_elevated receives them
  // as given.
  for (const std::string& arguments : {std::string(), std::string("-profile \"演示 一\" --x")}) {
    FakeWindow w;
    FakeOperations o;
    w.arguments = arguments;
    w.tick({OptionBox::Admin, OptionBox::Run});
    run_tasks(w, o);
    ASSERT_EQ(o.layer_calls.size(), 1u);
    EXPECT_EQ(o.layer_calls[0].path, kPath);
    EXPECT_EQ(o.elevated, std::vector<std::string>{kPath});
    EXPECT_EQ(o.elevated_parameters, std::vector<std::string>{arguments});
    // The network step, like the layers, gets the bare path without the arguments.
    EXPECT_EQ(o.network_paths, std::vector<std::string>{kPath});
  }
}

TEST_F(TaskRunnerTest, PathIsPassedByteForByte) {
  // Leading and trailing spaces and non-ASCII bytes: the runner uses trimming only for the blank
  // check and passes this text on unchanged.
  window.path = " C:\\My Tools\\\xB2\xE2\xCA\xD4 \\a.exe ";
  window.tick({OptionBox::Admin, OptionBox::Run});
  run_tasks(window, ops);
  EXPECT_EQ(ops.layer_calls.at(0).path, window.path);
  EXPECT_EQ(ops.elevated, std::vector<std::string>{window.path});
}

TEST_F(TaskRunnerTest, RunStartedWhileOneIsUnderWayDoesNothing) {
  window.tick({OptionBox::Dep, OptionBox::Run});
  FakeWindow second_window;
  second_window.tick({OptionBox::Admin});
  FakeOperations second_ops;
  // Re-enters run_tasks from inside the first run's apply_layers, as a message pump could.
  ops.during_apply = [&] {
    EXPECT_TRUE(task_running());
    run_tasks(second_window, second_ops);
  };
  EXPECT_FALSE(task_running());
  run_tasks(window, ops);
  EXPECT_FALSE(task_running());
  EXPECT_TRUE(second_ops.order.empty());
  // Zero writes: the refused run returns before it even clears the result box.
  EXPECT_EQ(second_window.result_writes, 0);
  EXPECT_EQ(window.result, kGranted + "DEP数据保护 ");
  // Once the first run is over, the next one runs.
  run_tasks(second_window, second_ops);
  EXPECT_EQ(second_window.result, kGranted + "管理员权限 ");
}

// A file taken in while the run waits for a command rewrites the path box; the network step must
// still block the program this run was started for.
TEST_F(TaskRunnerTest, NetworkStepGetsThePathTheRunRead) {
  window.tick({OptionBox::NoNetwork});
  // Rewrites the path box mid-run; the runner read the path once at the start and keeps using that
  // copy.
  ops.during_apply = [&] { window.path = "C:\\Other\\dropped meanwhile.exe"; };
  run_tasks(window, ops);
  EXPECT_EQ(ops.network_paths, std::vector<std::string>{kPath});
}

TEST_F(TaskRunnerTest, ActionsWaitForTheRunningTaskAndRunInOrder) {
  std::vector<std::string> done;
  when_no_task_runs([&] { done.push_back("idle"); });
  // No task runs, so the action is called at once instead of queued.
  EXPECT_EQ(done, std::vector<std::string>{"idle"});
  window.tick({OptionBox::Dep});
  ops.during_apply = [&] {
    // Queued while the run holds its scope; the scope's destructor calls both, in the order given,
    // after "run".
    when_no_task_runs([&] {
      EXPECT_FALSE(task_running());
      done.push_back("first");
    });
    when_no_task_runs([&] { done.push_back("second"); });
    done.push_back("run");
  };
  run_tasks(window, ops);
  EXPECT_EQ(done, (std::vector<std::string>{"idle", "run", "first", "second"}));
}

TEST_F(TaskRunnerTest, ActionThatStartsATaskHoldsOffTheNextOnes) {
  std::vector<std::string> done;
  {
    // Holds the flag so that both actions below are queued rather than called.
    const TaskScope running;
    when_no_task_runs([&] {
      // The outer destructor calls this first, and this action starts its own scope. Its new
      // action goes behind "second" in the queue, and its own destructor then calls "second" and
      // then the new action.
      const TaskScope own;
      EXPECT_TRUE(own.started());
      when_no_task_runs([&] { done.push_back("queued by the first"); });
      done.push_back("first");
    });
    when_no_task_runs([&] { done.push_back("second"); });
  }
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "queued by the first"}));
  EXPECT_FALSE(task_running());
}

TEST_F(TaskRunnerTest, TaskScopeHoldsOffRunsUntilItEnds) {
  {
    const TaskScope unblocking;
    ASSERT_TRUE(unblocking.started());
    // Not started, so its destructor leaves the flag alone and the outer scope still holds it.
    const TaskScope nested;
    EXPECT_FALSE(nested.started());
    // Refused while the other scope holds the flag, so no operation is recorded.
    run_tasks(window, ops);
    EXPECT_TRUE(ops.order.empty());
  }
  EXPECT_FALSE(task_running());
  run_tasks(window, ops);
  EXPECT_EQ(ops.layer_calls.size(), 1u);
}

TEST_F(TaskRunnerTest, SecondRunWithTheSameBoxesDoesTheSame) {
  window.tick({OptionBox::Dep, OptionBox::Compat});
  window.selection = 1;
  window.list_text = "Windows 98";
  run_tasks(window, ops);
  const std::string first = window.result;
  // Same boxes again: the first set_result replaces the earlier report instead of appending to it,
  // so the text comes out identical.
  run_tasks(window, ops);
  EXPECT_EQ(window.result, first);
  ASSERT_EQ(ops.layer_calls.size(), 2u);
  EXPECT_EQ(ops.layer_calls[1].compat_index, ops.layer_calls[0].compat_index);
}

}  // namespace
}  // namespace pravex
