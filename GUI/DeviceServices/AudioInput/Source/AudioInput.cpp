// AudioInput.cpp: the console's audio input service and its entry.
#include "AudioInput.h"

#include "System/MainWindow.h"
#include "VideoWidget.h"
#include "System/ConsoleServiceFrame.h"
#include "System/DataStore.h"
#include "System/HeldRef.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/RemoteUiMonitor.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/ServiceFrame.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/VideoTile.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"
#include "System/ZtPluginEntry.h"

#include <QString>

#include <cstdio>
#include <string>

using namespace AUDIO_INPUT;

namespace {

using Event = CRemoteUiMonitor;

constexpr int kSessionPolls = 20;
constexpr int kSessionPollMs = 100;
constexpr int kStringListId = 330;

/// The session store's current tile; none when the current media widget is not a video tile.
IVideoTile* CurrentTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget()); }

/// The standard-output line of a connect: the id it waited for and the time spent waiting, in
/// tenths of a second written as "%.2f" writes them, in the C locale whatever the console's.
void PrintConnect(const std::string& sessionId, int polls) {
  const int hundredths = polls * 10;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%d.%02d", hundredths / 100, hundredths % 100);
  svcframe::Print("AudioInput::Connect::sessionId = " + sessionId + " (" + seconds + " seconds)\n");
}

/// Reads a value argument into `object`; false (the action answered 401) when it cannot be read.
bool ReadArgument(remoteui::Action& action, const char* name, svcframe::ValueObject& object) {
  if (remoteui::ReadValueObject(action.request, name, object.Xml())) return true;
  remoteui::Refuse(action.request);
  return false;
}

void Query(remoteui::Action& action) {
  svcframe::ValueObject query(StreamQuery::Guid());
  svcframe::ValueObject catalog(StreamCatalog::Guid());
  // The console offers no catalog of its own: the query is read and not evaluated.
  if (!ReadArgument(action, PAR_NAME_STREAM_QUERY, query)) return;
  action.Respond();
  action.request.AddResponseArgument(PAR_NAME_STREAM_CATALOG, catalog.Xml());
}

void Connect(remoteui::Action& action) {
  if (CurrentTile() == nullptr) {
    remoteui::Refuse(action.request);
    return;
  }
  svcframe::ValueObject requested(StreamParameters::Guid());
  if (!ReadArgument(action, PAR_NAME_STREAM_PARAMETERS, requested)) return;
  auto& params = *requested.As<StreamParameters>();
  const std::string udn = remoteui::OutputUdnOf(params);
  COnlineDeviceObj* device =
      udn.empty() ? nullptr : CDataStore::Instance()->FindOnlineDevice(QString::fromStdString(udn));
  if (device != nullptr) {
    // The device gets a copy of its own: the request's parameters are overwritten below while the
    // GUI thread may read the device's.
    svcframe::ValueObject given(StreamParameters::Guid());
    *given.As<StreamParameters>() = params;
    device->SetStreamParameters(given.As<StreamParameters>());
    auto* event = new Event(Event::ZT_REMOTEUI_CONNECT);
    event->SetDeviceUID(QString::fromStdString(udn));
    // As the main window's own streaming start does when an operator asks for it.
    CDataStore::Instance()->FirstTrigger();
    CDataStore::Instance()->SecondTrigger();
    // The main window lets a remote connect stream a camera only for a caller with the right to
    // its live video, so the connect names the caller the runtime verified (none otherwise, and
    // then it is refused).
    if (!action.Post(event)) return;
    std::string sessionId;
    int polls = 0;
    while (polls < kSessionPolls && sessionId.empty()) {
      ZtOS::ZtMSleep(kSessionPollMs);
      ++polls;
      IVideoTile* tile = CurrentTile();
      if (tile == nullptr) continue;
      svcframe::Ref<StreamParameters> shown(tile->GetStreamParams());
      if (shown.Get() == nullptr) continue;
      params = *shown.Get();
      sessionId = remoteui::SessionIdOf(params);
    }
    PrintConnect(sessionId, polls);
  }
  action.Respond();
  action.request.AddResponseArgument(PAR_NAME_STREAM_PARAMETERS, requested.Xml());
}

void Disconnect(remoteui::Action& action) {
  // The stream stopped is the one of the tile the main window picks; the session named is not
  // looked at.
  if (action.PostWithoutCaller(new Event(Event::ZT_REMOTEUI_DISCONNECT))) action.Respond();
}

