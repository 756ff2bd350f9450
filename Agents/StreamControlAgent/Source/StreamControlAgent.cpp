// StreamControlAgent.cpp: the stream control agent's actions, stream positions and reply dispatch.
#include "System/StreamControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IStreamControlAsync.h"
#include "System/RkThrow.h"
#include "System/StreamParameters.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrActionVersion.h"
#include "System/ZentorrLoader.h"
#include "System/ZtResult.h"

#include <string>

using namespace AgentCommon;
using namespace STREAM_CONTROL;

namespace {

constexpr const char* kSrc = "Source/StreamControlAgent";

// Throw points of the agent's own exceptions, one line per operation.
constexpr unsigned kLineSetControlAsync = 70;
constexpr unsigned kLineDispatchSink = 80;
constexpr unsigned kLinePlaySync = 100;
constexpr unsigned kLinePlayAsync = 110;
constexpr unsigned kLineReverseSync = 120;
constexpr unsigned kLineReverseAsync = 130;
constexpr unsigned kLineFrameAdvanceSync = 140;
constexpr unsigned kLineFrameAdvanceAsync = 150;
constexpr unsigned kLineFrameReverseSync = 160;
constexpr unsigned kLineFrameReverseAsync = 170;
constexpr unsigned kLinePauseSync = 180;
constexpr unsigned kLinePauseAsync = 190;
constexpr unsigned kLineSeekSync = 200;
constexpr unsigned kLineSeekAsync = 210;
constexpr unsigned kLineSeekEventSync = 220;
constexpr unsigned kLineSeekEventAsync = 230;
constexpr unsigned kLineMarkEventSync = 240;
constexpr unsigned kLineMarkEventAsync = 250;
constexpr unsigned kLineGetSessionParametersSync = 260;
constexpr unsigned kLineGetSessionParametersAsync = 270;

// The position a device reports through a UPnP error; false for other codes.
bool PositionOfError(int code, STREAM_POS& position) {
  switch (code) {
    case UPNP_ERROR_END_OF_STREAM:
      position = RESPONSE_END_OF_STREAM;
      return true;
    case UPNP_ERROR_BGN_OF_STREAM:
      position = RESPONSE_BGN_OF_STREAM;
      return true;
    case UPNP_ERROR_TAIL_OF_STREAM:
      position = RESPONSE_TAIL_OF_STREAM;
      return true;
    default:
      return false;
  }
}

void VersionAction(UpnpActionRequest& request, ZENTORR::RK_ACT_VER version) {
  request.AddRequestArgument(ZENTORR::PAR_NAME_ACTION_VERSION, DecimalOfSigned(version).c_str());
}

void Send(StreamControlAgent& agent, _ACT_TYPE form, UpnpActionRequest& request, int timeout) {
  if (form == ACT_SYNC) {
    SendBaseSync(agent, request, timeout);
  } else {
    SendBaseAsync(agent, request, timeout);
  }
}

// The synchronous send of a position action: the device's exceptions 800 to
// 802 are positions, and "streamPos" replaces the caller's position only
// when the reply has it.
void SendForPosition(StreamControlAgent& agent, UpnpActionRequest& request, _STREAM_POS& position,
                     int timeout) {
  try {
    SendBaseSync(agent, request, timeout);
  } catch (const CRkException& e) {
    if (PositionOfError(e.GetEResult(), position)) return;
    throw;
  }
  std::string text;
  if (request.GetResponseArgument(PAR_NAME_STREAM_POS, text) != 0)
    position = static_cast<_STREAM_POS>(Int32OfDecimal(text));
}

// Play and Reverse.
void PlayAction(StreamControlAgent& agent, _ACT_TYPE form, const char* action, const char* sessionId,
                float speed, unsigned int maxBytes, _STREAM_POS* position, int timeout) {
  AgentRequest request(agent, action);
  request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
  request->AddRequestArgument(PAR_NAME_SPEED, StreamTextOfDouble(speed).c_str());
  request->AddRequestArgument(PAR_NAME_MAX_BYTES, DecimalOfUnsigned(maxBytes).c_str());
  VersionAction(*request, ZENTORR::RK_ACT_VER_1);
  if (form == ACT_SYNC) {
    SendForPosition(agent, *request, *position, timeout);
  } else {
    Send(agent, form, *request, timeout);
  }
}

// FrameAdvance and FrameReverse.
void FrameAction(StreamControlAgent& agent, _ACT_TYPE form, const char* action, const char* sessionId,
                 _STREAM_POS* position, int timeout) {
  AgentRequest request(agent, action);
  request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
  VersionAction(*request, ZENTORR::RK_ACT_VER_1);
  if (form == ACT_SYNC) {
    SendForPosition(agent, *request, *position, timeout);
  } else {
    Send(agent, form, *request, timeout);
  }
}

void ReadSeekTime(UpnpActionRequest& request, std::string& seekTime) {
  std::string text;
  request.GetResponseArgument(PAR_NAME_SEEKTIME, text);
  seekTime = text;
}

void SeekAction(StreamControlAgent& agent, _ACT_TYPE form, const char* sessionId, const char* startTime,
                std::string* seekTime, int timeout) {
  AgentRequest request(agent, ACT_NAME_SEEK);
  request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
  request->AddRequestArgument(PAR_NAME_START_TIME, startTime);
  Send(agent, form, *request, timeout);
  if (form == ACT_SYNC) ReadSeekTime(*request, *seekTime);
}

// MarkEvent and SeekEvent; only SeekEvent sends "next" and reads "seekTime".
void EventAction(StreamControlAgent& agent, _ACT_TYPE form, const char* action, const char* sessionId,
                 const char* mark, const char* timeStamp, int next, std::string* seekTime, int timeout) {
  const bool seek = std::string(action) == ACT_NAME_SEEK_EVENT;
  AgentRequest request(agent, action);
  request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
  request->AddRequestArgument(PAR_NAME_MARK, mark);
  request->AddRequestArgument(PAR_NAME_TIMESTAMP, timeStamp);
  if (seek) request->AddRequestArgument(PAR_NAME_NEXT, next != 0 ? "1" : "0");
  Send(agent, form, *request, timeout);
  if (form == ACT_SYNC && seek) ReadSeekTime(*request, *seekTime);
}

void SessionAction(StreamControlAgent& agent, _ACT_TYPE form, const char* action, const char* sessionId,
                   int timeout) {
  AgentRequest request(agent, action);
  request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
  Send(agent, form, *request, timeout);
}

}  // namespace

