// RecordedConnect.cpp: the checks the recorder's outputs share.
#include "RecordedConnect.h"

#include "SimServiceErrors.h"

#include "System/StreamParameters.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"

#include <arpa/inet.h>

#include <ctime>
#include <filesystem>
#include <vector>

namespace simvo {

namespace {

// Turns a caller's connect request into a checked destination and a recording, and tells the
// stream control when such a session ends. The recordings table is found through the service's
// owner, the request is then held against that table, and a refusal leaves as an exception rather
// than a return value. Owners and services obtained on the way are released again before the
// function returns.
constexpr const char* kSource = "Source/RecordedConnect";
constexpr const char* kRecorderType = "NetworkVideoRecorder";
constexpr const char* kRecordingsFile = "Recordings.xml";
constexpr const char* kStreamControlId = "urn:varno-com:serviceId:StreamControl-1";

// Fixes the source name and code for refusals in this file. As it never returns, the checks below
// need no else branch.
[[noreturn]] void ThrowText(const std::string& text, unsigned line) {
  simvo::ThrowText(kSource, -20, text, line);
}

}  // namespace

unsigned Unsigned32(const std::string& text, const char* name, const char* function, const char* source,
                    unsigned line) {
  unsigned long long value = 0;
  // Ten digits are enough for 4294967295, and at most 9999999999 fits the 64-bit sum, so the range
  // test below sees the true value: "4294967296" is refused there, not wrapped to 0.
  bool ok = !text.empty() && text.size() <= 10;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      ok = false;
      break;
    }
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (!ok || value > 4294967295ull) simvo::ThrowInvalid(source, name, function, line);
  return static_cast<unsigned>(value);
}

std::shared_ptr<RecordingsFile> RecorderRecordings(ZentorrService& service) {
  ZentorrDevice* owner = service.GetOwner();
  if (owner == nullptr) return nullptr;
  std::shared_ptr<RecordingsFile> file;
  if (owner->GetType() == kRecorderType) {
    // Beside "Public/", where the description lies.
    const std::filesystem::path description(owner->GetDescription());
    // Two steps up from the description: "/x/Public/d.xml" leads to "/x/Recordings.xml".
    file = std::make_shared<RecordingsFile>(
        (description.parent_path().parent_path() / kRecordingsFile).string());
  }
  owner->Release(-1);
  return file;
}

std::size_t CheckRecordedTarget(UpnpActionRequest& request, StreamParameters& asked,
                                const RecordingsTable& table, IRecordedTargets::RecordedTarget* target) {
  const std::string transport = asked.GetTransportURL();
  if (!ParseRtpUrl(transport, &target->address, &target->port))
    ThrowText("The transport URL is not rtp://address:port: " + transport, __LINE__);
  // The RTP would flood whatever host a caller named: it goes only to the caller.
  in_addr destination{};
  // The result needs no check, since ParseRtpUrl accepted the address through the same call.
  inet_pton(AF_INET, target->address.c_str(), &destination);
  // s_addr is in network byte order, so the requesting peer's address has to come in that order
  // too.
  if (destination.s_addr != request.GetControlPointIP())
    ThrowText("RTP goes only to the requesting peer's own address, not to " + target->address, __LINE__);
  std::string serviceId;
  asked.GetSourceURI(target->camera, serviceId);
  target->start = asked.GetStartTime();
  target->end = asked.GetEndTime();
  RecordingFilter filter;
  filter.camera = target->camera;
  filter.startText = target->start;
  filter.endText = target->end;
  const std::vector<std::size_t> found =
      MatchRecordings(table, filter, static_cast<long>(std::time(nullptr)));
  // An empty camera matches recordings of every camera in the filter, so it has to be refused
  // separately here.
  if (target->camera.empty() || found.empty())
    ThrowText("No recording of " + target->camera + " from " + target->start + " to " + target->end,
              __LINE__);
  // As the table counts it: an open or unreadable end records until now.
  target->recording = !table.entries[found.front()].endKnown;
  // Matches keep the table's order, so of several the one listed first is played, and `recording`
  // above describes that same entry.
  return found.front();
}

void EndRecordedPlayback(ZentorrService& output, const std::string& session) {
  ZentorrDevice* owner = output.GetOwner();
  if (owner == nullptr) return;
  if (ZentorrService* control = owner->GetService(kStreamControlId, 0, 0)) {
    INTERFACE_ZT ends = nullptr;
    // The cast below is right only for the interface whose Guid is asked for here, so the two must
    // change together. A stream control that does not answer it is passed over silently.
    if (control->QueryInterface(IRecordedSessionEnds::Guid(), &ends) == ZT_RESULT::kOk && ends != nullptr)
      static_cast<IRecordedSessionEnds*>(ends)->SessionClosed(session);
    control->Release(-1);
  }
  owner->Release(-1);
}

}  // namespace simvo
