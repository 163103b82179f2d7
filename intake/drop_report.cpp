/*
 * Joins the result box texts of one drop, and passes a single file's report through untouched.
 */
#include "intake/drop_report.h"

namespace pravex {

namespace {

bool ends_in_line_break(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

}  // namespace

std::string compose_drop_report(const std::vector<FileReport>& reports) {
  if (reports.size() == 1) return reports.front().report;
  std::string text;
  for (const FileReport& file : reports) {
    text += file.name;
    text += "\r\n";
    text += file.report;
    // An empty report leaves the text ending in its name's CR LF, so none is added.
    if (!ends_in_line_break(text)) text += "\r\n";
  }
  return text;
}

}  // namespace pravex