void GetSessionParameters(remoteui::Action& action) {
  IVideoTile* tile = CurrentTile();
  svcframe::Ref<ZentorrDevice> owner(action.service.GetOwner());
  if (tile == nullptr || tile->GetDevice() == nullptr || owner.Get() == nullptr) {
    remoteui::Refuse(action.request);
    return;
  }
  // Throws when the types library does not load: the frame answers 401.
  svcframe::Ref<ZentorrFactory> types(ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1));
  svcframe::ValueObject copy(StreamParameters::Guid());
  // Read under the tile's device lock: the GUI thread may give the tile another device meanwhile.
  svcframe::Ref<StreamParameters> current(tile->GetStreamParams());
  if (current.Get() != nullptr) *copy.As<StreamParameters>() = *current.Get();
  action.Respond();
  action.request.AddResponseArgument(PAR_NAME_STREAM_PARAMETERS, copy.Xml());
}

/// Counts the tiles of the current tile's workspace whose device holds stream parameters. False,
/// with nothing answered, when there is no main window, no workspace or a framework exception:
/// peers take the runtime's empty reply for "nothing known".
bool CountSessions(remoteui::Action& action, unsigned int& active, unsigned int& max) {
  try {
    svcframe::ValueObject list(kStringListId);
    list.As<StringList>()->SetItemTag("session");
    remoteui::MainWindowRef window;
    if (window.Get() == nullptr) return false;
    IZtMediaWidget* current = CDataStore::Instance()->GetCurrentVideoWidget();
    CWorkspaceData* workspace = window.Get()->GetWorkspaceDataForVW(current);
    if (workspace == nullptr) return false;
    const int tiles = workspace->m_VideoWidget.count();
    for (int i = 0; i < tiles; ++i) {
      IZtMediaWidget* tile = workspace->m_VideoWidget.at(i);
      COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
      if (device == nullptr) continue;
      svcframe::Ref<ZentorrDevice> owner(action.service.GetOwner());
      if (owner.Get() == nullptr) continue;
      svcframe::Ref<ZentorrFactory> types(ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1));
      svcframe::ValueObject copy(StreamParameters::Guid());
      svcframe::Ref<StreamParameters> held(device->GetStreamParameters());
      if (held.Get() == nullptr) continue;
      *copy.As<StreamParameters>() = *held.Get();
      list.As<StringList>()->Push("");
    }
    active = static_cast<unsigned int>(list.As<StringList>()->GetLength());
    max = static_cast<unsigned int>(tiles);
    return true;
  } catch (CRkException&) {
    return false;
  }
}

void GetActiveSessions(remoteui::Action& action) {
  unsigned int active = 0;
  unsigned int max = 0;
  if (!CountSessions(action, active, max)) return;
  action.Respond();
  action.request.AddResponseArgument(PAR_NAME_ACTIVE_SESSIONS, ZENTORR::ToStdStr(active).c_str());
  action.request.AddResponseArgument(PAR_NAME_MAX_SESSIONS, ZENTORR::ToStdStr(max).c_str());
}

}  // namespace

AudioInput::AudioInput(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

AudioInput::~AudioInput() = default;

int AudioInput::Start() { return ZentorrService::Start(); }

int AudioInput::Stop() { return ZentorrService::Stop(); }

int AudioInput::OnActionRequest(UpnpActionRequest& request) {
  remoteui::RunAction(*this, request, SERVICE_NAME, [](remoteui::Action& action) {
    // Only the service of the console's current board acts; without a current board any does.
    int board = -1;
    if (action.mainWindow.GetBoardNumber(&board) && board != action.monitor) {
      remoteui::Refuse(action.request);
      return;
    }
    // Table order, exact names: the first match wins.
    if (action.Is(ACT_NAME_QUERY)) {
      Query(action);
    } else if (action.Is(ACT_NAME_CONNECT)) {
      Connect(action);
    } else if (action.Is(ACT_NAME_DISCONNECT)) {
      Disconnect(action);
    } else if (action.Is(ACT_NAME_GET_SESSION_PARAMETERS)) {
      GetSessionParameters(action);
    } else if (action.Is(ACT_NAME_GET_ACTIVE_SESSIONS)) {
      GetActiveSessions(action);
    } else {
      remoteui::Refuse(action.request);
    }
  });
  return 1;
}

int AudioInput::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  remoteui::AcceptEmptySubscription(*this, request);
  return 1;
}

ZT_PLUGIN_ENTRY int NewAudioInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return remoteui::NewConsoleService<ZentorrService, AudioInput>(owner, urn, out, SERVICE_NAME, true);
}
