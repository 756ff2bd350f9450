// SrvVideoExportServiceTest.cpp: the plug-in got by name from a device directory of the case's own:
// per-request instances, its preferences, validations and combo boxes, and the start and stop of
// exports around the exporter SDK object it is handed.
#include "CustomEvents.h"
#include "GuiTesting/GuiTestHost.h"
#include "MediaExporter/OstrelExporter.h"
#include "System/ConsoleServices.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/TempDir.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts the export updates posted to it.
class Receiver : public QObject {
 public:
  // Runs when posted events are delivered, not when they are sent, so a case must call
  // RunPostedEvents before it looks at types. The event number is tested before the cast, because
  // other custom events are not of this class.
  void customEvent(QEvent* e) override {
    if (static_cast<int>(e->type()) == ZtGuiEvent::kExportUpdate)
      types << static_cast<CExportUpdateEvent*>(e)->m_type;
  }
  QList<int> types;
};

// A recorded camera stream: its session (camera and recorder) and an MPEG-4 quality.
CZtAutoRef<StreamParameters> Recorded() {
  // NOLINTBEGIN(cppcoreguidelines-owning-memory): the references are handed on
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  auto* session = new StreamSession();
  auto* quality = new VideoQuality();
  // NOLINTEND(cppcoreguidelines-owning-memory)
  session->SetSourceURI("uuid:cam", "sid:video");
  // The output is the recorder and the source the camera, with the same stream name on both.
  session->SetOutputURI("uuid:nvr", "sid:video");
  params->SetStreamSession(session);
  // The local reference ends once the parameters have the session; the quality is handled the same
  // way below.
  session->Release(-1);
  // Must match the table's MPEG-4 text to the letter, or the stream would get codec 0 instead of
  // 13.
  quality->SetMediaFormat("Mpeg-4");
  params->SetVideoQuality(quality);
  quality->Release(-1);
  // Start and end are 59.75 seconds apart; the fraction is present in one of the two only, so both
  // ways of writing a time occur.
  params->SetStartTime("2026-12-19T10:00:00.250");
  params->SetEndTime("2026-12-19T10:01:00");
  return params;
}

// Gives each case an empty temporary directory as its working directory, so that the relative
// paths in preferences and export names end up there, and loads the plug-in from a device
// directory given by absolute or build-time path.
class SrvVideoExportServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    m_cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_VIDEO_EXPORT_DEVICE_DIR "/Private/GuiCatalogue.xml")));
  }
  // The preferences, the factory and the working directory belong to the whole process, so each is
  // put back. Events still waiting are delivered here and not in the next case, and the directory
  // is left before m_dir is destroyed.
  void TearDown() override {
    CDataStore::Instance()->GetPreferences()->SetExportDirectory(QString());
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    QDir::setCurrent(m_cwd);
  }
  // Gives null if the factory supplies no plug-in. Whoever calls this holds a reference and must
  // end it with Release(-1).
  static CSrvVideoExport* Service() {
    CSrvVideoExport* service = nullptr;
    CFactory::Instance()->GetPlugin("SrvVideoExport", &service);
    return service;
  }
  // Replaces the whole file. A service reads it once, so a case that wants these values must write
  // them before its instance first loads.
  void Prefs(const std::string& body) {
    m_dir.Write("Packages/ViewServices/SrvVideoExport.xml",
                "<?xml version=\"1.0\"?><SrvVideoExport>" + body + "</SrvVideoExport>");
  }
  QString Path(const char* relative) const { return QString::fromStdString(m_dir.Path(relative)); }

  zttest::TempDir m_dir{"zt-video-export"};
  QString m_cwd;
};

TEST_F(SrvVideoExportServiceTest, EveryRequestGetsItsOwnInstance) {
  CSrvVideoExport* first = Service();
  CSrvVideoExport* second = Service();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both references are held at the same time, so the addresses can differ only if there really
  // are two objects. Each needs its own Release.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetPluginName(), QStringLiteral("SrvVideoExport"));
  EXPECT_EQ(first->GetPluginType(), QStringLiteral("Service"));
  EXPECT_FALSE(first->IsConverting());
  first->Release(-1);
  second->Release(-1);
}

