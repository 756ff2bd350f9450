// MenuControlAgent.cpp: the menu control agent's actions and reply dispatch.
#include "System/MenuControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IMenuControlAsync.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtAutoRef.h"

#include <string>

using namespace AgentCommon;
using namespace MENU_CONTROL;

namespace {

constexpr const char* kSrc = "Source/MenuControlAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 113;
constexpr unsigned kLineEnterMenuSync = 144;
constexpr unsigned kLineEnterMenuAsync = 165;
constexpr unsigned kLineExitMenuSync = 192;
constexpr unsigned kLineExitMenuAsync = 213;
constexpr unsigned kLineVScrollSync = 244;
constexpr unsigned kLineVScrollAsync = 269;
constexpr unsigned kLineHScrollSync = 297;
constexpr unsigned kLineHScrollAsync = 322;
constexpr unsigned kLineSelectSync = 349;
constexpr unsigned kLineSelectAsync = 370;
constexpr unsigned kLineEscapeSync = 398;
constexpr unsigned kLineEscapeAsync = 419;

// One menu command with at most one scroll value, sent through the control
// point itself: waiting, or with `target` for the reply (the response
// forwarder, null on an agent that is not started, which the control point
// refuses). The documents go as soon as the send returns.
void MenuSend(MenuControlAgent& agent, const char* action, const char* argument, int value, bool async,
              IZentorr* target) {
  AgentRequest request(agent, action);
  if (argument != nullptr) request->AddRequestArgument(argument, DecimalOfSigned(value).c_str());
  if (async) {
    SendDirectAsync(agent, *request, target, kTimeout);
  } else {
    SendDirectSync(agent, *request, kTimeout);
  }
  request->Free();
}

}  // namespace

MenuControlAgent::~MenuControlAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT MenuControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IMenuControlAgent::Guid(), static_cast<IMenuControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void MenuControlAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, IMenuControlAsync::Guid(), " IMenuControlAsync", " menuPtr", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void MenuControlAgent::EnterMenuSync() {
  Rethrow(kSrc, kLineEnterMenuSync,
          [&] { MenuSend(*this, ACT_NAME_ENTER_MENU, nullptr, 0, false, nullptr); });
}

void MenuControlAgent::EnterMenuAsync() {
  Rethrow(kSrc, kLineEnterMenuAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    MenuSend(*this, ACT_NAME_ENTER_MENU, nullptr, 0, true, target.Raw());
  });
}

void MenuControlAgent::ExitMenuSync() {
  Rethrow(kSrc, kLineExitMenuSync, [&] { MenuSend(*this, ACT_NAME_EXIT_MENU, nullptr, 0, false, nullptr); });
}

void MenuControlAgent::ExitMenuAsync() {
  Rethrow(kSrc, kLineExitMenuAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    MenuSend(*this, ACT_NAME_EXIT_MENU, nullptr, 0, true, target.Raw());
  });
}

void MenuControlAgent::VScrollSync(int upDown) {
  Rethrow(kSrc, kLineVScrollSync,
          [&] { MenuSend(*this, ACT_NAME_VSCROLL, PAR_NAME_UP_DOWN, upDown, false, nullptr); });
}

void MenuControlAgent::VScrollAsync(int upDown) {
  Rethrow(kSrc, kLineVScrollAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    MenuSend(*this, ACT_NAME_VSCROLL, PAR_NAME_UP_DOWN, upDown, true, target.Raw());
  });
}

void MenuControlAgent::HScrollSync(int leftRight) {
  Rethrow(kSrc, kLineHScrollSync,
          [&] { MenuSend(*this, ACT_NAME_HSCROLL, PAR_NAME_LEFT_RIGHT, leftRight, false, nullptr); });
}

void MenuControlAgent::HScrollAsync(int leftRight) {
  Rethrow(kSrc, kLineHScrollAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    MenuSend(*this, ACT_NAME_HSCROLL, PAR_NAME_LEFT_RIGHT, leftRight, true, target.Raw());
  });
}

void MenuControlAgent::SelectSync() {
  Rethrow(kSrc, kLineSelectSync, [&] { MenuSend(*this, ACT_NAME_SELECT, nullptr, 0, false, nullptr); });
}

void MenuControlAgent::SelectAsync() {
  Rethrow(kSrc, kLineSelectAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    MenuSend(*this, ACT_NAME_SELECT, nullptr, 0, true, target.Raw());
  });
}

void MenuControlAgent::EscapeSync() {
  Rethrow(kSrc, kLineEscapeSync, [&] { MenuSend(*this, ACT_NAME_ESCAPE, nullptr, 0, false, nullptr); });
}

void MenuControlAgent::EscapeAsync() {
  Rethrow(kSrc, kLineEscapeAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    MenuSend(*this, ACT_NAME_ESCAPE, nullptr, 0, true, target.Raw());
  });
}

void MenuControlAgent::OnActionResponse(UpnpActionResponse& response) {
  // No "asyncId" goes out, so the base never finds a reply stale.
  DispatchReply<IMenuControlAsync>(*this, GetAgentLock(), response, IMenuControlAsync::kInterfaceId,
                                   [&](const std::string& action, IMenuControlAsync* sink) {
                                     if (action == ACT_NAME_ENTER_MENU) {
                                       sink->OnEnterMenuAsync();
                                     } else if (action == ACT_NAME_EXIT_MENU) {
                                       sink->OnExitMenuAsync();
                                     } else if (action == ACT_NAME_VSCROLL) {
                                       sink->OnVScrollAsync();
                                     } else if (action == ACT_NAME_HSCROLL) {
                                       sink->OnHScrollAsync();
                                     } else if (action == ACT_NAME_SELECT) {
                                       sink->OnSelectAsync();
                                     } else if (action == ACT_NAME_ESCAPE) {
                                       sink->OnEscapeAsync();
                                     }
                                   });
}