StreamControlAgent::~StreamControlAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT StreamControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IStreamControlAgent::Guid(), static_cast<IStreamControlAgent*>(this), out) !=
      0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void StreamControlAgent::SetControlAsync(IZentorr* sink) {
  void* view = nullptr;
  if (sink == nullptr || sink->QueryInterface(IStreamControlAsync::Guid(), &view) < 0 || view == nullptr)
    RkThrow<0x23007537>(ZT_RESULT::kNoInterface, "System/MsgSystemGen", kLineSetControlAsync, kSrc,
                        "IStreamControlAsync", "zentorrPtr");
  ServiceAgent::SetControlAsync(sink);
}

int StreamControlAgent::ValidateAsyncResponse(UpnpActionResponse& response) {
  STREAM_POS position = RESPONSE_MID_OF_STREAM;
  if (PositionOfError(response.GetErrorCode(), position)) {
    response.AddResponseArgument(PAR_NAME_STREAM_POS, DecimalOfSigned(position).c_str());
    response.SetErrorCode(0);
  }
  return ServiceAgent::ValidateAsyncResponse(response);
}

int StreamControlAgent::RegisterInterface(int /*id*/, Zentorr<DynamicRef<MultiLock>>* object) {
  return object == nullptr ? ZT_RESULT::kNullArgument : ZT_RESULT::kInvalidArgument;
}

int StreamControlAgent::RegisterInterface(const CRkGuid& /*iid*/, Zentorr<DynamicRef<MultiLock>>* object) {
  return object == nullptr ? ZT_RESULT::kNullArgument : ZT_RESULT::kInvalidArgument;
}

int StreamControlAgent::UnregisterInterface(int /*id*/, Zentorr<DynamicRef<MultiLock>>* /*object*/) {
  return ZT_RESULT::kInvalidArgument;
}

int StreamControlAgent::UnregisterInterface(const CRkGuid& /*iid*/,
                                            Zentorr<DynamicRef<MultiLock>>* /*object*/) {
  return ZT_RESULT::kInvalidArgument;
}