// Each row gets a new instance, because an instance keeps what it loaded first. The second row
// shows that the order of the plug-ins does not choose the default: it starts with AVI, yet the
// result is the first row of the format table. The third shows that the default itself is not
// checked against the table.
TEST_F(SrvVideoExportServiceTest, PreferencesGiveTheDefaultsOnceLoaded) {
  const struct {
    const char* why;
    const char* body;
    const char* format;
    const char* dir;
  } kCases[] = {
      {"both defaults", R"(<ExportDefaultFormat name="FileFormatAVI"/><ExportDefaultDir name="exports"/>)",
       "FileFormatAVI", "exports"},
      {"an order without a default format",
       R"(<ExportOrder><Plugin name="FileFormatAVI"/><Plugin name="FileFormatVarnoNoPlayer"/></ExportOrder>)",
       "FileFormatVarno", ""},
      {"an unknown default is kept as it stands", R"(<ExportDefaultFormat name="Bogus"/>)", "Bogus", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Prefs(c.body);
    CSrvVideoExport* service = Service();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetDefaultExportFormat(), QLatin1String(c.format));
    EXPECT_EQ(service->GetDefaultExportDir(), QLatin1String(c.dir));
    // Loaded, an unknown format becomes the default; a known one stays.
    EXPECT_EQ(service->ValidateDefaultExportFormat(QStringLiteral("fileformatavi")), QLatin1String(c.format));
    EXPECT_EQ(service->ValidateDefaultExportFormat(QStringLiteral("FileFormatVarnoNoPlayer")),
              QStringLiteral("FileFormatVarnoNoPlayer"));
    // Read once: a changed file is not read again.
    Prefs(R"(<ExportDefaultFormat name="FileFormatVarnoNoPlayer"/>)");
    // The new file names a valid format, so a second reading would show here as a different
    // result.
    EXPECT_EQ(service->GetDefaultExportFormat(), QLatin1String(c.format));
    service->Release(-1);
  }
  // Once loaded the default directory is made when nothing else is usable.
  Prefs(R"(<ExportDefaultDir name="made"/>)");
  CSrvVideoExport* service = Service();
  // An empty name falls back to the preference, and the directory is created in the working
  // directory.
  EXPECT_EQ(service->ValidateDefaultExportDir(QString()), QStringLiteral("made"));
  EXPECT_TRUE(QFileInfo(Path("made")).isDir());
  // With preferences loaded, a directory that was asked for and made stays; without them it is
  // removed again, as the next case shows.
  EXPECT_EQ(service->ValidateDefaultExportDir(QStringLiteral("kept")), QStringLiteral("kept"));
  EXPECT_TRUE(QFileInfo(Path("kept")).isDir());
  // Missing parents are not created, so this path is unusable and the default, which exists by
  // now, is returned.
  EXPECT_EQ(service->ValidateDefaultExportDir(QStringLiteral("no/such/parent")), QStringLiteral("made"));
  service->Release(-1);
}

TEST_F(SrvVideoExportServiceTest, WithoutPreferencesNothingFallsBackOrStaysMade) {
  CSrvVideoExport* service = Service();
  ASSERT_NE(service, nullptr);
  // The name is accepted because the directory could be made, but the trial leaves nothing behind.
  EXPECT_EQ(service->ValidateDefaultExportDir(QStringLiteral("probe")), QStringLiteral("probe"));
  EXPECT_FALSE(QFileInfo::exists(Path("probe"))) << "made and removed again";
  // There is no default to fall back on, so the unusable directory gives an empty name. An unknown
  // format, by contrast, comes back unchanged.
  EXPECT_EQ(service->ValidateDefaultExportDir(QStringLiteral("no/such/parent")), QString());
  EXPECT_EQ(service->ValidateDefaultExportFormat(QStringLiteral("Bogus")), QStringLiteral("Bogus"));
  EXPECT_EQ(service->GetDefaultExportFormat(), QString());
  // A file that appears later is not read: the first load failed for good.
  Prefs(R"(<ExportDefaultFormat name="FileFormatAVI"/>)");
  EXPECT_EQ(service->GetDefaultExportFormat(), QString());
  service->Release(-1);
}

