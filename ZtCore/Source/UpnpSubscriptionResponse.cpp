// UpnpSubscriptionResponse.cpp: the SDK's record of a completed subscribe, renewal or cancellation.
#include "System/UpnpSubscriptionResponse.h"

#include "System/RkException.h"
#include "System/RkThrow.h"

#include "UpnpSdk.h"

#include <cstring>
#include <string>

namespace {

// Gives access to the SID, error code and timeout directly in the SDK record that SetUpnpMessage
// attached; the record is neither copied nor freed here, so it must stay alive meanwhile. Without
// a record GetSID answers empty text and GetErrorCode 0, whereas GetTimeout and the setters throw.
constexpr const char* kSrc = "Source/UpnpSubscriptionResponse";

}  // namespace

void UpnpSubscriptionResponse::SetUpnpMessage(Upnp_Event_Subscribe* response) {
  if (response == nullptr)
    RkThrowInvalidArg("message", "UpnpSubscriptionResponse::SetUpnpMessage", __LINE__, kSrc);
  m_response = response;
}

std::string UpnpSubscriptionResponse::GetSID() {
  try {
    return m_response ? std::string(m_response->Sid, strnlen(m_response->Sid, sizeof(m_response->Sid)))
                      : std::string();
  } catch (...) {
    return std::string();
  }
}

void UpnpSubscriptionResponse::SetSID(const char* sid) {
  if (m_response == nullptr) RkThrowNullArg("message", "UpnpSubscriptionResponse::SetSID", __LINE__, kSrc);
  // The terminator needs a byte of its own, so the longest SID accepted has sizeof(Upnp_SID) - 1
  // characters; a longer one is refused before anything is written.
  if (sid == nullptr || std::strlen(sid) >= sizeof(Upnp_SID)) {
    RkThrowInvalidArg("sid", "UpnpSubscriptionResponse::SetSID", __LINE__, kSrc);
  }
  std::memcpy(m_response->Sid, sid, std::strlen(sid) + 1);
}

// A 0 can also mean that no record is attached.
int UpnpSubscriptionResponse::GetErrorCode() { return m_response ? m_response->ErrCode : 0; }

void UpnpSubscriptionResponse::SetErrorCode(int code) {
  if (m_response == nullptr)
    RkThrowNullArg("message", "UpnpSubscriptionResponse::SetErrorCode", __LINE__, kSrc);
  m_response->ErrCode = code;
}

int UpnpSubscriptionResponse::GetTimeout() {
  if (m_response == nullptr)
    RkThrowNullArg("message", "UpnpSubscriptionResponse::GetTimeout", __LINE__, kSrc);
  return m_response->TimeOut;
}

void UpnpSubscriptionResponse::SetTimeout(int seconds) {
  if (m_response == nullptr)
    RkThrowNullArg("message", "UpnpSubscriptionResponse::SetTimeout", __LINE__, kSrc);
  m_response->TimeOut = seconds;
}
