// FileDialogHelperTest.cpp: path and filter texts, one table per operation.
#include "System/FileDialogHelper.h"

#include <gtest/gtest.h>

namespace {

using Op = QString (*)(const QString&);

// The functions under test share one signature, so a single loop can run them through a plain
// function pointer. The odd rows fix the edges: "/home/op//" shrinks to one trailing slash, yet an
// empty path stays empty instead of turning into the root "/". A leading dot does not start an
// extension, so "/a/.profile" keeps ".profile" as its name without extension and has an empty
// extension.
TEST(CFileDialogHelperTest, PathTexts) {
  const struct {
    // Only labels the row in the failure trace; the call itself goes through fn.
    const char* op;
    Op fn;
    const char* in;
    const char* out;
  } kCases[] = {
      {"dir", &CFileDialogHelper::FormatAsDirectoryName, "/home/op", "/home/op/"},
      {"dir", &CFileDialogHelper::FormatAsDirectoryName, "/home/op/", "/home/op/"},
      {"dir", &CFileDialogHelper::FormatAsDirectoryName, "/home/op//", "/home/op/"},
      {"dir", &CFileDialogHelper::FormatAsDirectoryName, "/", "/"},
      {"dir", &CFileDialogHelper::FormatAsDirectoryName, "", ""},
      {"base", &CFileDialogHelper::GetBaseFileName, "/a/b/list.csv", "list.csv"},
      {"base", &CFileDialogHelper::GetBaseFileName, "list.csv", "list.csv"},
      {"base", &CFileDialogHelper::GetBaseFileName, "/a/b/", ""},
      {"noext", &CFileDialogHelper::GetBaseFileNameNoExt, "/a/b/list.tar.gz", "list.tar"},
      {"noext", &CFileDialogHelper::GetBaseFileNameNoExt, "/a/.profile", ".profile"},
      {"noext", &CFileDialogHelper::GetBaseFileNameNoExt, "/a.b/list", "list"},
      {"basedir", &CFileDialogHelper::GetBaseDirectory, "/a/b/list.csv", "/a/b/"},
      {"basedir", &CFileDialogHelper::GetBaseDirectory, "list.csv", ""},
      {"basedir", &CFileDialogHelper::GetBaseDirectory, "/list.csv", "/"},
      {"ext", &CFileDialogHelper::GetFileExtension, "/a/b/list.CSV", "CSV"},
      {"ext", &CFileDialogHelper::GetFileExtension, "/a.b/list", ""},
      {"ext", &CFileDialogHelper::GetFileExtension, "/a/.profile", ""},
      {"ext", &CFileDialogHelper::GetFileExtension, "/a/list.", ""},
      {"filter", &CFileDialogHelper::GetFirstFilterExtension, "CSV files (*.csv *.txt)", "csv"},
      {"filter", &CFileDialogHelper::GetFirstFilterExtension, "*.csv", "csv"},
      {"filter", &CFileDialogHelper::GetFirstFilterExtension, "All files (*)", ""},
      // The JPEG filter joins its patterns with a comma.
      {"filter", &CFileDialogHelper::GetFirstFilterExtension, "JPEG (*.jpg,*.jpeg)", "jpg"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.in);
    EXPECT_EQ(c.fn(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
  }
}

// Each row puts the same file and filter through two functions. A foreign extension is kept and
// the filter's first one appended: "report.xml" with "(*.csv *.txt)" becomes "report.xml.csv". A
// match ignores case and leaves the name's own spelling, so "report.CSV" is unchanged. "All files
// (*)" offers no extension, so "report" stays bare.
TEST(CFileDialogHelperTest, FilterExtensions) {
  const struct {
    const char* file;
    const char* filter;
    const char* applied;
    bool inFilter;  // of the file's own extension
  } kCases[] = {
      {"report", "*.csv", "report.csv", false},
      {"report.csv", "*.csv", "report.csv", true},
      {"report.CSV", "CSV files (*.csv)", "report.CSV", true},
      {"report.txt", "CSV files (*.csv *.txt)", "report.txt", true},
      {"report", "All files (*)", "report", false},
      {"report.xml", "CSV files (*.csv *.txt)", "report.xml.csv", false},
      {"shot.jpeg", " (*.jpg,*.jpeg)", "shot.jpeg", true},
      {"shot.png", " (*.jpg,*.jpeg)", "shot.png.jpg", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.filter);
    const QString file = QString::fromLatin1(c.file);
    const QString filter = QString::fromLatin1(c.filter);
    EXPECT_EQ(CFileDialogHelper::ApplyFilterExtension(file, filter), QString::fromLatin1(c.applied));
    // The extension comes from the name before anything was appended. "report" with "*.csv"
    // therefore gives false, although the applied name is "report.csv".
    EXPECT_EQ(CFileDialogHelper::FileExtensionInFilter(CFileDialogHelper::GetFileExtension(file), filter),
              c.inFilter);
  }
}

}  // namespace
