// UtilityNetwork.cpp: the utility class's network helpers: own addresses, address and e-mail checks,
// the SOAP header of the proxies and two small URL parsers.
#include "System/Utility.h"

#include "ControlPtPlugin.h"
#include "Source/UtilityInternal.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/SocketUtil.h"
#include "System/ZtAutoRef.h"

#include "soapH.h"

#include <QApplication>
#include <QLineEdit>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

constexpr int kSoapTimeoutSeconds = 10;
constexpr size_t kUserIdBuffer = 30;
constexpr int kMaxInterfaces = 32;
constexpr int kMacBytes = 6;
constexpr int kMaxPart = 255;
constexpr int kMaxUnicastFirst = 223;
constexpr int kMinMulticastFirst = 224;
constexpr int kMaxMulticastFirst = 239;
constexpr int kMinTextLength = 3;
constexpr int kMaxPartDigits = 3;

// The four message texts, each looked up once.
QString g_invalidIpTr;
QString g_invalidMultiIpTr;
QString g_invalidEmailTr;
QString g_tryAgainTr;

// One part of an address: 1 to 3 decimal digits; a part of other characters would be read as 0 and
// pass as a 0 where the rules only look at its value.
bool IsDecimalPart(const QString& part) {
  if (part.isEmpty() || part.size() > kMaxPartDigits) return false;
  for (const QChar c : part) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

bool PartsAreValid(const QStringList& parts, bool bMulticast) {
  if (parts.size() != 4) return false;
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (!IsDecimalPart(part)) return false;
    const int value = part.toInt();
    if (i == 0 && part.startsWith(QLatin1Char('0'))) return false;
    if (i == 3 && (value == 0 || value == kMaxPart)) return false;
    if (value > kMaxPart) return false;
    if (i == 0) {
      if (bMulticast && (value < kMinMulticastFirst || value > kMaxMulticastFirst)) return false;
      if (!bMulticast && value > kMaxUnicastFirst) return false;
    }
  }
  return true;
}

}  // namespace

bool CUtility::GetMACAddress(std::string& strMAC) {
  strMAC.clear();
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  std::array<struct ifreq, kMaxInterfaces> requests{};
  struct ifconf conf {};
  conf.ifc_len = static_cast<int>(sizeof(requests));
  conf.ifc_req = requests.data();
  if (ioctl(fd, SIOCGIFCONF, &conf) < 0) {
    close(fd);
    return false;
  }
  // The kernel fills whole records of sizeof(struct ifreq) each.
  const size_t count = static_cast<size_t>(conf.ifc_len) / sizeof(struct ifreq);
  for (size_t i = 0; i < count && i < requests.size(); ++i) {
    struct ifreq request {};
    std::memcpy(request.ifr_name, requests[i].ifr_name, IFNAMSIZ);
    request.ifr_name[IFNAMSIZ - 1] = '\0';
    if (ioctl(fd, SIOCGIFFLAGS, &request) < 0) continue;
    if ((request.ifr_flags & IFF_LOOPBACK) != 0) continue;
    if (ioctl(fd, SIOCGIFHWADDR, &request) < 0) continue;
    close(fd);
    const auto* mac = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    std::array<char, 3 * kMacBytes> text{};
    std::snprintf(text.data(), text.size(), "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    strMAC = text.data();
    return true;
  }
  close(fd);
  return false;
}

std::string CUtility::GetHostIpAddress() {
  const char* configured = std::getenv("VARNO_UPNP_NET_CONFIG");
  if (configured != nullptr && configured[0] != '\0') return configured;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return std::string();
  struct ifreq request {};
  std::strncpy(request.ifr_name, "eth0", IFNAMSIZ - 1);
  request.ifr_addr.sa_family = AF_INET;
  // Without the interface the request stays zeroed, which reads as "0.0.0.0".
  ioctl(fd, SIOCGIFADDR, &request);
  close(fd);
  struct sockaddr_in address {};
  std::memcpy(&address, &request.ifr_addr, sizeof(address));
  std::array<char, INET_ADDRSTRLEN> text{};
  if (inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size()) == nullptr) return "0.0.0.0";
  return text.data();
}