void StreamControlAgent::PlaySync(const char* sessionId, float speed, unsigned int maxBytes,
                                  _STREAM_POS& position, int timeout) {
  Rethrow(kSrc, kLinePlaySync, [&] {
    PlayAction(*this, ACT_SYNC, ACT_NAME_PLAY, sessionId, speed, maxBytes, &position, timeout);
  });
}

void StreamControlAgent::PlayAsync(const char* sessionId, float speed, unsigned int maxBytes, int timeout) {
  Rethrow(kSrc, kLinePlayAsync,
          [&] { PlayAction(*this, ACT_ASYNC, ACT_NAME_PLAY, sessionId, speed, maxBytes, nullptr, timeout); });
}

void StreamControlAgent::ReverseSync(const char* sessionId, float speed, unsigned int maxBytes,
                                     _STREAM_POS& position, int timeout) {
  Rethrow(kSrc, kLineReverseSync, [&] {
    PlayAction(*this, ACT_SYNC, ACT_NAME_REVERSE, sessionId, speed, maxBytes, &position, timeout);
  });
}

void StreamControlAgent::ReverseAsync(const char* sessionId, float speed, unsigned int maxBytes,
                                      int timeout) {
  Rethrow(kSrc, kLineReverseAsync, [&] {
    PlayAction(*this, ACT_ASYNC, ACT_NAME_REVERSE, sessionId, speed, maxBytes, nullptr, timeout);
  });
}

void StreamControlAgent::FrameAdvanceSync(const char* sessionId, _STREAM_POS& position, int timeout) {
  Rethrow(kSrc, kLineFrameAdvanceSync,
          [&] { FrameAction(*this, ACT_SYNC, ACT_NAME_FRAME_ADVANCE, sessionId, &position, timeout); });
}

void StreamControlAgent::FrameAdvanceAsync(const char* sessionId, int timeout) {
  Rethrow(kSrc, kLineFrameAdvanceAsync,
          [&] { FrameAction(*this, ACT_ASYNC, ACT_NAME_FRAME_ADVANCE, sessionId, nullptr, timeout); });
}

void StreamControlAgent::FrameReverseSync(const char* sessionId, _STREAM_POS& position, int timeout) {
  Rethrow(kSrc, kLineFrameReverseSync,
          [&] { FrameAction(*this, ACT_SYNC, ACT_NAME_FRAME_REVERSE, sessionId, &position, timeout); });
}

void StreamControlAgent::FrameReverseAsync(const char* sessionId, int timeout) {
  Rethrow(kSrc, kLineFrameReverseAsync,
          [&] { FrameAction(*this, ACT_ASYNC, ACT_NAME_FRAME_REVERSE, sessionId, nullptr, timeout); });
}

void StreamControlAgent::PauseSync(const char* sessionId, int timeout) {
  Rethrow(kSrc, kLinePauseSync, [&] { SessionAction(*this, ACT_SYNC, ACT_NAME_PAUSE, sessionId, timeout); });
}

void StreamControlAgent::PauseAsync(const char* sessionId, int timeout) {
  Rethrow(kSrc, kLinePauseAsync,
          [&] { SessionAction(*this, ACT_ASYNC, ACT_NAME_PAUSE, sessionId, timeout); });
}

void StreamControlAgent::SeekSync(const char* sessionId, const char* startTime, std::string& seekTime,
                                  int timeout) {
  Rethrow(kSrc, kLineSeekSync,
          [&] { SeekAction(*this, ACT_SYNC, sessionId, startTime, &seekTime, timeout); });
}

void StreamControlAgent::SeekAsync(const char* sessionId, const char* startTime, int timeout) {
  Rethrow(kSrc, kLineSeekAsync,
          [&] { SeekAction(*this, ACT_ASYNC, sessionId, startTime, nullptr, timeout); });
}

void StreamControlAgent::SeekEventSync(const char* sessionId, const char* mark, const char* timeStamp,
                                       int next, std::string& seekTime, int timeout) {
  Rethrow(kSrc, kLineSeekEventSync, [&] {
    EventAction(*this, ACT_SYNC, ACT_NAME_SEEK_EVENT, sessionId, mark, timeStamp, next, &seekTime, timeout);
  });
}

void StreamControlAgent::SeekEventAsync(const char* sessionId, const char* mark, const char* timeStamp,
                                        int next, int timeout) {
  Rethrow(kSrc, kLineSeekEventAsync, [&] {
    EventAction(*this, ACT_ASYNC, ACT_NAME_SEEK_EVENT, sessionId, mark, timeStamp, next, nullptr, timeout);
  });
}

