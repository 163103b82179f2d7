/*
 * Checks compose_drop_report for one file, for several files in drop order, and for no files at
 * all.
 */
#include "intake/drop_report.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(DropReport, OneFileKeepsItsReportUnchanged) {
  const std::string reports[] = {"已赐予该程序以下权限\r\n管理员权限 ", "\r\n 无法读取该快捷方式，未执行任务",
                                 ""};
  for (const std::string& report : reports) {
    EXPECT_EQ(compose_drop_report({{"C:\\a.exe", report}}), report);
  }
}

TEST(DropReport, SeveralFilesKeepEveryReportInDropOrderUnderTheirNames) {
  const std::vector<FileReport> reports = {
      {"C:\\程序\\a.exe", "已赐予该程序以下权限\r\n管理员权限 "},
      {"C:\\??.exe", "\r\n 文件名含有本系统无法表示的字符，未执行任务"},
      {"C:\\b.exe", "已撤销该程序拥有的权限\r\n"},
      {"C:\\c.exe", ""},
  };
  // The "C:\\b.exe" report already ends in CR LF and gets no second one, and "C:\\c.exe" with an
  // empty report leaves just its name line.
  EXPECT_EQ(compose_drop_report(reports),
            "C:\\程序\\a.exe\r\n已赐予该程序以下权限\r\n管理员权限 \r\n"
            "C:\\??.exe\r\n\r\n 文件名含有本系统无法表示的字符，未执行任务\r\n"
            "C:\\b.exe\r\n已撤销该程序拥有的权限\r\n"
            "C:\\c.exe\r\n");
}

TEST(DropReport, NoFilesGiveNoText) { EXPECT_EQ(compose_drop_report({}), ""); }

}  // namespace
}  // namespace pravex
