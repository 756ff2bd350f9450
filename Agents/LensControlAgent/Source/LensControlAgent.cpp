// LensControlAgent.cpp: the lens control agent's actions and reply dispatch.
#include "System/LensControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/ILensControlAsync.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtAutoRef.h"

#include "System/ZtOS.h"

#include <string>
#include <utility>

using namespace AgentCommon;
using namespace LENS_CONTROL;

namespace {

constexpr const char* kSrc = "Source/LensControlAgent";
constexpr int kTimeout = 15;
// How long a movement waits for the answer to the one before it: past the answer's own time-out,
// an answer that never came (a stopped control point drops it) holds no later movement back.
constexpr std::chrono::seconds kMovementWait{kTimeout + 5};

// Throw points of the agent's own exceptions, one line per operation.
constexpr unsigned kLineSetControlAsync = 60;
constexpr unsigned kLineIrisSync = 100;
constexpr unsigned kLineIrisAsync = 110;
constexpr unsigned kLineFocusSync = 120;
constexpr unsigned kLineFocusAsync = 130;
constexpr unsigned kLineZoomSync = 140;
constexpr unsigned kLineZoomAsync = 150;
constexpr unsigned kLineStopSync = 160;
constexpr unsigned kLineStopAsync = 170;
constexpr unsigned kLineAutoIrisSync = 180;
constexpr unsigned kLineAutoIrisAsync = 190;
constexpr unsigned kLineAutoFocusSync = 200;
constexpr unsigned kLineAutoFocusAsync = 210;
constexpr unsigned kLineGetMaxAOVSync = 220;
constexpr unsigned kLineGetMaxAOVAsync = 230;
constexpr unsigned kLineSetMagSync = 240;
constexpr unsigned kLineSetMagAsync = 250;
constexpr unsigned kLineGetMagSync = 260;
constexpr unsigned kLineGetMagAsync = 270;
constexpr unsigned kLineSetMaxMagSync = 280;
constexpr unsigned kLineSetMaxMagAsync = 290;
constexpr unsigned kLineGetMaxMagSync = 300;
constexpr unsigned kLineGetMaxMagAsync = 310;
constexpr unsigned kLineGetMaxOpticalMagSync = 320;
constexpr unsigned kLineGetMaxOpticalMagAsync = 330;
constexpr unsigned kLineGetMaxDigitalMagSync = 340;
constexpr unsigned kLineGetMaxDigitalMagAsync = 350;

// The synchronous form: one argument at most, one 16-bit reply value at most.
void LensSync(LensControlAgent& agent, const char* action, const char* argument, const std::string& text,
              const char* reply, unsigned short* out) {
  AgentRequest request(agent, action);
  if (argument != nullptr) request->AddRequestArgument(argument, text.c_str());
  SendDirectSync(agent, *request, kTimeout);
  if (reply == nullptr) return;
  std::string value;
  request->GetResponseArgument(reply, value);
  *out = Low16OfDecimal(value);
}

void LensAsync(LensControlAgent& agent, IZentorr* target, const char* action, const char* argument,
               const std::string& text) {
  AgentRequest request(agent, action);
  if (argument != nullptr) request->AddRequestArgument(argument, text.c_str());
  SendDirectAsync(agent, *request, target, kTimeout);
}

unsigned short ReplyValueOf(UpnpActionResponse& response, const char* name) {
  std::string value;
  response.GetResponseArgument(name, value);
  return Low16OfDecimal(value);
}

}  // namespace

LensControlAgent::~LensControlAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT LensControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, ILensControlAgent::Guid(), static_cast<ILensControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void LensControlAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, ILensControlAsync::Guid(), " ILensControlAsync", " lensPtr", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void LensControlAgent::IrisSync(unsigned short openClose) {
  Rethrow(kSrc, kLineIrisSync, [&] {
    LensSync(*this, ACT_NAME_IRIS, PAR_NAME_OPEN_CLOSE, DecimalOfUnsigned(openClose), nullptr, nullptr);
  });
}

void LensControlAgent::IrisAsync(unsigned short openClose) {
  Rethrow(kSrc, kLineIrisAsync,
          [&] { SendMovement(ACT_NAME_IRIS, PAR_NAME_OPEN_CLOSE, DecimalOfUnsigned(openClose)); });
}

void LensControlAgent::FocusSync(unsigned short nearFar) {
  Rethrow(kSrc, kLineFocusSync, [&] {
    LensSync(*this, ACT_NAME_FOCUS, PAR_NAME_NEAR_FAR, DecimalOfUnsigned(nearFar), nullptr, nullptr);
  });
}

void LensControlAgent::FocusAsync(unsigned short nearFar) {
  Rethrow(kSrc, kLineFocusAsync,
          [&] { SendMovement(ACT_NAME_FOCUS, PAR_NAME_NEAR_FAR, DecimalOfUnsigned(nearFar)); });
}

