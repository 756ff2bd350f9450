// ImageExportServiceTest.cpp: the image export service: snapshot names in the user's directory,
// the save dialog, the length limit, the bounded uniqueness, the containment of a base name in the
// directory, the defaults of its preferences file and the format combo boxes.
#include "VSrvExportImagePlugin.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/Preferences.h"
#include "ZtTesting/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

zttest::TempDir& Device() {
  static zttest::TempDir dir("imageexport");
  return dir;
}

class ImageExportServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool started = [] {
      Device().Write(
          "Private/GuiCatalogue.xml",
          "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
          " <Plugin name=\"ImageFormatBmp\" type=\"ImageFileFormat\" library=\"libBmpImageFormat.so\"/>\n"
          " <Plugin name=\"ImageFormatJpeg\" type=\"ImageFileFormat\" library=\"libJpegImageFormat.so\"/>\n"
          " <Plugin name=\"ImageFormatPng\" type=\"ImageFileFormat\" library=\"libPngImageFormat.so\"/>\n"
          " <Plugin name=\"XMLParser\" type=\"Utility\" library=\"libXMLParser.so\"/>\n"
          // Of the formats' type, but no format: the service leaves it out.
          " <Plugin name=\"ImageFormatForeign\" type=\"ImageFileFormat\" "
          "library=\"libImageExportNotAFormat.so\"/>\n"
          "</GuiCatalogue>\n");
      return QDir::setCurrent(QString::fromStdString(Device().Path())) && GuiTestHost::EnsureApp() &&
             CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml"));
    }();
    ASSERT_TRUE(started) << GuiTestHost::SkipReason().toStdString();
    QFile::remove(QString::fromLatin1(CVSrvExportImageService::m_strVSrvExportImagePluginXML));
    m_images = std::make_unique<zttest::TempDir>("images");
    m_dir = CFileDialogHelper::FormatAsDirectoryName(QString::fromStdString(m_images->Path("img")));
    Prefs()->SetImageExportDirectory(m_dir);
    Prefs()->SetImageExportFormat(QStringLiteral("ImageFormatJpeg"));
    m_image = QImage(80, 60, QImage::Format_RGB32);
    m_image.fill(Qt::darkMagenta);
    CVSrvExportImageService::SetSaveDialog(
        [this](QWidget*, const QString&, const QString& start, const QString& filter, QString* selected) {
          m_dialogs << start + QStringLiteral(" | ") + filter + QStringLiteral(" | ") + *selected;
          if (m_dialogAnswer.isEmpty()) return QString();
          if (!m_dialogFilter.isEmpty()) *selected = m_dialogFilter;
          return m_dialogAnswer;
        });
  }
  void TearDown() override {
    CVSrvExportImageService::SetSaveDialog({});
    Fresh();
  }
  static CPreferences* Prefs() { return CDataStore::Instance()->GetPreferences(); }
  // A new instance, which reads the preferences file again.
  static CVSrvExportImageService* Fresh() {
    CVSrvExportImageService* service = CVSrvExportImageService::Instance();
    service->Release(service->RefCnt() > 0 ? -service->RefCnt() : 0);
    return CVSrvExportImageService::Instance();
  }
  E_RESULT Snapshot(QString* name, const QString* plugin = nullptr, RK_BOOL date = 1, RK_BOOL overwrite = 0) {
    QString pluginName = plugin != nullptr ? *plugin : QString();
    return Service()->ExportImage(name, &m_image, plugin != nullptr ? &pluginName : nullptr, 1, date,
                                  overwrite);
  }
  static CVSrvExportImageService* Service() { return CVSrvExportImageService::Instance(); }
  static QSize SizeOf(const QString& path) { return QImageReader(path).size(); }

  std::unique_ptr<zttest::TempDir> m_images;
  QString m_dir;
  QImage m_image;
  QStringList m_dialogs;
  QString m_dialogAnswer;
  QString m_dialogFilter;
};

