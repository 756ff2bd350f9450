// TXRConfigurationAgent.cpp: the decoder-display configuration agent: the published copy and its action.
#include "System/TXRConfigurationAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/ITXRConfigurationAsync.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLDocument.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtAutoRef.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

using namespace AgentCommon;
using namespace TXR_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/TXRConfigurationAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 113;
constexpr unsigned kLineNullFilename = 137;
constexpr unsigned kLineSetConfigurationSync = 162;

// 16 bytes of the kernel's random source as 32 lower-case hexadecimal
// digits; a source that cannot fill them fails the call.
std::string RandomHex() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes for the copy's name");
    }
    filled += static_cast<std::size_t>(got);
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

// The published copy, its ".wip" and its ".bak" go on every way out of
// the call; a removal that fails is not the call's outcome.
class PublishedCopy {
 public:
  explicit PublishedCopy(std::string path) : m_path(std::move(path)) {}
  ~PublishedCopy() {
    for (const char* suffix : {"", ".wip", ".bak"}) ::unlink((m_path + suffix).c_str());
  }
  PublishedCopy(const PublishedCopy&) = delete;
  PublishedCopy& operator=(const PublishedCopy&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

TXRConfigurationAgent::~TXRConfigurationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT TXRConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, ITXRConfigurationAgent::Guid(), static_cast<ITXRConfigurationAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void TXRConfigurationAgent::Start() { ServiceAgent::Start(); }

void TXRConfigurationAgent::Stop() { ServiceAgent::Stop(); }

void TXRConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, ITXRConfigurationAsync::Guid(), "TXRConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void TXRConfigurationAgent::SetConfigurationSync(const char* filename) {
  if (filename == nullptr)
    RkThrowInvalidArg("filename", "TXRConfigurationAgent::SetConfigurationSync", kLineNullFilename, kSrc);
  Rethrow(kSrc, kLineSetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    XMLDocument document;
    document.CreateFromFile(filename);

    CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
    if (cp.IsEmpty())
      RkThrowInvalidArg("controlPtr", "TXRConfigurationAgent::SetConfigurationSync",
                        kLineSetConfigurationSync, kSrc);
    const std::string name =
        std::to_string(static_cast<unsigned long>(m_clock(nullptr))) + RandomHex() + COPY_SUFFIX;
    PublishedCopy copy(cp->GetPublicDir() + "/" + name);
    document.WriteToFile(copy.Path().c_str(), 1, 1);

    const std::string url = cp->GetURLBase() + "/" + name;
    request->AddRequestArgument(PAR_NAME_CONFIG_URI, url.c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void TXRConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyReporting<ITXRConfigurationAsync>(
      *this, GetAgentLock(), response, ITXRConfigurationAsync::kInterfaceId,
      [](const std::string& /*action*/, ITXRConfigurationAsync* /*sink*/) {}, true);
}
