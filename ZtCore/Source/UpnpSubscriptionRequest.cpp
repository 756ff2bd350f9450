// UpnpSubscriptionRequest.cpp: the SDK's record of a subscription request to a hosted service.
#include "System/UpnpSubscriptionRequest.h"

#include "System/RkException.h"
#include "System/RkThrow.h"

#include "UpnpSdk.h"

#include <cstring>
#include <exception>
#include <string>

namespace {

// Reads and edits, in place, an SDK subscription request that the wrapper only points to:
// SetUpnpMessage stores the pointer and the code here never copies or frees the record, so it must
// outlive its use. Getters answer an empty string when no record is set or building the string
// throws, while setters throw without writing. The SID is an array inside the record, but the
// service id and UDN are reached by pointer, which limits what may be written over them.
constexpr const char* kSrc = "Source/UpnpSubscriptionRequest";

std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

void UpnpSubscriptionRequest::SetUpnpMessage(Upnp_Subscription_Request* request) {
  if (request == nullptr)
    RkThrowInvalidArg("message", "UpnpSubscriptionRequest::SetUpnpMessage", __LINE__, kSrc);
  m_request = request;
}

std::string UpnpSubscriptionRequest::GetSID() {
  try {
    // strnlen stops at the end of the array, so a SID that fills it without a terminator is still
    // read within bounds.
    return m_request ? std::string(m_request->Sid, strnlen(m_request->Sid, sizeof(m_request->Sid)))
                     : std::string();
  } catch (...) {
    return std::string();
  }
}

std::string UpnpSubscriptionRequest::GetServiceID() {
  try {
    return m_request ? TextOf(m_request->ServiceId) : std::string();
  } catch (...) {
    return std::string();
  }
}

std::string UpnpSubscriptionRequest::GetDeviceUDN() {
  try {
    return m_request ? TextOf(m_request->UDN) : std::string();
  } catch (...) {
    return std::string();
  }
}

void UpnpSubscriptionRequest::SetSID(const char* sid) {
  if (m_request == nullptr) RkThrowNullArg("message", "UpnpSubscriptionRequest::SetSID", __LINE__, kSrc);
  if (sid == nullptr || std::strlen(sid) >= sizeof(Upnp_SID)) {
    RkThrowInvalidArg("sid", "UpnpSubscriptionRequest::SetSID", __LINE__, kSrc);
  }
  std::memcpy(m_request->Sid, sid, std::strlen(sid) + 1);
}

// The record only points to the SDK's texts without giving their capacity;
// the one size known to fit is that of the text already there.
static void Overwrite(char* target, const char* text, const char* arg, const char* op, unsigned line) {
  // A text may replace one of equal or greater length: over "uuid:1234" 9 characters fit and 10
  // are refused. A shorter write lowers the limit for the next one.
  if (text == nullptr || target == nullptr || std::strlen(text) > std::strlen(target)) {
    RkThrowInvalidArg(arg, op, line, kSrc);
  }
  std::memcpy(target, text, std::strlen(text) + 1);
}

void UpnpSubscriptionRequest::SetServiceID(const char* serviceId) {
  if (m_request == nullptr)
    RkThrowNullArg("message", "UpnpSubscriptionRequest::SetServiceID", __LINE__, kSrc);
  Overwrite(m_request->ServiceId, serviceId, "serviceID", "UpnpSubscriptionRequest::SetServiceID", __LINE__);
}

void UpnpSubscriptionRequest::SetDeviceUDN(const char* udn) {
  if (m_request == nullptr)
    RkThrowNullArg("message", "UpnpSubscriptionRequest::SetDeviceUDN", __LINE__, kSrc);
  Overwrite(m_request->UDN, udn, "deviceUDN", "UpnpSubscriptionRequest::SetDeviceUDN", __LINE__);
}
