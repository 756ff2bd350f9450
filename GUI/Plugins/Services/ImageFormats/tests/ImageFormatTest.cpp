// ImageFormatTest.cpp: the BMP, JPEG and PNG format plug-ins through the factory: their names,
// filters and extensions, their exporters' files read back, and their lifetimes.
#include "ImageFormatCatalogue.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ImageFormat.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// The device directory: the three formats' rows, and a translation of the JPEG filter name only.
bool Start() {
  static bool started = false;
  // The flag is set from the result of the last step below, so a failed start is tried again by
  // the next test, while a successful one runs once per process.
  if (started) return true;
  // Static because the current directory and the translation directory point into it for as long
  // as any test runs.
  static zttest::TempDir device("imageformats");
  device.Write("Private/GuiCatalogue.xml", kImageFormatCatalogue);
  device.Write("Translations/FileFormatTxt_en.xml",
               "<?xml version=\"1.0\"?>\n<FileFormatTxt>\n <Jpeg>\n  <FILTER_NAME text=\"JPEG image\"/>\n"
               " </Jpeg>\n</FileFormatTxt>\n");
  // The working directory has to change before the factory starts, since the catalogue is given to
  // it as a relative path.
  if (!QDir::setCurrent(QString::fromStdString(device.Path())) || !GuiTestHost::EnsureApp()) return false;
  CZtTrans::Instance()->SetDirectory(QString::fromStdString(device.Path("Translations")));
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  started = CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml"));
  return started;
}

// Every plug-in of the type is a format plug-in: a static conversion.
CImageFormatBase* Format(const char* name) {
  // The cast keeps a null pointer null, so callers can test the result. They give their reference
  // back with Release(-1).
  return static_cast<CImageFormatBase*>(CFactory::Instance()->GetPlugin(name));
}

// The expected values for one format. The last two fields name the same format as its readers
// report it: Qt's reader in lower case, ffprobe by codec, which for JPEG is "mjpeg".
struct Member {
  const char* name;
  const char* filter;
  const char* ext;
  const char* exporter;
  const char* qtFormat;
  const char* probeCodec;
};
const Member kMembers[] = {
    // Without a translation the filter is a space and the pattern.
    {"ImageFormatBmp", " (*.bmp)", "bmp", "ImageExportBmp", "bmp", "bmp"},
    {"ImageFormatJpeg", "JPEG image (*.jpg,*.jpeg)", "jpg", "ImageExportJpeg", "jpeg", "mjpeg"},
    {"ImageFormatPng", " (*.png)", "png", "ImageExportPng", "png", "png"},
};

// Checks the texts and capabilities of each format against the table; the count of 3 matches the
// rows of the catalogue written by Start.
TEST(ImageFormatTest, EachMemberNamesItsFilterAndExtension) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  QList<IZtPlugin*> listed = CFactory::Instance()->GetPluginsOfType("ImageFileFormat");
  ASSERT_EQ(listed.size(), 3);
  CFactory::Instance()->ReleasePluginList(listed);
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    CImageFormatBase* format = Format(m.name);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetPluginType(), QStringLiteral("ImageFileFormat"));
    EXPECT_EQ(format->GetFileFilter(), QString::fromLatin1(m.filter));
    // The second call returns the stored filter; building it again by appending would show up here
    // as a doubled text.
    EXPECT_EQ(format->GetFileFilter(), QString::fromLatin1(m.filter)) << "built once, then the same";
    EXPECT_EQ(format->GetFileExt(), QString::fromLatin1(m.ext));
    EXPECT_NE(format->CanExport(), 0);
    EXPECT_EQ(format->CanImport(), 0);
    EXPECT_EQ(format->GetImporter(), nullptr);
    format->Release(-1);
  }
}

// Writes one 96x64 still per format, then reads the file back to check its real encoding and size.
TEST(ImageFormatTest, ExportersWriteFilesThatReadBackToTheImagesSize) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  zttest::TempDir out("imageformat-out");
  QImage image(96, 64, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    CImageFormatBase* format = Format(m.name);
    ASSERT_NE(format, nullptr);
    CImageExport* exporter = format->GetExporter();
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->GetPluginName(), QString::fromLatin1(m.exporter));
    EXPECT_EQ(exporter->GetMaxBaseFileNameSize(), 255u);
    const QString path = QString::fromStdString(out.Path(std::string("still.") + m.ext));
    EXPECT_EQ(exporter->ExportImage(path, nullptr), -1);
    EXPECT_FALSE(QFile::exists(path)) << "a null image writes nothing";
    // The directory "missing" is never made, so the file can't be opened. The lack of an extension
    // plays no part, because the exporter passes its format to Qt explicitly.
    EXPECT_EQ(exporter->ExportImage(QString::fromStdString(out.Path("missing/still")), &image), -1);
    ASSERT_EQ(exporter->ExportImage(path, &image), 1);
    // StopExport takes the mutex that ExportImage holds while writing; the write has returned by
    // now, so this doesn't wait.
    EXPECT_EQ(exporter->StopExport(), 1);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(m.qtFormat));
    EXPECT_EQ(reader.size(), image.size());
    // An independent check of the file, made only when the build supplies a path to ffprobe.
    if (std::string(ZT_IMAGE_FFPROBE).empty() == false) {
      QProcess probe;
      probe.start(QStringLiteral(ZT_IMAGE_FFPROBE),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), path});
      ASSERT_TRUE(probe.waitForFinished(10000));
      // For the PNG row the line is "png,96,64"; trimming removes the newline ffprobe ends it
      // with.
      EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(),
                QStringLiteral("%1,96,64").arg(QString::fromLatin1(m.probeCodec)));
    }
    // GetExporter creates a new object on each call, so the exporter needs its own Release besides
    // that of the format.
    exporter->Release(-1);
    format->Release(-1);
  }
}

TEST(ImageFormatTest, ObjectsAreSeparateAndAWidgetParentKeepsOneAlive) {
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  CImageFormatBase* first = Format("ImageFormatPng");
  CImageFormatBase* second = Format("ImageFormatPng");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetLibraryKeyName(), second->GetLibraryKeyName());
  second->Release(-1);

  // With a widget parent the count reaches 0 and the object stays.
  QWidget parent;
  first->SetWidgetParent(&parent);
  EXPECT_EQ(first->Release(-1), 0);
  // This call reaches the object after its count fell to 0, which is valid only because the parent
  // kept it alive.
  EXPECT_EQ(first->GetFileExt(), QStringLiteral("png"));
  first->SetWidgetParent(nullptr);
  // With the parent cleared, the count goes from 0 to 1 and back to 0, so that this last Release
  // deletes the object.
  first->AddRef(1);
  first->Release(-1);
}

}  // namespace
