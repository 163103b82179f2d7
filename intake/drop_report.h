// What the result box says after a drop: the per-file reports of a drop of several files, and the
// line that asks for the execute button when a drop only fills the path box.
#pragma once

#include <string>
#include <vector>

namespace pravex {

// Result box text when a drop came by the shell's message route: any process at the shell's level can
// send that message, so the file only goes into the path box and the user starts the run.
inline constexpr char kPressExecuteText[] = "\r\n 文件已放入路径框，请点击“执行任务”";

// One taken-in file and the result box text its intake left.
struct FileReport {
  std::string name;
  std::string report;
};

// One file: its report unchanged. Several: each file's name on a line of its own, then its report,
// in drop order, every report ending in CR LF before the next name.
std::string compose_drop_report(const std::vector<FileReport>& reports);

}  // namespace pravex
