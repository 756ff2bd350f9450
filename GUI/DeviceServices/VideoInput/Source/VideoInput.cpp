// VideoInput.cpp: the console device's video input service.
#include "VideoInput.h"

#include "System/MainWindow.h"
#include "System/ConsoleServiceFrame.h"
#include "System/DataStore.h"
#include "System/HeldRef.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/RemoteUiMonitor.h"
#include "System/RkStrToNum.h"
#include "System/VideoTile.h"
#include "System/ServiceFrame.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtPluginEntry.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace VIDEO_INPUT;  // NOLINT(google-build-using-namespace): the service's own names

namespace {

constexpr const char* kSource = "Source/VideoInput";
constexpr const char* kFunction = "VideoInput::OnActionRequest";
constexpr int kStringListId = 330;
constexpr const char* kRecorderKind = "COnlineNVRDeviceObj";
// The session of a connect appears once the tile's stream is set up: at most 50 looks, 100 ms apart.
constexpr int kSessionLooks = 50;
constexpr std::chrono::milliseconds kSessionLookPause{100};
constexpr int kAudioWaitMs = 5000;

/// What a tile's device says of its stream, read from a copy of its parameters: `read` when the
/// tile has a device with parameters (and the service its owner), `hasSession` when they carry a
/// stream session.
struct TileSession {
  bool read = false;
  bool hasSession = false;
  std::string sessionId;
};

/// Copies the stream parameters of `tile`'s device into `copy`; the device's own are not changed.
TileSession ReadTile(ZentorrService& service, IZtMediaWidget* tile, svcframe::ValueObject& copy) {
  TileSession found;
  if (tile == nullptr) return found;
  COnlineDeviceObj* device = tile->GetDevice();
  if (device == nullptr) return found;
  svcframe::Ref<ZentorrDevice> owner(service.GetOwner());
  if (owner.Get() == nullptr) return found;
  // The value-types library, held while the parameters are copied; one that cannot be loaded throws.
  svcframe::Ref<ZentorrFactory> types(ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1));
  svcframe::Ref<StreamParameters> held(device->GetStreamParameters());
  if (held.Get() == nullptr) return found;
  auto* params = copy.As<StreamParameters>();
  *params = *held.Get();
  found.read = true;
  svcframe::Ref<StreamSession> session(params->GetStreamSession());
  if (session.Get() != nullptr) {
    found.hasSession = true;
    found.sessionId = session->GetSessionId();
  }
  return found;
}

/// The monitor's tiles that the session actions visit: list positions 0 to maxSessions - 1, or
/// with exactly one session the active channel's.
struct SessionTiles {
  CWorkspaceData* data = nullptr;
  int maxSessions = 0;
  std::vector<int> visited;
};

/// The tiles of the target tile's workspace; false when the main window or the workspace is not
/// there.
bool ChooseTiles(remoteui::Action& action, IZtMediaWidget* tile, int channel, SessionTiles& tiles) {
  remoteui::MainWindowRef window;
  if (window.Get() == nullptr) return false;
  tiles.data = window.Get()->GetWorkspaceDataForVW(static_cast<QWidget*>(tile));
  if (tiles.data == nullptr) return false;
  tiles.maxSessions =
      std::max(0, std::min(tiles.data->m_VideoWidget.count(), window.Get()->GetChannelCount(action.monitor)));
  if (tiles.maxSessions == 1) {
    tiles.visited.push_back(channel);
  } else {
    for (int i = 0; i < tiles.maxSessions; ++i) tiles.visited.push_back(i);
  }
  return true;
}

void Query(remoteui::Action& action) {
  svcframe::ValueObject query(StreamQuery::Guid());
  svcframe::ValueObject catalog(StreamCatalog::Guid());
  if (!remoteui::ReadValueObject(action.request, PAR_NAME_STREAM_QUERY, query.Xml()))
    svcframe::ThrowBadObject(PAR_NAME_STREAM_QUERY, kFunction, __LINE__, kSource);
  // The query is not evaluated: the console holds no catalog of its own.
  action.Respond();
  action.request.AddResponseArgument(PAR_NAME_STREAM_CATALOG, catalog.Xml());
}

void Connect(remoteui::Action& action, IVideoTile* tile, int channel) {
  svcframe::ValueObject received(StreamParameters::Guid());
  if (!remoteui::ReadValueObject(action.request, PAR_NAME_STREAM_PARAMETERS, received.Xml()))
    svcframe::ThrowBadObject(PAR_NAME_STREAM_PARAMETERS, kFunction, __LINE__, kSource);
  auto* params = received.As<StreamParameters>();
  const std::string udn = remoteui::OutputUdnOf(*params);
  COnlineDeviceObj* device =
      udn.empty() ? nullptr : CDataStore::Instance()->GetOnlineDevice(QString::fromStdString(udn));
  if (device != nullptr) {
    device->SetStreamParameters(params);
    auto* event = new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_CONNECT);
    event->SetDeviceUID(QString::fromStdString(udn));
    event->SetActiveChannel(action.monitor, channel, false);
    if (!action.Post(event)) return;
    const bool wait = action.mainWindow.IsWaitForSessionId() ||
                      CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(kRecorderKind);
    if (wait) {
      std::string sessionId;
      for (int look = 0; look < kSessionLooks && sessionId.empty(); ++look) {
        std::this_thread::sleep_for(kSessionLookPause);
        svcframe::Ref<StreamParameters> shown(tile->GetStreamParams());
        if (shown.Get() == nullptr) continue;
        *params = *shown.Get();
        sessionId = remoteui::SessionIdOf(*params);
      }
      tile->WaitForAudioToConnect(kAudioWaitMs);
    }
  }
  action.Respond();
  action.request.AddResponseArgument(PAR_NAME_STREAM_PARAMETERS, received.Xml());
}