TEST_F(ImageExportServiceTest, SnapshotsAreDateNamedInTheUsersDirectoryThenNumbered) {
  const struct {
    const char* format;
    const char* ext;
  } kFormats[] = {{"ImageFormatJpeg", "jpg"}, {"ImageFormatBmp", "bmp"}, {"ImageFormatPng", "png"}};
  for (const auto& f : kFormats) {
    SCOPED_TRACE(f.format);
    Prefs()->SetImageExportFormat(QString::fromLatin1(f.format));
    QString first = QStringLiteral("Cam3");
    ASSERT_EQ(Snapshot(&first), 1);
    const QRegularExpression named(QRegularExpression::escape(m_dir) +
                                   QStringLiteral("Cam3_\\d{4}-\\d\\d-\\d\\d_\\d{4}\\.") +
                                   QLatin1String(f.ext));
    EXPECT_TRUE(named.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(SizeOf(first), m_image.size());
    QString second = QStringLiteral("Cam3");
    ASSERT_EQ(Snapshot(&second), 1);
    // Within the same minute the second one is numbered; the first stays as it was.
    if (second.left(second.size() - 4 - 2) == first.left(first.size() - 4)) {
      EXPECT_EQ(second, first.left(first.size() - 4) + QStringLiteral("_1.") + QLatin1String(f.ext));
    }
    EXPECT_EQ(SizeOf(second), m_image.size());
  }
  EXPECT_TRUE(m_dialogs.isEmpty()) << "a matching format and a name decide without a dialog";

  // Overwriting allowed: the same name is written again.
  QString plain = QStringLiteral("over");
  ASSERT_EQ(Snapshot(&plain, nullptr, 0, 0), 1);
  QString again = QStringLiteral("over");
  ASSERT_EQ(Snapshot(&again, nullptr, 0, 1), 1);
  EXPECT_EQ(again, plain);
}

TEST_F(ImageExportServiceTest, TheDialogAsksWhenNoNameOrFormatDecides) {
  // An empty name with a matching format: the dialog starts in the user's directory.
  QString empty;
  EXPECT_EQ(Snapshot(&empty), -1) << "cancelled";
  EXPECT_TRUE(empty.isEmpty()) << "a cancel leaves the name alone";
  ASSERT_EQ(m_dialogs.size(), 1);
  EXPECT_TRUE(m_dialogs[0].startsWith(m_dir + QStringLiteral(" | "))) << m_dialogs[0].toStdString();

  // A format no plug-in bears: the first plug-in's filter is preselected; the answer is written in
  // the format of the filter chosen.
  m_dialogs.clear();
  m_dialogAnswer = m_dir + QStringLiteral("chosen.png");
  m_dialogFilter = QStringLiteral(" (*.png)");
  QString name = QStringLiteral("Cam3");
  const QString unknown = QStringLiteral("ImageFormatTiff");
  ASSERT_EQ(Snapshot(&name, &unknown, 0), 1);
  ASSERT_EQ(m_dialogs.size(), 1);
  EXPECT_TRUE(m_dialogs[0].endsWith(QStringLiteral(" | ") + QStringLiteral(" (*.bmp)")))
      << m_dialogs[0].toStdString();
  EXPECT_EQ(name, m_dir + QStringLiteral("chosen.png"));
  EXPECT_EQ(QImageReader(name).format(), QByteArray("png"));

  // An export reaching the service from the dialog's event loop is refused, not waited for.
  E_RESULT inner = 0;
  CVSrvExportImageService::SetSaveDialog(
      [&](QWidget*, const QString&, const QString&, const QString&, QString*) {
        QString nested = QStringLiteral("nested");
        inner = Snapshot(&nested);
        return QString();
      });
  QString outer;
  EXPECT_EQ(Snapshot(&outer), -1);
  EXPECT_EQ(inner, -1);
}

TEST_F(ImageExportServiceTest, TheLengthLimitCountsTheDirectoryAndStripsAListedExtension) {
  // A directory of 200 characters, made of short parts.
  QString dir = m_dir;
  while (dir.size() <= 180) dir += QStringLiteral("abcdefghi/");
  dir += QString(200 - dir.size() - 1, QLatin1Char('x')) + QLatin1Char('/');
  ASSERT_EQ(dir.size(), 200);
  ASSERT_TRUE(QDir().mkpath(dir));
  const QString png = QStringLiteral("ImageFormatPng");
  // 350 = directory + base + 16 (date suffix) + 4 (".png"): bases of 129, 130 and 131 characters.
  const struct {
    int base;
    int length;
  } kCases[] = {{129, 349}, {130, 350}, {131, 350}, {400, 350}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.base);
    QString name = dir + QString(c.base, QLatin1Char('n'));
    Prefs()->SetImageExportDirectory(QString());
    ASSERT_EQ(Service()->ExportImage(&name, &m_image, const_cast<QString*>(&png), 0, 1, 1), 1);
    EXPECT_EQ(name.size(), c.length);
    EXPECT_TRUE(name.endsWith(QLatin1String(".png")));
  }
  // A name already ending in the filter's extension keeps one.
  Prefs()->SetImageExportDirectory(m_dir);
  QString shot = QStringLiteral("shot.png");
  ASSERT_EQ(Snapshot(&shot, &png), 1);
  EXPECT_EQ(shot.count(QStringLiteral(".png")), 1) << shot.toStdString();
  EXPECT_TRUE(shot.startsWith(m_dir + QStringLiteral("shot_")));
}

