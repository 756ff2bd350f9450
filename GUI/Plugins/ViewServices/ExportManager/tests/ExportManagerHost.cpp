// ExportManagerHost.cpp: the export manager's test host.
#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Builds one device directory per process, loads the catalogue from it and logs an operator on, so
// that cases can drive the real export manager. Start does all of this and must come before a case
// asks the factory for a plug-in. In the scripted set-up the manager's starts, stops and aborts
// land in the single g_service, which cases script and read back through Service(). Wait,
// TakeBoxes, AddCamera and At serve the case bodies and keep no state of their own.
const char* const kKeys[] = {"EXPORT_STATUS_UNKNOWN",
                             "EXPORT_STATUS_EXPORTING",
                             "EXPORT_STATUS_WAITING",
                             "EXPORT_STATUS_SUCCESSFUL",
                             "EXPORT_STATUS_FAILED",
                             "EXPORT_STATUS_FAILED_FILE_ERROR",
                             "EXPORT_STATUS_CANCELED",
                             "EXPORT_STATUS_NOTHING_TO_EXPORT",
                             "EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS",
                             "EXPORT_STATUS_INITING",
                             "EXPORT_EXIT_STATUS",
                             "EXPORT_TYPE_VIDEO_ONLY",
                             "EXPORT_TYPE_AUDIO_ONLY",
                             "EXPORT_TYPE_VIDEO_AND_AUDIO",
                             "EXPORT_TYPE_NO_VIDEO_OR_AUDIO",
                             "LMX_EXPORT_FAILED",
                             "DIR_CREATION_FAILURE",
                             "DEFAULT_PLAYLIST"};

// One object serves the whole process and Start does not reset it: scripted starts, recorded calls
// and the abort receiver last from case to case until a case clears them.
emtest::ScriptedVideoExport g_service;

}  // namespace

// C linkage and default visibility keep the plain name in the program's dynamic symbols, so that a
// shared library can find it. The caller gets a pointer to a static object, which must not be
// deleted.
extern "C" __attribute__((visibility("default"))) CSrvVideoExport* ExportManagerTestVideoExport() {
  return &g_service;
}
extern "C" __attribute__((visibility("default"))) const char* GuiFixtureSmAddress() { return "127.0.0.1"; }