void Disconnect(remoteui::Action& action, int channel) {
  // Whatever session the caller names, the target tile stops.
  (void)remoteui::ArgumentText(action.request, PAR_NAME_SESSION_ID);
  auto* event = new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_DISCONNECT);
  event->SetActiveChannel(action.monitor, channel, false);
  if (action.Post(event)) action.Respond();
}

void GetSessionParameters(remoteui::Action& action, IZtMediaWidget* tile, int channel) {
  const std::string wanted = remoteui::ArgumentText(action.request, PAR_NAME_SESSION_ID);
  SessionTiles tiles;
  if (!ChooseTiles(action, tile, channel, tiles)) return remoteui::Refuse(action.request);
  std::vector<int> visited = tiles.visited;
  if (wanted.empty()) {
    visited.assign(1, channel);
  } else if (tiles.maxSessions == 0) {
    return remoteui::Refuse(action.request);
  }
  bool answered = false;
  for (int index : visited) {
    svcframe::ValueObject copy(StreamParameters::Guid());
    const TileSession session = ReadTile(action.service, tiles.data->m_VideoWidget.at(index), copy);
    if (!session.read || (!wanted.empty() && wanted != session.sessionId)) continue;
    // A later match answers instead: the last matching tile in list order gives the answer.
    action.Respond();
    action.request.AddResponseArgument(PAR_NAME_STREAM_PARAMETERS, copy.Xml());
    answered = true;
  }
  if (!answered) remoteui::Refuse(action.request);
}

/// The three listings: what each visited tile adds.
enum class Listing { ActiveIds, ActiveCount, AllIds };

void ListSessions(remoteui::Action& action, IZtMediaWidget* tile, int channel, Listing listing) {
  SessionTiles tiles;
  if (!ChooseTiles(action, tile, channel, tiles)) return remoteui::Refuse(action.request);
  svcframe::ValueObject ids(kStringListId);
  ids.As<StringList>()->SetItemTag("session");
  unsigned int active = 0;
  for (int index : tiles.visited) {
    svcframe::ValueObject copy(StreamParameters::Guid());
    const TileSession session = ReadTile(action.service, tiles.data->m_VideoWidget.at(index), copy);
    switch (listing) {
      case Listing::ActiveIds:
        if (session.hasSession) ids.As<StringList>()->Push(session.sessionId.c_str());
        break;
      case Listing::ActiveCount:
        if (session.hasSession && !session.sessionId.empty()) ++active;
        break;
      case Listing::AllIds:
        ids.As<StringList>()->Push(session.hasSession ? session.sessionId.c_str() : "");
        break;
    }
  }
  action.Respond();
  if (listing == Listing::ActiveCount) {
    action.request.AddResponseArgument(PAR_NAME_ACTIVE_SESSIONS, ZENTORR::ToStdStr(active).c_str());
    const auto max = static_cast<unsigned int>(tiles.maxSessions);
    action.request.AddResponseArgument(PAR_NAME_MAX_SESSIONS, ZENTORR::ToStdStr(max).c_str());
  } else {
    action.request.AddResponseArgument(PAR_NAME_SESSION_IDS, ids.Xml());
  }
}

void Dispatch(remoteui::Action& action) {
  int channel = 0;
  if (!action.mainWindow.GetActiveChannel(action.monitor, channel)) return remoteui::Refuse(action.request);
  IZtMediaWidget* tile = action.mainWindow.GetMediaWidget(action.monitor, channel);
  if (tile == nullptr) return remoteui::Refuse(action.request);
  action.DebugLine(SERVICE_NAME, channel);
  if (action.Is(ACT_NAME_QUERY)) {
    Query(action);
  } else if (action.Is(ACT_NAME_CONNECT)) {
    // A media widget that is not a tile shows no stream to connect.
    IVideoTile* video = AsVideoTile(tile);
    if (video == nullptr) return remoteui::Refuse(action.request);
    Connect(action, video, channel);
  } else if (action.Is(ACT_NAME_DISCONNECT)) {
    Disconnect(action, channel);
  } else if (action.Is(ACT_NAME_GET_SESSION_PARAMETERS)) {
    GetSessionParameters(action, tile, channel);
  } else if (action.Is(ACT_NAME_GET_ACTIVE_SESSION_IDS)) {
    ListSessions(action, tile, channel, Listing::ActiveIds);
  } else if (action.Is(ACT_NAME_GET_ACTIVE_SESSIONS)) {
    ListSessions(action, tile, channel, Listing::ActiveCount);
  } else if (action.Is(ACT_NAME_GET_SESSION_IDS)) {
    ListSessions(action, tile, channel, Listing::AllIds);
  } else {
    remoteui::Refuse(action.request);
  }
}

}  // namespace

VideoInput::VideoInput(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

VideoInput::~VideoInput() = default;

int VideoInput::Start() { return ZentorrService::Start(); }

int VideoInput::Stop() { return ZentorrService::Stop(); }

int VideoInput::OnActionRequest(UpnpActionRequest& request) {
  remoteui::RunAction(*this, request, SERVICE_NAME, Dispatch);
  return 1;
}

int VideoInput::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  remoteui::AcceptEmptySubscription(*this, request);
  return 1;
}

ZT_PLUGIN_ENTRY int NewVideoInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return remoteui::NewConsoleService<ZentorrService, VideoInput>(owner, urn, out, SERVICE_NAME, true);
}
