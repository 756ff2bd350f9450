// ImageFormatTextsTest.cpp: the installation's own translation file against the plug-ins that read
// it: every image format the factory lists shows its name in its filter, and both export dialogs
// have a caption.
#include "ImageFormatCatalogue.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ImageFormat.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

// The device directory: the three formats' rows and the shipped "FileFormatTxt".
bool Start() {
  static bool started = false;
  if (started) return true;
  static zttest::TempDir device("imageformattexts");
  device.Write("Private/GuiCatalogue.xml", kImageFormatCatalogue);
  QFile shipped(QStringLiteral(ZT_FILE_FORMAT_TEXTS));
  if (!shipped.open(QIODevice::ReadOnly)) return false;
  device.Write("Translations/FileFormatTxt_en.xml", shipped.readAll().toStdString());
  if (!QDir::setCurrent(QString::fromStdString(device.Path())) || !GuiTestHost::EnsureApp()) return false;
  CZtTrans::Instance()->SetDirectory(QString::fromStdString(device.Path("Translations")));
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  started = CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml"));
  return started;
}

TEST(ImageFormatTextsTest, EveryListedFormatsFilterLeadsWithItsName) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  QList<IZtPlugin*> listed = CFactory::Instance()->GetPluginsOfType("ImageFileFormat");
  ASSERT_EQ(listed.size(), 3);
  for (IZtPlugin* plugin : listed) {
    SCOPED_TRACE(plugin->GetPluginName().toStdString());
    const QString filter = static_cast<CImageFormatBase*>(plugin)->GetFileFilter();
    // Without its text the filter would be " (*.ext)": the pattern after a lone space.
    const qsizetype pattern = filter.indexOf(QLatin1String(" ("));
    ASSERT_GT(pattern, 0) << filter.toStdString();
    EXPECT_FALSE(filter.left(pattern).trimmed().isEmpty()) << filter.toStdString();
  }
  CFactory::Instance()->ReleasePluginList(listed);
}

TEST(ImageFormatTextsTest, BothExportDialogsHaveACaptionAndTheVideoFormatsTheirNames) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  const struct {
    const char* section;
    const char* key;
  } kTexts[] = {{"General", "SELECT_IMAGE_EXPORT_FILE"},
                {"General", "SELECT_EXPORT_FILE"},
                {"Varno", "FILTER_NAME"},
                {"Varno", "FILTER_NAME1"},
                {"AVI", "FILTER_NAME"}};
  for (const auto& t : kTexts) {
    SCOPED_TRACE(std::string(t.section) + "/" + t.key);
    QString text;
    EXPECT_TRUE(CZtTrans::Instance()->GetResourceText(QString::fromLatin1(t.section),
                                                      QString::fromLatin1(t.key), QStringLiteral("text"),
                                                      &text, QStringLiteral("FileFormatTxt")));
    EXPECT_FALSE(text.trimmed().isEmpty());
  }
}

}  // namespace