void LensControlAgent::ZoomSync(unsigned short inOut) {
  Rethrow(kSrc, kLineZoomSync, [&] {
    LensSync(*this, ACT_NAME_ZOOM, PAR_NAME_IN_OUT, DecimalOfUnsigned(inOut), nullptr, nullptr);
  });
}

void LensControlAgent::ZoomAsync(unsigned short inOut) {
  Rethrow(kSrc, kLineZoomAsync,
          [&] { SendMovement(ACT_NAME_ZOOM, PAR_NAME_IN_OUT, DecimalOfUnsigned(inOut)); });
}

void LensControlAgent::StopSync() {
  Rethrow(kSrc, kLineStopSync,
          [&] { LensSync(*this, ACT_NAME_STOP, nullptr, std::string(), nullptr, nullptr); });
}

void LensControlAgent::StopAsync() {
  Rethrow(kSrc, kLineStopAsync, [&] { SendMovement(ACT_NAME_STOP, nullptr, std::string()); });
}

void LensControlAgent::AutoIrisSync(int onOff) {
  Rethrow(kSrc, kLineAutoIrisSync, [&] {
    LensSync(*this, ACT_NAME_AUTO_IRIS, PAR_NAME_ON_OFF, DecimalOfSigned(onOff), nullptr, nullptr);
  });
}

void LensControlAgent::AutoIrisAsync(int onOff) {
  Rethrow(kSrc, kLineAutoIrisAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_AUTO_IRIS, PAR_NAME_ON_OFF, DecimalOfSigned(onOff));
  });
}

void LensControlAgent::AutoFocusSync(int onOff) {
  Rethrow(kSrc, kLineAutoFocusSync, [&] {
    LensSync(*this, ACT_NAME_AUTO_FOCUS, PAR_NAME_ON_OFF, DecimalOfSigned(onOff), nullptr, nullptr);
  });
}

void LensControlAgent::AutoFocusAsync(int onOff) {
  Rethrow(kSrc, kLineAutoFocusAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_AUTO_FOCUS, PAR_NAME_ON_OFF, DecimalOfSigned(onOff));
  });
}

void LensControlAgent::GetMaxAOVSync(unsigned short* aovMax) {
  Rethrow(kSrc, kLineGetMaxAOVSync,
          [&] { LensSync(*this, ACT_NAME_GET_MAX_AOV, nullptr, std::string(), PAR_NAME_AOV_MAX, aovMax); });
}

void LensControlAgent::GetMaxAOVAsync() {
  Rethrow(kSrc, kLineGetMaxAOVAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_GET_MAX_AOV, nullptr, std::string());
  });
}

void LensControlAgent::SetMagSync(unsigned short magnification) {
  Rethrow(kSrc, kLineSetMagSync, [&] {
    LensSync(*this, ACT_NAME_SET_MAG, PAR_NAME_MAGNIFICATION, DecimalOfUnsigned(magnification), nullptr,
             nullptr);
  });
}

void LensControlAgent::SetMagAsync(unsigned short magnification) {
  Rethrow(kSrc, kLineSetMagAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_SET_MAG, PAR_NAME_MAGNIFICATION,
              DecimalOfUnsigned(magnification));
  });
}

void LensControlAgent::GetMagSync(unsigned short* magnification) {
  Rethrow(kSrc, kLineGetMagSync, [&] {
    LensSync(*this, ACT_NAME_GET_MAG, nullptr, std::string(), PAR_NAME_MAGNIFICATION, magnification);
  });
}

void LensControlAgent::GetMagAsync() {
  Rethrow(kSrc, kLineGetMagAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_GET_MAG, nullptr, std::string());
  });
}

void LensControlAgent::SetMaxMagSync(unsigned short magnification) {
  Rethrow(kSrc, kLineSetMaxMagSync, [&] {
    LensSync(*this, ACT_NAME_SET_MAX_MAG, PAR_NAME_MAGNIFICATION, DecimalOfUnsigned(magnification), nullptr,
             nullptr);
  });
}

void LensControlAgent::SetMaxMagAsync(unsigned short magnification) {
  Rethrow(kSrc, kLineSetMaxMagAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_SET_MAX_MAG, PAR_NAME_MAGNIFICATION,
              DecimalOfUnsigned(magnification));
  });
}

void LensControlAgent::GetMaxMagSync(unsigned short* magnification) {
  Rethrow(kSrc, kLineGetMaxMagSync, [&] {
    LensSync(*this, ACT_NAME_GET_MAX_MAG, nullptr, std::string(), PAR_NAME_MAGNIFICATION, magnification);
  });
}

void LensControlAgent::GetMaxMagAsync() {
  Rethrow(kSrc, kLineGetMaxMagAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_GET_MAX_MAG, nullptr, std::string());
  });
}

void LensControlAgent::GetMaxOpticalMagSync(unsigned short* magnification) {
  Rethrow(kSrc, kLineGetMaxOpticalMagSync, [&] {
    LensSync(*this, ACT_NAME_GET_MAX_OPTICAL_MAG, nullptr, std::string(), PAR_NAME_MAGNIFICATION,
             magnification);
  });
}