TEST_F(SrvVideoExportServiceTest, ComboBoxSelectionsStayInsideTheBox) {
  CSrvVideoExport* service = Service();
  ASSERT_NE(service, nullptr);
  QComboBox box;
  service->InitComboBox(&box, true);
  ASSERT_EQ(box.count(), 2);
  QString avi = QStringLiteral("FileFormatAVI");
  QString noPlayer = QStringLiteral("FileFormatVarnoNoPlayer");
  // Index 1 is selected first so that the AVI request below has something to change: landing on 0
  // is then a real fallback and not the state the box started in.
  service->SetComboBoxSelectedFormat(&box, &noPlayer);
  EXPECT_EQ(box.currentIndex(), 1);
  service->SetComboBoxSelectedFormat(&box, &avi);
  EXPECT_EQ(box.currentIndex(), 0) << "index 2 is not below the two items";
  // After the fallback the box names the first format, not the one that was asked for.
  EXPECT_EQ(service->GetComboBoxSelectedFormat(&box), QStringLiteral("FileFormatVarno"));
  EXPECT_EQ(service->GetComboBoxSelectedFormat(nullptr), QString());
  service->SetComboBoxSelectedFormat(nullptr, &avi);
  QString display;
  service->GetPluginDisplayName(QStringLiteral("Unknown"), display);
  EXPECT_EQ(display, QString());
  service->Release(-1);
}

TEST_F(SrvVideoExportServiceTest, AStartNeedsAnExporterAStreamAndAName) {
  CSrvVideoExport* service = Service();
  ASSERT_NE(service, nullptr);
  CZtAutoRef<StreamParameters> video = Recorded();
  QString name = QStringLiteral("Lobby");
  QString avi = QStringLiteral("FileFormatAVI");
  // The optional arguments are empty, null or zero, so that the file name and the stream are what
  // the calls vary.
  const auto start = [&](QString* fileName, StreamParameters* params) {
    return service->StartExport(fileName, params, nullptr, std::string(), &avi, QPoint(), 0, QPoint(),
                                nullptr, 0, 0, 0, 0, 0, 0);
  };
  EXPECT_EQ(start(&name, video.Raw()), -1) << "no exporter";
  EXPECT_EQ(service->StopExport(1, nullptr), -1) << "no exporter";
  EXPECT_EQ(service->StartExport(&name, video.Raw(), nullptr, &avi, 0, 0, 0), -1) << "the short form";

  // The exporter lives on the stack and the service is handed its address, so it is detached again
  // before the service is released.
  VarnoAPI::OstrelExporter exporter;
  service->SetExporter(&exporter);
  // An exporter is now present, so these two refusals come from the missing stream and the missing
  // name.
  EXPECT_EQ(start(&name, nullptr), -1);
  EXPECT_EQ(start(nullptr, video.Raw()), -1);
  // An exporter that was never set up refuses: the name was built, the caller's is unchanged.
  CDataStore::Instance()->GetPreferences()->SetExportDirectory(Path("") + QLatin1Char('/'));
  EXPECT_EQ(service->StartExport(&name, video.Raw(), nullptr, std::string(), &avi, QPoint(), 0, QPoint(),
                                 nullptr, 0, 0, 0, 1, 0, 0),
            -1);
  // A failed start does not write the built name back to the caller; it can be read from the
  // service alone.
  EXPECT_EQ(name, QStringLiteral("Lobby"));
  EXPECT_EQ(service->GetExportFileName(), Path("") + QStringLiteral("/Lobby.avi"));
  service->SetExporter(nullptr);
  service->Release(-1);
}