namespace emtest {

ScriptedVideoExport& Service() { return g_service; }

// Must build the same text as the label loop in Start, since cases compare the manager's texts
// with it.
QString LabelOf(const char* key) { return QStringLiteral("T:") + QString::fromLatin1(key); }

namespace {
// Made on first use and kept until the process ends, so every caller sees the same path and the
// working directory stays valid between cases.
zttest::TempDir& Device() {
  static zttest::TempDir dir("exportmanager");
  return dir;
}
}  // namespace

std::string DeviceDir() { return Device().Path(); }

// The set-up runs until it has succeeded once: the flag is set after the last step, so a call that
// failed half-way is repeated from the beginning. After that, realService, watchdogMs and
// moreScript have no effect, and a case that needs other values needs a process of its own.
bool Start(const char* user, bool realService, int watchdogMs, const std::string& moreScript) {
  static bool started = false;
  if (!started) {
    const zttest::TempDir& device = Device();
    if (device.Path().empty()) return false;
    // Grants go by the id on the credential line, so 23 is "op"; "guest" has none. The watchdog
    // line is written only for values above 0: 1500 gives "export-watchdog-ms 1500". moreScript is
    // appended as it is and must bring its own line ends.
    const std::string script = device.Write(
        "script",
        std::string("credential op secret 23 en\n"
                    "credential guest secret 24 en\n"
                    "grant 23 urn:schemas-varno-com#gui#RemoteUI#Export\n"
                    "grant 23 "
                    "urn:schemas-varno-com#action#Camera#VideoOutput#"
                    "SearchPlayback uuid:cam-1\n"
                    "grant 23 "
                    "urn:schemas-varno-com#action#Camera#VideoOutput#"
                    "SearchPlayback uuid:cam-2\n"
                    "grant 23 "
                    "urn:schemas-varno-com#action#Camera#VideoOutput#"
                    "SearchPlayback uuid:cam-3\n") +
            (watchdogMs > 0 ? "export-watchdog-ms " + std::to_string(watchdogMs) + "\n" : std::string()) +
            moreScript);
    // The engine reads only a script no one else may read or write.
    if (chmod(script.c_str(), 0600) != 0) return false;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    std::string labels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Resources>\n <Labels>\n";
    // A text the manager looks up needs its key in kKeys, or the resource file has no entry for
    // it. LMX_EXPORT_FAILED, for instance, gets the text "T:LMX_EXPORT_FAILED".
    for (const char* key : kKeys) labels += std::string("  <") + key + " text=\"T:" + key + "\"/>\n";
    labels += " </Labels>\n</Resources>\n";
    device.Write("Translations/Resources_en.xml", labels);
    QFile entries(QStringLiteral(ZT_EXPORT_MANAGER_XML));
    if (!entries.open(QIODevice::ReadOnly)) return false;
    device.Write("Packages/ViewServices/ExportManager.xml", entries.readAll().toStdString());
    // The player copy case compares the copied file with exactly this content.
    device.Write("tools/OstrelPlayerSFX.exe", "the player");
    QFile libmap(QStringLiteral(ZT_EXPORT_TEST_LIBMAP));
    if (!libmap.open(QIODevice::ReadOnly)) return false;
    device.Write("Private/Libmap.xml", libmap.readAll().toStdString());
    // Both libraries are entered under the same plug-in name, so the manager asks for
    // "SrvVideoExport" either way.
    const char* service = realService ? "libVideoExportService.so" : "libExportManagerScriptedService.so";
    device.Write(
        "Private/GuiCatalogue.xml",
        std::string("<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
                    " <Plugin name=\"ExportManager\" type=\"ViewService\" library=\"libExportManager.so\"/>\n"
                    " <Plugin name=\"SrvVideoExport\" type=\"Service\" library=\"") +
            service +
            "\"/>\n"
            " <Plugin name=\"XMLParser\" type=\"Utility\" library=\"libXMLParser.so\"/>\n"
            " <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libGuiFixtureDM.so\"/>\n"
            " <Plugin name=\"LMXMessageBox\" type=\"Utility\" library=\"libGuiFakeLmxMessageBox.so\"/>\n"
            "</GuiCatalogue>\n");
    // Has to precede InitializeFrom, which is given a path relative to the device directory.
    if (::chdir(DeviceDir().c_str()) != 0) return false;
    if (!GuiTestHost::EnsureApp()) return false;
    if (!CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml"))) return false;
    GuiTestHost::SetDMAnswer(1);
    CUtility::SetDMIsAvailable();
    // Without the running flag the manager drops its events, and a posted cancel would never take
    // effect.
    CUtility::SetRunningFlag();
    started = true;
  }
  // Somebody already logged on stays: asking for "guest" while "op" is on returns true and leaves
  // "op". A case that changes operators logs out first.
  if (user != nullptr && !CDataStore::Instance()->IsLoggedIn())
    return CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("secret"));
  return true;
}

void ScriptedVideoExport::notify(QEvent* e) {
  if (e == nullptr) return;
  // The event points into its producer's buffer: what is kept is copied now.
  if (static_cast<int>(e->type()) == ZtGuiEvent::kExportImgReady) {
    auto* frame = static_cast<CExportImgReady*>(e);
    frames << QStringLiteral("video %1 %2x%3 %4")
                  .arg(frame->m_length)
                  .arg(frame->m_width)
                  .arg(frame->m_height)
                  .arg(frame->m_embeddedTime.GetTimeSeconds());
    // This constructor makes a deep copy, so the bytes stay valid after the producer reuses its
    // buffer.
    frameBytes << QByteArray(reinterpret_cast<const char*>(frame->m_pImg), static_cast<int>(frame->m_length));
    // Gets one entry per video frame and none for audio, so its indexes drift from those of
    // frames: video, audio, video gives three frames but two entries here. A changed header of
    // length 0 is noted as 0, distinct from -1.
    headerChanges << (frame->m_bExtraDataChanged != 0 ? static_cast<int>(frame->m_extraDataLength) : -1);
  } else if (static_cast<int>(e->type()) == ZtGuiEvent::kExportAudioReady) {
    auto* frame = static_cast<CExportAudioReady*>(e);
    frames << QStringLiteral("audio %1 %2").arg(frame->m_length).arg(frame->m_embeddedTime.GetTimeSeconds());
    frameBytes << QByteArray(reinterpret_cast<const char*>(frame->m_pAudioFrame),
                             static_cast<int>(frame->m_length));
  }
}

// Notes the call, takes the next scripted answer, posts its abort message if it has one, and on
// success leaves a file behind under the name it hands back.
E_RESULT ScriptedVideoExport::StartExport(QString* pFileName, StreamParameters* pStreamParams,
                                          StreamParameters* pAudioStreamParams, std::string deviceURLBase,
                                          QString* pPluginName, QPoint /*cameraNameLoc*/,
                                          RK_INT32 /*dateTimeLoc*/, QPoint /*waterMarkLoc*/,
                                          QString* /*waterMark*/, RK_INT32 /*c1*/, RK_INT32 /*c2*/,
                                          RK_INT32 /*c3*/, RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime,
                                          RK_BOOL bOverwrite) {
  // The file and format names are dereferenced, so neither may be null; absent stream parameters
  // are noted as 0. The file name is noted as it came in, before the extension is added.
  calls << QStringLiteral("Start %1 video=%2 audio=%3 url=%4 format=%5 default=%6 date=%7 overwrite=%8")
               .arg(*pFileName)
               .arg(pStreamParams != nullptr ? 1 : 0)
               .arg(pAudioStreamParams != nullptr ? 1 : 0)
               .arg(QString::fromStdString(deviceURLBase), *pPluginName)
               .arg(bUseDefaultDir)
               .arg(bAppendDateTime)
               .arg(bOverwrite);
  // Each call uses up one scripted start, and an empty list means plain success. With a single
  // entry of result -1, the first call fails and the second succeeds.
  const Start start = starts.isEmpty() ? Start() : starts.takeFirst();
  if (start.abortMessage != CExportUpdateEvent::EXPORT_UPDATE_TYPE_UNKNOWN && abortReceiver != nullptr) {
    // postEvent takes ownership, so the event must come from the heap. A receiver on this thread
    // gets it from the event loop, after this call has returned.
    auto* event = new CExportUpdateEvent();
    event->m_type = start.abortMessage;
    QCoreApplication::postEvent(abortReceiver, event);
  }
  // The name is an in-out parameter: "/x/cam" goes back as "/x/cam.kvf", while a refused start
  // leaves it alone and makes no file.
  if (start.result == 1) {
    *pFileName += QStringLiteral(".kvf");
    QFile file(*pFileName);
    if (file.open(QIODevice::WriteOnly)) file.write("0123456789");
    files << *pFileName;
  }
  return start.result;
}

void RecordingObserver::ConnectExportManagerAction(QAction* action) {
  Note(QStringLiteral("ConnectExportManagerAction ") +
       (action != nullptr ? action->objectName() : QString()));
}

// Checks the condition on the calling thread between rounds of events, so it may read the
// manager's queues without a lock if that is the GUI thread.
bool Wait(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  // The long long factor keeps the product from overflowing an int for large values.
  while (clock.elapsed() < seconds * 1000LL) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
    QThread::msleep(5);
  }
  // One more round after the time is up, so that even 0 seconds delivers pending events before the
  // last answer.
  QCoreApplication::processEvents();
  return done();
}

