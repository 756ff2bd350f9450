// ConsoleServiceBench.h: a console device service loaded from the build tree onto the real main
// window (with the main view's fixture neighbours), driven by actions built without the network
// from a thread standing in for the UPnP SDK's while the GUI thread runs. Included by one source of
// each test program: it defines the fixtures' answer hook.
#ifndef ZT_DEVICESERVICES_TESTS_CONSOLESERVICEBENCH_H
#define ZT_DEVICESERVICES_TESTS_CONSOLESERVICEBENCH_H

#include "MainViewTestFiles.h"
#include "RemoteUiEventRecorder.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainWindow.h"
#include "System/RemoteUiMonitor.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "ZtTesting/ServiceRequest.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace consoletest {

/// The session id that stream parameters hold, or "<none>".
inline std::string SessionIdOf(StreamParameters* params) {
  StreamSession* session = params->GetStreamSession();
  if (session == nullptr) return "<none>";
  std::string id = session->GetSessionId();
  session->Release(-1);
  return id;
}

inline mainviewtest::Answers& TheAnswers() {
  static mainviewtest::Answers answers;
  return answers;
}

/// The tiles' reports ("tile:Play 2.5") since the last take.
inline std::vector<std::string> TileCalls() {
  std::vector<std::string> out;
  for (const QString& e : mainviewtest::Only(GuiTestHost::TakeEvents(), "tile:"))
    out.push_back(e.toStdString());
  return out;
}

/// One main window per process (ctest runs each case alone), loaded on a device directory of the
/// process's own that also holds the types' library map, and one owning device for the services.
class ConsoleBench {
 public:
  /// False when the application cannot be made (the case then skips).
  static bool Load() {
    if (s_view != nullptr) return true;
    if (!GuiTestHost::EnsureApp()) return false;
    s_dir = std::make_unique<zttest::TempDir>("consolesvc");
    std::ifstream map(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml");
    std::stringstream text;
    text << map.rdbuf();
    s_dir->Write("Private/Libmap.xml", text.str());
    s_dir->Write("Private/DeviceTypes.xml", mainviewtest::kCameraDeviceTypes);
    s_dir->Write("Packages/ViewServices/DUIMainWindow.xml", "<MainWindow><ViewService/></MainWindow>\n");
    s_dir->Write("Public/Decoder.xml", mainviewtest::TwoBoardDecoderXml().toStdString());
    QDir::setCurrent(QString::fromStdString(s_dir->Path()));
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(s_dir->Path("Private/DeviceTypes.xml")));
    TheAnswers().Set(QStringLiteral("logon operator"), 1);
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"));
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("MainWindow");
    auto* main = dynamic_cast<IZtMainView*>(plugin);
    s_view = AsMainWindow(plugin);
    if (main == nullptr || s_view == nullptr || main->LoadView() == nullptr) return false;
    main->installEventFilter(&Recorder());
    CUtility::SetRunningFlag();
    s_owner = new ZentorrDevice();
    return true;
  }
  static IDUIMainWindow* View() { return s_view; }
  /// Writes `content` into the device directory (the working directory) at `relative`.
  static void Write(const std::string& relative, const std::string& content) {
    s_dir->Write(relative, content);
  }
  static CVideoWidget* Tile(int board, int channel) {
    return static_cast<CVideoWidget*>(s_view->GetMediaWidget(board, channel));
  }
  static EventRecorder& Recorder() {
    static EventRecorder recorder;
    return recorder;
  }
  /// The service of `urn` from its plug-in in the build tree, with the service id `id`; the caller
  /// releases it.
  static ZentorrService* LoadService(const char* urn, const std::string& id) {
    ZentorrService* service = ZentorrLoader::LoadService(s_owner, urn, nullptr);
    if (service != nullptr) service->SetServiceID(id.c_str());
    return service;
  }

 private:
  // Made once for the process, whose views outlive every case; removed at its exit.
  static inline std::unique_ptr<zttest::TempDir> s_dir;
  static inline IDUIMainWindow* s_view = nullptr;
  static inline ZentorrDevice* s_owner = nullptr;
};

/// A request of `action` for `service`, not yet handed to it.
inline std::unique_ptr<zttest::ServiceRequest> Request(
    ZentorrService* service, const std::string& action,
    const zttest::ServiceRequest::Arguments& arguments = {}, const std::string& userId = "",
    const std::string& ucn = "") {
  const std::string urn = service->GetURN();
  auto request = std::make_unique<zttest::ServiceRequest>("uuid:console", urn, service->GetServiceID(),
                                                          action, arguments, userId);
  if (!ucn.empty()) request->request.SetUCN(ucn.c_str());
  return request;
}

/// Hands `request` to `service` on a thread of its own, as the SDK's threads do, while the GUI
/// thread runs its loop.
inline void RunOn(ZentorrService* service, zttest::ServiceRequest& request) {
  std::atomic<bool> done{false};
  std::thread sdk([&] {
    service->OnActionRequest(request.request);
    done.store(true);
  });
  EXPECT_TRUE(mainviewtest::WaitFor([&] { return done.load(); }, 30000));
  sdk.join();
}

/// `action` on `service` as RunOn hands it; the request with its reply.
inline std::unique_ptr<zttest::ServiceRequest> Call(ZentorrService* service, const std::string& action,
                                                    const zttest::ServiceRequest::Arguments& arguments = {},
                                                    const std::string& userId = "",
                                                    const std::string& ucn = "") {
  auto request = Request(service, action, arguments, userId, ucn);
  RunOn(service, *request);
  return request;
}

/// Whether the reply is the 401 "Invalid Action" of the console services.
inline bool Refused(zttest::ServiceRequest& reply) {
  return reply.ErrorCode() == 401 && reply.ErrorText() == "Invalid Action" && !reply.HasResponse();
}

/// Whether the request was left for the device runtime's empty reply: no response, no error.
inline bool LeftToRuntime(zttest::ServiceRequest& reply) {
  return reply.ErrorCode() == 0 && !reply.HasResponse();
}

}  // namespace consoletest

// The fixture plug-ins' answers.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  return consoletest::TheAnswers().Get(question);
}

#endif