void LensControlAgent::GetMaxOpticalMagAsync() {
  Rethrow(kSrc, kLineGetMaxOpticalMagAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_GET_MAX_OPTICAL_MAG, nullptr, std::string());
  });
}

void LensControlAgent::GetMaxDigitalMagSync(unsigned short* magnification) {
  Rethrow(kSrc, kLineGetMaxDigitalMagSync, [&] {
    LensSync(*this, ACT_NAME_GET_MAX_DIGITAL_MAG, nullptr, std::string(), PAR_NAME_MAGNIFICATION,
             magnification);
  });
}

void LensControlAgent::GetMaxDigitalMagAsync() {
  Rethrow(kSrc, kLineGetMaxDigitalMagAsync, [&] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), ACT_NAME_GET_MAX_DIGITAL_MAG, nullptr, std::string());
  });
}

void LensControlAgent::SendMovement(const char* action, const char* argument, const std::string& text) {
  auto send = [this, action, argument, text] {
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    LensAsync(*this, target.Raw(), action, argument, text);
  };
  bool queued = false;
  {
    std::lock_guard<std::mutex> hold(m_movementLock);
    const auto now = std::chrono::steady_clock::now();
    if (m_movementUnanswered) {
      m_waitingMovements.emplace_back(send);
      if (now - m_movementSent < kMovementWait) return;
      queued = true;
    } else {
      m_movementUnanswered = true;
      m_movementSent = now;
    }
  }
  if (queued) {
    // The answer before never came: the oldest waiting movement goes now, the rest after it.
    SendNextMovement();
    return;
  }
  try {
    send();
  } catch (...) {
    std::lock_guard<std::mutex> hold(m_movementLock);
    m_movementUnanswered = false;
    throw;
  }
}

void LensControlAgent::SendNextMovement() {
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard<std::mutex> hold(m_movementLock);
      if (m_waitingMovements.empty()) {
        m_movementUnanswered = false;
        return;
      }
      next = std::move(m_waitingMovements.front());
      m_waitingMovements.pop_front();
      m_movementSent = std::chrono::steady_clock::now();
    }
    try {
      next();
      return;
    } catch (...) {
      // Its caller has long returned: the failure can only be logged, and the next one tried.
      ZtOS::ZtWriteLog(3, "LensControl agent: a movement waiting for the one before it could not be sent");
    }
  }
}

void LensControlAgent::Stop() {
  {
    std::lock_guard<std::mutex> hold(m_movementLock);
    m_waitingMovements.clear();
    m_movementUnanswered = false;
  }
  ServiceAgent::Stop();
}

void LensControlAgent::OnActionResponse(UpnpActionResponse& response) {
  bool movement = false;
  try {
    const std::string action = response.GetActionName();
    movement = action == ACT_NAME_IRIS || action == ACT_NAME_FOCUS || action == ACT_NAME_ZOOM ||
               action == ACT_NAME_STOP;
  } catch (...) {
  }
  DispatchReply<ILensControlAsync>(
      *this, GetAgentLock(), response, ILensControlAsync::kInterfaceId,
      [&](const std::string& action, ILensControlAsync* sink) {
        if (action == ACT_NAME_IRIS) {
          sink->OnIrisAsync();
        } else if (action == ACT_NAME_FOCUS) {
          sink->OnFocusAsync();
        } else if (action == ACT_NAME_ZOOM) {
          sink->OnZoomAsync();
        } else if (action == ACT_NAME_STOP) {
          sink->OnStopAsync();
        } else if (action == ACT_NAME_AUTO_FOCUS) {
          sink->OnAutoFocusAsync();
        } else if (action == ACT_NAME_AUTO_IRIS) {
          sink->OnAutoIrisAsync();
        } else if (action == ACT_NAME_GET_MAX_AOV) {
          sink->OnGetMaxAOVAsync(ReplyValueOf(response, PAR_NAME_AOV_MAX));
        } else if (action == ACT_NAME_SET_MAG) {
          sink->OnSetMagAsync();
        } else if (action == ACT_NAME_GET_MAG) {
          sink->OnGetMagAsync(ReplyValueOf(response, PAR_NAME_MAGNIFICATION));
        } else if (action == ACT_NAME_SET_MAX_MAG) {
          sink->OnSetMaxMagAsync();
        } else if (action == ACT_NAME_GET_MAX_MAG) {
          sink->OnGetMaxMagAsync(ReplyValueOf(response, PAR_NAME_MAGNIFICATION));
        } else if (action == ACT_NAME_GET_MAX_OPTICAL_MAG) {
          sink->OnGetMaxOpticalMagAsync(ReplyValueOf(response, PAR_NAME_MAGNIFICATION));
        } else if (action == ACT_NAME_GET_MAX_DIGITAL_MAG) {
          sink->OnGetMaxDigitalMagAsync(ReplyValueOf(response, PAR_NAME_MAGNIFICATION));
        }
      });
  if (movement) SendNextMovement();
}