void StreamControlAgent::MarkEventSync(const char* sessionId, const char* mark, const char* timeStamp,
                                       int timeout) {
  Rethrow(kSrc, kLineMarkEventSync, [&] {
    EventAction(*this, ACT_SYNC, ACT_NAME_MARK_EVENT, sessionId, mark, timeStamp, 0, nullptr, timeout);
  });
}

void StreamControlAgent::MarkEventAsync(const char* sessionId, const char* mark, const char* timeStamp,
                                        int timeout) {
  Rethrow(kSrc, kLineMarkEventAsync, [&] {
    EventAction(*this, ACT_ASYNC, ACT_NAME_MARK_EVENT, sessionId, mark, timeStamp, 0, nullptr, timeout);
  });
}

void StreamControlAgent::GetSessionParametersSync(const char* sessionId, StreamParameters* parameters,
                                                  int timeout) {
  Rethrow(kSrc, kLineGetSessionParametersSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_STREAM_PARAMETERS);
    request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
    SendBaseSync(*this, *request, timeout);
    // Whether it could be read is not the call's outcome.
    if (parameters != nullptr) request->GetResponseArgument(PAR_NAME_STREAM_PARAMETERS, XmlOf(parameters));
  });
}

void StreamControlAgent::GetSessionParametersAsync(const char* sessionId, int timeout) {
  Rethrow(kSrc, kLineGetSessionParametersAsync,
          [&] { SessionAction(*this, ACT_ASYNC, ACT_NAME_GET_STREAM_PARAMETERS, sessionId, timeout); });
}

void StreamControlAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyChecked<IStreamControlAsync>(
      *this, GetAgentLock(), response, IStreamControlAsync::kInterfaceId,
      [](int answer, void* view) {
        if (answer != 1 || view == nullptr)
          RkThrow<0x23007537>(ZT_RESULT::kNoInterface, "System/MsgSystemGen", kLineDispatchSink, kSrc,
                              "IStreamControlAsync", "zentorrPtr");
        return true;
      },
      [&](const std::string& action, IStreamControlAsync* sink) {
        const std::string session = RequestText(response, PAR_NAME_SESSION_ID);
        const auto position = [&](STREAM_POS& read) {
          std::string text;
          if (response.GetResponseArgument(PAR_NAME_STREAM_POS, text) == 0) return false;
          read = static_cast<STREAM_POS>(Int32OfDecimal(text));
          return true;
        };
        const auto seekTime = [&] {
          std::string text;
          response.GetResponseArgument(PAR_NAME_SEEKTIME, text);
          return text;
        };
        STREAM_POS read = RESPONSE_MID_OF_STREAM;
        if (action == ACT_NAME_PLAY) {
          if (position(read)) sink->OnPlayAsync(session.c_str(), read);
        } else if (action == ACT_NAME_REVERSE) {
          if (position(read)) sink->OnReverseAsync(session.c_str(), read);
        } else if (action == ACT_NAME_FRAME_ADVANCE) {
          if (position(read)) sink->OnFrameAdvanceAsync(session.c_str(), read);
        } else if (action == ACT_NAME_FRAME_REVERSE) {
          if (position(read)) sink->OnFrameReverseAsync(session.c_str(), read);
        } else if (action == ACT_NAME_PAUSE) {
          sink->OnPauseAsync(session.c_str());
        } else if (action == ACT_NAME_SEEK) {
          sink->OnSeekAsync(session.c_str(), seekTime().c_str());
        } else if (action == ACT_NAME_GET_STREAM_PARAMETERS) {
          Zentorr<DynamicRef<MultiLock>>* made = nullptr;
          ZentorrLoader::LoadClass(StreamParameters::Guid(), &made, 1);
          ReplyValue value(made);
          StreamParameters* parameters = ValueAs<StreamParameters>(value.Get());
          if (parameters != nullptr &&
              response.GetResponseArgument(PAR_NAME_STREAM_PARAMETERS, XmlOf(parameters)) != 0)
            sink->OnGetSessionParametersAsync(parameters);
        } else if (action == ACT_NAME_SEEK_EVENT) {
          sink->OnSeekEventAsync(session.c_str(), seekTime().c_str());
        } else if (action == ACT_NAME_MARK_EVENT) {
          sink->OnMarkEventAsync(session.c_str());
        }
      },
      true);
}
