// ScriptedService.cpp: the device-side services of the agents' test bench, answering from the script board.
#include "System/RkException.h"
#include "System/ScriptBoard.h"
#include "System/UserAndRoleModel.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrService.h"
#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <chrono>
#include <new>
#include <string>
#include <thread>

namespace {

/// One service of any type the agents use: records each request on the
/// board and answers as its row says.
class ScriptedService : public ZentorrService {
 public:
  ScriptedService(ZentorrDevice* owner, const char* domain, const char* type, const char* version)
      : ZentorrService(owner, domain, type, version) {}

  // Nothing is evented here: a subscription is refused.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override { return 0; }

  int OnActionRequest(UpnpActionRequest& request) override {
    agenttest::Recorded seen;
    seen.type = GetType();
    seen.action = request.GetActionName();
    seen.userID = request.GetUserID();
    seen.ucn = request.GetUCN();
    XMLDocument document;
    request.GetRequestDocument(document);
    XMLElement action;
    XMLElement argument;
    const bool hasAction = document.GetFirstElement(action) != 0;
    if (hasAction) seen.ns = action.GetNamespaceURI();
    if (hasAction && action.GetFirstElement(argument) != 0) {
      for (;;) {
        seen.args.emplace_back(LocalName(argument.GetElementName()), argument.GetElementValue());
        std::string printed;
        printed << argument;
        seen.raw.push_back(printed);
        XMLElement next;
        if (action.GetNextElement(argument, next) == 0) break;
        argument = next;
      }
    }
    for (const auto& arg : seen.args) {
      if (arg.first == "asyncId") {
        seen.hasAsyncId = true;
        seen.asyncId = arg.second;
      }
    }
    agenttest::ScriptBoard& board = agenttest::ScriptBoard::Instance();
    bool scripted = false;
    agenttest::Row row = board.Take(seen, scripted);
    // The user-and-role service keeps a state of its own for what no script answers.
    if (!scripted && seen.type == "UserAndRole") {
      const int error = agenttest::UserAndRoleModel::Instance().Answer(seen, row.reply);
      if (error > 0) row.upnpError = error;
    }
    if (row.hold) board.WaitHeld();
    if (row.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(row.delayMs));
    if (row.upnpError != 0) {
      request.SetErrorCode(row.upnpError);
      if (row.exceptionCode != 0) {
        // The runtime writes it into the fault's "exception" element.
        CRkException failure;
        failure.SetEResult(row.exceptionCode);
        throw failure;
      }
      request.SetErrorString("scripted failure");
      return 1;
    }
    request.CreateResponse(GetURN().c_str(), seen.action.c_str());
    for (const auto& arg : row.reply) request.AddResponseArgument(arg.first.c_str(), arg.second.c_str());
    return 1;
  }

 private:
  static std::string LocalName(const std::string& name) {
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  }
};

int NewScripted(ZentorrDevice* owner, const char* urn, ZentorrService** out, const char* type) {
  if (out == nullptr || urn == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  std::string domain, kind, asked, version;
  if (ZentorrURN::ParseURN(urn, domain, kind, asked, version) != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
  if (asked != type) return ZT_RESULT::kOtherType;
  ScriptedService* service =
      new (std::nothrow) ScriptedService(owner, domain.c_str(), asked.c_str(), version.c_str());
  if (service == nullptr) return ZT_RESULT::kAllocFailed;
  *out = service;
  return ZT_RESULT::kOk;
}

}  // namespace

// One entry per service type the agents use.
ZT_PLUGIN_ENTRY int NewLensControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "LensControl");
}

ZT_PLUGIN_ENTRY int NewCameraConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "CameraConfiguration");
}

ZT_PLUGIN_ENTRY int NewKey(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "Key");
}

ZT_PLUGIN_ENTRY int NewSystemManagerLocator(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "SystemManagerLocator");
}

ZT_PLUGIN_ENTRY int NewSyncEvent(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "SyncEvent");
}

ZT_PLUGIN_ENTRY int NewVideoOutput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "VideoOutput");
}

ZT_PLUGIN_ENTRY int NewAudioOutput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AudioOutput");
}

ZT_PLUGIN_ENTRY int NewVideoInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "VideoInput");
}

ZT_PLUGIN_ENTRY int NewAudioInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AudioInput");
}

ZT_PLUGIN_ENTRY int NewStreamControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "StreamControl");
}

ZT_PLUGIN_ENTRY int NewPositioningControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "PositioningControl");
}

ZT_PLUGIN_ENTRY int NewScriptControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "ScriptControl");
}

ZT_PLUGIN_ENTRY int NewUserAndRole(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "UserAndRole");
}