QStringList TakeBoxes() {
  QStringList boxes;
  // Taking the events empties the host's list, so a call whose result is ignored clears older
  // boxes. The 7 is the length of "lmxbox:".
  for (const QString& e : GuiTestHost::TakeEvents())
    if (e.startsWith(QLatin1String("lmxbox:"))) boxes << e.mid(7);
  return boxes;
}

// The caller owns the returned camera. The end time is used only when a start time is given.
COnlineDeviceObj* AddCamera(const char* udn, const char* start, const char* end) {
  auto* camera = new COnlineDeviceObj(QString::fromLatin1(udn), QString(), {}, {});
  camera->SetURLBase(QStringLiteral("http://127.0.0.1:4004/"));
  if (start != nullptr) {
    // NOLINTBEGIN(cppcoreguidelines-owning-memory): the references are handed on
    CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
    auto* session = new StreamSession();
    // NOLINTEND(cppcoreguidelines-owning-memory)
    session->SetSourceURI(udn, "urn:varno-com:serviceId:VideoInput-1");
    session->SetStartTime(start);
    session->SetEndTime(end);
    params->SetStreamSession(session);
    // Gives up the reference from new, and only after the parameters have been handed the session;
    // releasing it earlier could delete the session first.
    session->Release(-1);
    camera->SetStreamParameters(params.Raw());
  }
  return camera;
}

void RemoveCamera(COnlineDeviceObj* device) { delete device; }

// Pads each part to two digits, as the time text needs: At(9, 5, 0) ends in "T09:05:00". The parts
// are not checked for range.
CZtTime At(int hours, int minutes, int seconds) {
  CZtTime t;
  t.SetUTC("2026-12-28T" + QStringLiteral("%1:%2:%3")
                               .arg(hours, 2, 10, QLatin1Char('0'))
                               .arg(minutes, 2, 10, QLatin1Char('0'))
                               .arg(seconds, 2, 10, QLatin1Char('0'))
                               .toStdString());
  return t;
}

}  // namespace emtest