bool CUtility::GetIPAddress(std::string& strIp) {
  bool found = false;
  try {
    GenericPluginParams params("ZentorrControlPoint", nullptr);
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->CreatePlugin(&params), 0);
    if (ZentorrControlPoint* cp = AsControlPoint(plugin.Raw())) {
      std::string host;
      std::string port;
      std::string path;
      SocketUtil::ParseURL(cp->GetURLBase(), host, port, path);
      strIp = host;
      found = true;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    found = false;
  }
  return found;
}

bool CUtility::GetIPAddress(unsigned long& ip) {
  std::string text;
  if (!GetIPAddress(text)) return false;
  ip = static_cast<unsigned long>(inet_addr(text.c_str()));
  return true;
}

bool CUtility::ValidateIPAddress(QLineEdit* pIPEdit, bool bMulticast) {
  if (pIPEdit == nullptr || pIPEdit->isHidden()) return true;
  const QString text = pIPEdit->text();
  if (text.size() <= kMinTextLength) return true;
  QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  for (QString& part : parts) {
    while (part.size() > 1 && part.startsWith(QLatin1Char('0'))) part.remove(0, 1);
  }
  pIPEdit->setText(parts.join(QLatin1Char('.')));
  if (PartsAreValid(parts, bMulticast)) return true;
  QApplication::restoreOverrideCursor();
  UtilityInternal::ShowCriticalOk(
      bMulticast ? UtilityInternal::CachedLabelText(g_invalidMultiIpTr, "ADMIN_INVALID_MULTICAST_ADDR")
                 : UtilityInternal::CachedLabelText(g_invalidIpTr, "ADMIN_DEVICE_INVALID_IP_ADDR"));
  pIPEdit->selectAll();
  pIPEdit->setFocus(Qt::OtherFocusReason);
  return false;
}

bool CUtility::ValidateEmailAddress(QString strEmail, bool bDisplayEr) {
  if (strEmail.contains(QLatin1Char('@'))) return true;
  if (bDisplayEr) {
    UtilityInternal::ShowCriticalOk(UtilityInternal::CachedLabelText(g_invalidEmailTr, "INVALID_EMAIL") +
                                    QLatin1Char('\n') +
                                    UtilityInternal::CachedLabelText(g_tryAgainTr, "TRY_AGAIN"));
  }
  return false;
}

void CUtility::InitSoapHeader(soap* pSoap, std::string& strUserID) {
  if (pSoap == nullptr) return;
  auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(pSoap, sizeof(SOAP_ENV__Header)));
  pSoap->header = header;
  if (header != nullptr) {
    header->userID = nullptr;
    header->__form = 0;
    header->userID = static_cast<char*>(soap_malloc(pSoap, kUserIdBuffer));
    header->frameworkHeader = false;
    if (header->userID != nullptr) {
      std::memset(header->userID, 0, kUserIdBuffer);
      strUserID.copy(header->userID, kUserIdBuffer - 1);
    }
  }
  pSoap->recv_timeout = kSoapTimeoutSeconds;
  pSoap->send_timeout = kSoapTimeoutSeconds;
  pSoap->connect_timeout = kSoapTimeoutSeconds;
}

void CUtility::FreeSoapHeader(soap* pSoap) {
  // The runtime frees all of the context's memory when handed no record.
  if (pSoap == nullptr || pSoap->header == nullptr) return;
  soap_dealloc(pSoap, pSoap->header);
  pSoap->header = nullptr;
}

QString CUtility::ParseIPAddress(QString strIPAddr) {
  const qsizetype colon = strIPAddr.indexOf(QLatin1Char(':'));
  return colon > 0 ? strIPAddr.left(colon) : strIPAddr;
}

bool CUtility::ParseTransportURL(const std::string& url, std::string& protocol, std::string& ip, int& port) {
  if (url.empty()) return false;
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  protocol = url.substr(0, colon);
  const size_t slashes = url.find("//");
  if (slashes == std::string::npos) return false;
  const size_t hostStart = slashes + 2;
  const size_t portColon = url.find(':', hostStart);
  if (portColon == std::string::npos) return false;
  ip = url.substr(hostStart, portColon - hostStart);
  const size_t pathStart = url.find('/', portColon + 1);
  const std::string portText = pathStart == std::string::npos
                                   ? url.substr(portColon + 1)
                                   : url.substr(portColon + 1, pathStart - portColon - 1);
  std::istringstream in(portText);
  int value = 0;
  if (in >> value) port = value;
  return true;
}
