// ControlPointSecurity.cpp: the control point's security start-up, the migration of the older security file
// and the registration of its public key with the key server.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "Source/SecuritySupport.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/RkThrow.h"
#include "System/SecurityConfig.h"
#include "System/SocketUtil.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZtNameValueSet.h"
#include "System/ZtOS.h"

#include <exception>
#include <string>

using namespace ZtClientDetail;

namespace {

// Loads the control point's security state and registers its public key with a key server.
// Start-up reads the security section of Config.xml, else converts Security.xml, else writes a
// fresh section. Registration sends the local public key over one TCP connection, checks the key
// that comes back and only then records the server in the shared `security` object. It saves to
// the same section that start-up reads, so a registration carries over to the next start. Start-up
// should therefore come first, since it resets that object.
constexpr const char* kSrc = "Source/ZentorrControlPoint";
constexpr const char* kSecuritySection = "security";
// Seconds to connect to the key server and to wait for its reply.
constexpr unsigned int kConnectSeconds = 5;
constexpr unsigned int kReplySeconds = 15;
// The reply buffer is one byte larger than this, so even a full reply is followed by a zero.
constexpr unsigned int kReplyBytes = 1024;

// The message and its replies' names.
constexpr const char* kKeyRegRequest = "keyRegRequest";
// These names travel in the request and the reply, so changing one here breaks the exchange unless
// the key server changes too.
constexpr const char* kDevUdn = "devUdn";
constexpr const char* kDeviceName = "deviceName";
constexpr const char* kKeyNBits = "keyNBits";
constexpr const char* kPubKeyEBuff = "pubKeyEBuff";
constexpr const char* kPubKeyNBuff = "pubKeyNBuff";
constexpr const char* kException = "exception";
constexpr const char* kDmUdn = "dmUdn";
constexpr const char* kSecurityMode = "securityMode";
constexpr const char* kDmPubKeyNBuff = "dmPubKeyNBuff";
constexpr const char* kDmPubKeyEBuff = "dmPubKeyEBuff";

// Reads leading digits and stops at the first other character: "12x" gives 1, then 1 * 10 + 2 =
// 12, and stops at the x. Text that does not start with a digit gives 0.
unsigned int ParseMode(const std::string& text) {
  unsigned long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 0xFFFFFFFFul) return 0;
  }
  return static_cast<unsigned int>(value);
}

// Closes the socket on every way out.
struct SocketHolder {
  SocketHolder() : fd(-1) {}
  SocketHolder(const SocketHolder&) = delete;
  SocketHolder& operator=(const SocketHolder&) = delete;
  ~SocketHolder() {
    // A destructor that throws while another exception is unwinding ends the process, so a failing
    // close is swallowed.
    try {
      SocketUtil::CloseSocket(&fd);
    } catch (...) {
    }
  }
  int fd;
};

}  // namespace

void ZentorrControlPoint::InitializeSecurity() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    security.Reset();
    // Set before anything is loaded, so that a section written from scratch below already carries
    // the control point's identity.
    security.SetUUID(m_udn.c_str());
    const std::string config = m_privateDir + "/Config.xml";
    // The steps run left to right and stop at the first success: load, migrate, create. Start-up
    // fails only when all three do.
    if (security.FromFile(config.c_str(), kSecuritySection) == 0 && ExtractLegacySecurityInfo() == 0 &&
        security.ToFile(config.c_str(), kSecuritySection, 1) == 0) {
      RkThrow<0x03007918>(ZT_RESULT::kFailed, kMsgGen, __LINE__, kSrc);
    }
    // Reached only once one of the steps above has succeeded, so the older file is not deleted
    // while it may be the sole copy. If the deletion fails, a readable Config.xml still takes
    // precedence at the next start.
    EraseLegacySecurityInfo();
    // Adds the bit of value 2 and keeps the others: mode 1 becomes 3, and mode 2 stays 2.
    security.Enable(security.GetMode() | 2);
  });
}

