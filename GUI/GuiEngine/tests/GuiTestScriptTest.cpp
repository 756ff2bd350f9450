// GuiTestScriptTest.cpp: the test script is read only from an owner-only regular file of bounded size.
#include "System/GuiTestScript.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CGuiTestScriptTest, OnlyOwnerOnlyFilesAreRead) {
  zttest::TempDir dir;
  const QByteArray text = "# fixture\ncredential alice 4711 17 de\n\nthrow-on-create AVPlayer\n";
  const struct {
    const char* what;
    mode_t mode;
    qint64 size;  // padded with a comment line to this size; 0: the text alone
    bool accepted;
  } kCases[] = {
      {"owner read-write", 0600, 0, true},
      {"owner read only", 0400, 0, true},
      {"group readable", 0640, 0, false},
      {"others readable", 0604, 0, false},
      {"group writable", 0620, 0, false},
      {"exactly 64 KiB", 0600, 64 * 1024, true},
      {"one byte over 64 KiB", 0600, 64 * 1024 + 1, false},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Path("script" + std::to_string(n++));
    QByteArray bytes = text;
    if (c.size > 0) bytes += "#" + QByteArray(int(c.size - bytes.size() - 1), 'x');
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    QList<QStringList> lines;
    EXPECT_EQ(CGuiTestScript::Read(QString::fromStdString(path), &lines), c.accepted);
    if (c.accepted) {
      ASSERT_GE(lines.size(), 2);
      EXPECT_EQ(lines[0], (QStringList{QStringLiteral("credential"), QStringLiteral("alice"),
                                       QStringLiteral("4711"), QStringLiteral("17"), QStringLiteral("de")}));
    } else {
      EXPECT_TRUE(lines.isEmpty());
    }
  }

  // A symbolic link to an accepted script, a directory and a missing file are refused.
  const std::string link = dir.Path("link");
  ASSERT_EQ(symlink(dir.Path("script0").c_str(), link.c_str()), 0);
  QList<QStringList> lines;
  EXPECT_FALSE(CGuiTestScript::Read(QString::fromStdString(link), &lines));
  EXPECT_FALSE(CGuiTestScript::Read(QString::fromStdString(dir.Path()), &lines));
  EXPECT_FALSE(CGuiTestScript::Read(QString::fromStdString(dir.Path("missing")), &lines));
}

}  // namespace