TEST_F(SrvVideoExportServiceTest, AnAbortRemovesTheFileAndGivesUpOnOneThatStays) {
  CSrvVideoExport* service = Service();
  ASSERT_NE(service, nullptr);
  VarnoAPI::OstrelExporter exporter;
  service->SetExporter(&exporter);
  Receiver receiver;
  service->SetAbortMsgObject(&receiver);
  CZtAutoRef<StreamParameters> video = Recorded();
  // A full path, so the export directory is not put in front of it. No format is passed below, and
  // the name then gets the extension kvf.
  QString name = Path("aborted");
  const auto start = [&](QString* fileName) {
    return service->StartExport(fileName, video.Raw(), nullptr, std::string(), nullptr, QPoint(), 0, QPoint(),
                                nullptr, 0, 0, 0, 0, 0, 0);
  };
  // Nothing to remove: done at once.
  EXPECT_EQ(start(&name), -1);
  EXPECT_EQ(service->GetExportFileName(), Path("aborted.kvf"));
  EXPECT_EQ(service->StopExport(1, nullptr), 1);
  // The file the export left is removed.
  QFile(Path("aborted.kvf")).open(QIODevice::WriteOnly);
  // No new start is needed: the service still holds the name from the failed one.
  EXPECT_EQ(service->AbortExport(), 1);
  EXPECT_FALSE(QFileInfo::exists(Path("aborted.kvf")));
  // A name that cannot be removed (a directory that is not empty) ends the attempts with a failure.
  QString stuck = Path("stuck");
  EXPECT_EQ(start(&stuck), -1);
  // The directory is made after the start, so it does not exist while the name is being built. The
  // inner directory keeps it from being removed.
  ASSERT_TRUE(QDir().mkpath(Path("stuck.kvf/inner")));
  EXPECT_EQ(service->StopExport(1, nullptr), -1);
  EXPECT_TRUE(QFileInfo(Path("stuck.kvf")).isDir());
  GuiTestHost::RunPostedEvents();
  // Exactly one event for the whole case: the two successful removals before it posted none.
  EXPECT_EQ(receiver.types, QList<int>{CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED});
  // The receiver and the exporter are locals, so the service lets go of both before they are
  // destroyed.
  service->SetAbortMsgObject(nullptr);
  service->SetExporter(nullptr);
  service->Release(-1);
}

TEST_F(SrvVideoExportServiceTest, LeftoverFilesAreRemovedFromTheTemporaryDirectory) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  ASSERT_TRUE(QDir().mkpath(Path("temp")));
  // Lists are read from a private directory only, so the mode must not depend on the umask.
  ASSERT_EQ(chmod(QFile::encodeName(Path("temp")).constData(), 0700), 0);
  ASSERT_TRUE(QDir().mkpath(Path("exports")));
  QFile(Path("exports/left.kvf")).open(QIODevice::WriteOnly);
  QFile(Path("elsewhere.kvf")).open(QIODevice::WriteOnly);
  {
    QFile list(Path("temp/x_remove"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    QDataStream out(&list);
    out.setVersion(QDataStream::Qt_4_6);
    // One name lies inside the export directory and one beside it, in its parent. Both are listed
    // and counted, so the place alone decides which is removed.
    out << QStringLiteral("2") << Path("exports/left.kvf") << Path("elsewhere.kvf");
  }
  // The service takes both directories from the shared preferences, so they must be set before the
  // clean-up is called.
  prefs->SetTempFileDir(Path("temp"));
  prefs->SetExportDirectory(Path("exports") + QLatin1Char('/'));
  CSrvVideoExport* service = Service();
  ASSERT_NE(service, nullptr);
  service->CleanupLeftoverFiles();
  // The call returns no count, so the result is read from the disk: the file inside and the list
  // are gone, the file outside remains.
  EXPECT_FALSE(QFileInfo::exists(Path("exports/left.kvf")));
  EXPECT_TRUE(QFileInfo::exists(Path("elsewhere.kvf")));
  EXPECT_FALSE(QFileInfo::exists(Path("temp/x_remove")));
  // TearDown resets the export directory but not this one, which would otherwise go on naming a
  // deleted directory.
  prefs->SetTempFileDir(QString());
  service->Release(-1);
}

}  // namespace