// Answers non-zero only when the older settings have been written to Config.xml. Exceptions end as
// 0 too, so that InitializeSecurity can go on to create a new section.
int ZentorrControlPoint::ExtractLegacySecurityInfo() {
  try {
    const std::string legacy = m_privateDir + "/Security.xml";
    if (ZtOS::ZtFileExists(legacy.c_str()) == 0) return 0;
    XMLDocument document;
    document.CreateFromFile(legacy.c_str());
    XMLElement element;
    if (document.GetElementByNameIdx(kSecuritySection, 0, element) == 0) {
      document.Free();
      return 0;
    }
    ZentorrFactory* factory = security.GetFactory();
    CZtAutoRef<ZentorrFactory> heldFactory(factory, 0);
    // The older settings are parsed into a separate object, so a section that can't be read leaves
    // `security` as it was.
    ValueRef<SecurityConfig> config(
        CreateValueObject<SecurityConfig>(factory, SECURITY_SUPPORT::kSecurityConfigId));
    const int read = config->FromXML(element);
    // Freed before the result is examined, so that both outcomes give the document back.
    document.Free();
    if (read == 0) return 0;
    // The older file may carry no identity: the control point's own.
    if (config->GetUuid().empty()) config->SetUuid(m_udn.c_str());
    security.SetConfig(config.Get());
    const std::string file = m_privateDir + "/Config.xml";
    return security.ToFile(file.c_str(), kSecuritySection, 0);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

// Never throws, since a leftover file must not stop a start-up that has already succeeded.
int ZentorrControlPoint::EraseLegacySecurityInfo() {
  try {
    const std::string legacy = m_privateDir + "/Security.xml";
    if (ZtOS::ZtFileExists(legacy.c_str()) == 0) return 0;
    return ZtOS::ZtDeleteFile(legacy.c_str());
  } catch (...) {
  }
  return 0;
}

// Returns 1 or throws. The key server's details in `security` change only after its key has been
// accepted, so a refused or broken exchange leaves an earlier registration standing.
int ZentorrControlPoint::RegisterPublicKey(const char* address, unsigned short port, const char* locatorUdn,
                                           ExportedPublicKey* locatorKey) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> int {
    ZentorrFactory* factory = security.GetFactory();
    CZtAutoRef<ZentorrFactory> heldFactory(factory, 0);
    ValueRef<ExportedPublicKey> localKey(
        CreateValueObject<ExportedPublicKey>(factory, SECURITY_SUPPORT::kPublicKeyId));
    ValueRef<ExportedPrivateKey> privateKey(
        CreateValueObject<ExportedPrivateKey>(factory, SECURITY_SUPPORT::kPrivateKeyId));
    ValueRef<ExportedPublicKey> serverKey(
        CreateValueObject<ExportedPublicKey>(factory, SECURITY_SUPPORT::kPublicKeyId));
    // Both halves of the pair are fetched, but only the public key's two numbers, `n` and `e`, go
    // into the request.
    security.GetLocalKeyPair(privateKey.Get(), localKey.Get());
    std::string n;
    std::string e;
    localKey->ToBase64(n, e);

    CZtAutoRef<CZtNameValueSet> request(new CZtNameValueSet(), 0);
    request->AddValue(kDevUdn, m_udn);
    request->AddValue(kKeyNBits, "256");
    request->AddValue(kPubKeyNBuff, n);
    request->AddValue(kPubKeyEBuff, e);
    request->AddValue(kDeviceName, m_deviceName.empty() ? m_udn : m_deviceName);
    std::string text;
    // A request that can't be built fails here, before a connection is opened.
    if (request->ToStr(kKeyRegRequest, text) == 0)
      RkThrowInvalidArg("deviceName", "ZentorrControlPoint::RegisterPublicKey", __LINE__, kSrc);

    SocketHolder socket;
    try {
      SocketUtil::OpenTCPClient(&socket.fd);
      SocketUtil::Connect(&socket.fd, address != nullptr ? address : "", port, kConnectSeconds);
      SocketUtil::Send(&socket.fd, &text[0], static_cast<unsigned int>(text.size()));
      char reply[kReplyBytes + 1] = {};
      const int received = SocketUtil::Recv(&socket.fd, reply, kReplyBytes, kReplySeconds);
      // Zero bytes count as a network failure just as a negative result does; the number goes into
      // the exception.
      if (received <= 0) {
        const std::string code = std::to_string(received);
        RkThrow<0x1300753E>(ZT_RESULT::kNetworkFailure, kMsgGen, __LINE__, kSrc, code.c_str());
      }
      CZtAutoRef<CZtNameValueSet> answer(new CZtNameValueSet(), 0);
      std::string section;
      // An unreadable reply counts as an empty one.
      answer->FromStr(section, std::string(reply, static_cast<size_t>(received)));
      std::string value;
      answer->GetValue(kException, value);
      // A key server that refuses sends its exception as text. It is rebuilt and thrown as its
      // own, so the caller sees the server's reason; text that can't be rebuilt becomes an
      // unexpected-error exception.
      if (!value.empty()) {
        CRkException sent;
        if (sent.FromStr(value.c_str()) == 0) RkThrowUnexpected(__LINE__, kSrc);
        throw sent;
      }
      std::string dmUdn;
      std::string mode;
      std::string dmN;
      std::string dmE;
      answer->GetValue(kDmUdn, dmUdn);
      answer->GetValue(kSecurityMode, mode);
      answer->GetValue(kDmPubKeyNBuff, dmN);
      answer->GetValue(kDmPubKeyEBuff, dmE);
      serverKey->FromBase64(dmN.c_str(), dmE.c_str());
      // A key server whose key is pinned must answer with that key. The installer's fingerprint,
      // when the installation gives one, names the key in place of the key of an earlier
      // registration: that is how a console joins the system manager of an installation set up
      // anew, and nothing that only answers at the system manager's address can re-key it.
      const std::string fingerprint = ZtOS::GetEnvVariable(kEnvSmKeyFingerprint, nullptr);
      // With a fingerprint given, the pinned key is not consulted at all. The comparison is of
      // exact text, so the variable must be written just as Fingerprint writes it.
      const bool accepted = fingerprint.empty()
                                ? security.MatchesPinnedKeyServerKey(serverKey.Get()) != 0
                                : ZentorrSecurity::Fingerprint(serverKey.Get()) == fingerprint;
      if (!accepted) {
        ZtOS::ZtWriteLog(3,
                         "ZentorrControlPoint::RegisterPublicKey: the key server at %s answered with a key "
                         "other than the pinned one (%s)",
                         address != nullptr ? address : "",
                         ZentorrSecurity::Fingerprint(serverKey.Get()).c_str());
        RkThrowInvalidArg("dmPubKey", "ZentorrControlPoint::RegisterPublicKey", __LINE__, kSrc);
      }
      security.SetKeyServerUdn(dmUdn.c_str());
      security.SetKeyServerPublicKey(serverKey.Get());
      // The server's mode is taken as it comes: "3" enables mode 3.
      security.Enable(ParseMode(mode));
      security.SetRegistered(1);
      // One non-null argument is enough to set both values. SetSmConfiguration passes null for
      // both and so keeps the stored locator, while RunLocatorRoad passes both.
      if (locatorUdn != nullptr || locatorKey != nullptr) {
        security.SetLocatorUdn(locatorUdn);
        security.SetLocatorPublicKey(locatorKey);
      }
      // Notice, not warning: the registration succeeded; the key's fingerprint is worth keeping.
      ZtOS::ZtWriteLog(5, "Registered with the key server %s (%s)", dmUdn.c_str(),
                       ZentorrSecurity::Fingerprint(serverKey.Get()).c_str());
      const std::string file = m_privateDir + "/Config.xml";
      security.ToFile(file.c_str(), kSecuritySection, 0);
    } catch (const CRkException& error) {
      // Logged here in detail because a caller such as SetSmConfiguration catches everything and
      // writes only a general line.
      ZtOS::ZtWriteLog(3, error);
      throw;
    } catch (...) {
      ZtOS::ZtWriteLog(3, "Catchall exception: ZentorrControlPoint::RegisterPublicKey line: %i", __LINE__);
      throw;
    }
    return 1;
  });
}