TEST_F(ImageExportServiceTest, UniquenessStopsAt9999AndNamesStayInTheDirectory) {
  const QString png = QStringLiteral("ImageFormatPng");
  QDir().mkpath(m_dir);
  const auto touch = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
  };
  ASSERT_TRUE(touch(m_dir + QStringLiteral("full.png")));
  for (int i = 1; i <= 9998; ++i) ASSERT_TRUE(touch(m_dir + QStringLiteral("full_%1.png").arg(i)));
  QString name = QStringLiteral("full");
  ASSERT_EQ(Snapshot(&name, &png, 0), 1);
  EXPECT_EQ(name, m_dir + QStringLiteral("full_9999.png"));
  name = QStringLiteral("full");
  EXPECT_EQ(Snapshot(&name, &png, 0), -1) << "every number is taken";

  // A camera name cannot lead the file out of the user's directory.
  QString escape = QStringLiteral("../../escape");
  ASSERT_EQ(Snapshot(&escape, &png, 0), 1);
  EXPECT_EQ(escape, m_dir + QStringLiteral(".._.._escape.png"));
  EXPECT_TRUE(QFile::exists(escape));
}

TEST_F(ImageExportServiceTest, DefaultsComeFromThePreferencesFile) {
  // Without a preferences file a directory that can be made is tested and removed again.
  const QString probe = QString::fromStdString(m_images->Path("probe"));
  CVSrvExportImageService* service = Fresh();
  EXPECT_EQ(service->ValidateDefaultExportDir(probe), probe);
  EXPECT_FALSE(QFileInfo::exists(probe));
  EXPECT_FALSE(service->PrefsLoaded());
  EXPECT_EQ(service->ValidateDefaultExportFormat(QStringLiteral("ImageFormatPng")),
            QStringLiteral("ImageFormatPng"));
  EXPECT_EQ(service->ValidateDefaultExportFormat(QStringLiteral("imageformatpng")), QString());

  // With one: the first listed plug-in that exists is the default format; a directory is kept.
  Device().Write(
      CVSrvExportImageService::m_strVSrvExportImagePluginXML,
      "<?xml version=\"1.0\"?>\n<Prefs>\n <ImageExportOrder>\n  <Plugin name=\"ImageFormatGif\"/>\n"
      "  <Plugin name=\"ImageFormatPng\"/>\n  <Plugin name=\"ImageFormatBmp\"/>\n </ImageExportOrder>\n"
      "</Prefs>\n");
  service = Fresh();
  EXPECT_EQ(service->GetDefaultExportFormat(), QStringLiteral("ImageFormatPng"));
  EXPECT_TRUE(service->PrefsLoaded());
  EXPECT_EQ(service->ValidateDefaultExportFormat(QStringLiteral("ImageFormatGif")),
            QStringLiteral("ImageFormatPng"));
  EXPECT_EQ(service->ValidateDefaultExportDir(probe), probe);
  EXPECT_TRUE(QFileInfo(probe).isDir());
}

TEST_F(ImageExportServiceTest, ComboBoxesShowTheFiltersAndNameTheirFormat) {
  QComboBox box;
  Service()->InitComboBox(&box);
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(2), QStringLiteral(" (*.png)"));
  box.setCurrentIndex(1);
  EXPECT_EQ(Service()->GetComboBoxSelectedFormat(&box), QStringLiteral("ImageFormatJpeg"));
  QString png = QStringLiteral("ImageFormatPng");
  Service()->SetComboBoxSelectedFormat(&box, &png);
  EXPECT_EQ(box.currentIndex(), 2);

  // A read-only box without the filter: the current item's text becomes it.
  QComboBox other;
  other.addItem(QStringLiteral("something else"));
  Service()->SetComboBoxSelectedFormat(&other, &png);
  EXPECT_EQ(other.itemText(0), QStringLiteral(" (*.png)"));
  other.setItemText(0, QStringLiteral("no filter"));
  EXPECT_EQ(Service()->GetComboBoxSelectedFormat(&other), QString());
}

// A plug-in listed under the formats' type that is not a format is given back and left out of the
// lists: the dialog and the boxes show the three formats only, and a snapshot still saves.
TEST_F(ImageExportServiceTest, APlugInListedAsAFormatThatIsNotOneIsLeftOut) {
  QList<IZtPlugin*> listed = CFactory::Instance()->GetPluginsOfType("ImageFileFormat");
  const qsizetype count = listed.size();
  CFactory::Instance()->ReleasePluginList(listed);
  ASSERT_EQ(count, 4);
  QComboBox box;
  Service()->InitComboBox(&box);
  EXPECT_EQ(box.count(), 3);
  QString name = QStringLiteral("foreign");
  QString png = QStringLiteral("ImageFormatPng");
  EXPECT_EQ(Snapshot(&name, &png, 0), 1);
  EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
}

}  // namespace
