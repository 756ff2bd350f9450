// DvrSystemNetwork.cpp: the system model's network group: the console's addressing and DNS server,
// the dynamic DNS account, the VPN switch and key, the SSH switch and the bandwidth limits, all
// kept by the hardware-abstraction manager's components.
#include "DvrSystemConfigModel.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <cstdio>
#include <string>

namespace {

// Each load or save hands a lambda to WithComponent, which fetches the hardware manager's
// component, runs the lambda on it and turns a missing component or an exception into false. Loads
// copy the component's answers into the model's members and saves send those members back.
// LoadDDNSServices has to run before the dynamic DNS account is loaded or saved, because
// m_Services is an index into the list it fills. The account's password and the VPN key pass into
// the model only while m_HasAccess is set.
constexpr const char* kNetwork = "HcNetwork";
constexpr const char* kBandwidth = "HcBandwidthThrottle";

// The dynamic DNS providers the console offers; each host name is also the component's service text.
const char* const kDDNSProviders[] = {"members.dyndns.org", "dynupdate.no-ip.com", "updates.changeip.com",
                                      "dyn.dns.he.net", "www.duckdns.org"};

// A component's answer: false (0) and negative are failures alike.
bool Took(int answer) { return answer > 0; }

// Gives UTF-8 bytes; null and empty text both become an empty string, so the component cannot tell
// them apart.
std::string Bytes(const QString& text) { return text.toStdString(); }

// Empty text, never null text: the tab tells a value that was read from one that never was.
QString Text(const std::string& bytes) {
  QString text = QString::fromStdString(bytes);
  return text.isNull() ? QStringLiteral("") : text;
}

void Note(const char* line) { std::printf("%s\n", line); }

// Runs `act` on the manager's component `name` through its interface I, held for the call alone.
// No manager, component or interface, and any exception, make it false.
template <class I, class F>
bool WithComponent(CRkHALManager* manager, const char* name, F act) {
  // A missing manager or component gives false without a log entry; only exceptions are logged.
  if (manager == nullptr) return false;
  try {
    // `component` is a bare pointer, so the reference in `keep` has to last until `act` has
    // returned.
    CZtAutoRef<IZentorr> keep;
    I* component = manager->Get<I>(keep, name, nullptr, 1);
    if (component == nullptr) return false;
    return act(*component);
  } catch (const CRkException& e) {
    // Nothing is rolled back: members that `act` assigned before the exception keep their new
    // values.
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {
    CMsgLogger::Instance()->LogText(QStringLiteral("The hardware manager's component failed"), 1);
  }
  return false;
}

}  // namespace

// The addressing members are assigned before the DNS servers are asked for, so a false result can
// still leave new addresses in the model.
bool DvrSystemConfigModel::LoadNetworkData() {
  Note("INFO: LoadNetworkData() - loading");
  const bool loaded = WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    std::string protocol, address, mask, gateway;
    if (!Took(network.GetNetConfig(protocol, address, mask, gateway))) return false;
    // Exactly "static" gives 0; any other answer gives 1, which SaveNetworkData sends as "dhcp".
    m_NetworkAddressing = protocol == "static" ? 0 : 1;
    m_StaticIP = Text(address);
    m_SubnetMask = Text(mask);
    m_DefaultGateway = Text(gateway);
    std::string first, second, third;
    if (!Took(network.GetDNSaddresses(first, second, third))) return false;
    m_DNSServer = Text(first);
    return true;
  });
  m_NetworkChanged = false;
  return loaded;
}

// Does not consult m_NetworkChanged, so each call writes. Addressing goes first: if it is refused,
// the DNS server is not sent; if only the DNS call fails, the new addressing has already been
// accepted.
bool DvrSystemConfigModel::SaveNetworkData() {
  Note("INFO: SaveNetworkData() - saving");
  const std::string protocol = m_NetworkAddressing != 0 ? "dhcp" : "static";
  const std::string address = Bytes(m_StaticIP), mask = Bytes(m_SubnetMask),
                    gateway = Bytes(m_DefaultGateway);
  std::printf("!!CRITICAL INFO!! : boot : %s, ip : %s, mask : %s, gateway : %s\n", protocol.c_str(),
              address.c_str(), mask.c_str(), gateway.c_str());
  std::fflush(stdout);
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [&](IHM_Network& network) {
    if (!Took(network.SetNetConfig(protocol, address, mask, gateway))) return false;
    return Took(network.SetDNSaddresses(Bytes(m_DNSServer), std::string(), std::string()));
  });
}

bool DvrSystemConfigModel::LoadDDNSServices() {
  // Emptied first so that a second call does not double the list. The table's order fixes the
  // meaning of m_Services.
  m_DDNSServices.clear();
  for (const char* provider : kDDNSProviders) m_DDNSServices.append(QString::fromLatin1(provider));
  return true;
}

bool DvrSystemConfigModel::LoadDDNSData() {
  Note("INFO: LoadDDNSData() - loading");
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    std::string service, host, user, password;
    if (!Took(network.GetDDNSconfig(service, host, user, password))) return false;
    const qsizetype position = m_DDNSServices.indexOf(QString::fromStdString(service));
    m_Services = position >= 0 ? static_cast<int>(position) : static_cast<int>(m_DDNSServices.size());
    m_DDNS = Text(host);
    m_Username = Text(user);
    // The account's password reaches only a user who may change it.
    if (m_HasAccess) m_Password = Text(password);
    return true;
  });
}

bool DvrSystemConfigModel::SaveDDNSData() {
  // False here means there was nothing to save, which the caller cannot tell from a failed save by
  // the result alone.
  if (!m_DDNSChanged) return false;
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    const bool known = m_Services >= 0 && m_Services < m_DDNSServices.size();
    std::string service = known ? Bytes(m_DDNSServices.at(m_Services)) : std::string();
    std::string password = Bytes(m_Password);
    if (!known || !m_HasAccess) {
      // What the model does not hold stays as the component has it: a provider outside the list,
      // and the password of a user who never saw it.
      std::string storedService, host, user, storedPassword;
      // One read serves both cases. If it fails, nothing is written, so an empty provider or a
      // password the model never loaded cannot replace the stored one.
      if (!Took(network.GetDDNSconfig(storedService, host, user, storedPassword))) return false;
      if (!known) {
        CMsgLogger::Instance()->LogText(
            QStringLiteral("Dynamic DNS provider %1 is not offered; the provider stays").arg(m_Services), 1);
        service = storedService;
      }
      if (!m_HasAccess) password = storedPassword;
    }
    if (!Took(network.SetDDNSconfig(service, Bytes(m_DDNS), Bytes(m_Username), password))) return false;
    // Restarted only once the settings are accepted; a failed restart gives false although they
    // were already taken.
    return Took(network.RestartDDNS());
  });
}

bool DvrSystemConfigModel::RestartDDNS() {
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork,
                                    [](IHM_Network& network) { return Took(network.RestartDDNS()); });
}

// The result follows the on/off switch, but a failed key read makes it false even when m_EnableVPN
// was just updated.
bool DvrSystemConfigModel::LoadVPNData() {
  Note("INFO: LoadVPNData() - loading");
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    int on = 0;
    const bool switched = Took(network.GetVPNOnOff(on));
    if (switched) m_EnableVPN = on != 0;
    // The key reaches only a user who may change it.
    if (!m_HasAccess) return switched;
    std::string key;
    // Only a negative answer is a failure here; 0 passes, unlike with Took.
    if (network.GetKey(key, 0) < 0) return false;
    m_VPNSecurityKey = Text(key);
    return switched;
  });
}

bool DvrSystemConfigModel::SaveVPNData() {
  if (!m_VPNChanged) return false;
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    return Took(network.SetVPNOnOff(m_EnableVPN ? 1 : 0));
  });
}

bool DvrSystemConfigModel::RestartVPN() {
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork,
                                    [](IHM_Network& network) { return Took(network.RestartVPN()); });
}

// Returns null text when access is missing or the call fails. On success the text is never null,
// even for an empty key, because Text builds it.
QString DvrSystemConfigModel::ResetVPNSecurityKey() {
  QString made;
  if (!m_HasAccess) return made;
  WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [&](IHM_Network& network) {
    std::string key;
    if (network.GetKey(key, 1) < 0) return false;
    m_VPNSecurityKey = Text(key);
    made = m_VPNSecurityKey;
    return true;
  });
  return made;
}

bool DvrSystemConfigModel::LoadSSHData() {
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    int on = 0;
    if (!Took(network.GetSSHOnOff(on))) return false;
    m_EnableSSH = on != 0;
    return true;
  });
}

// There is no changed flag for SSH: each call sends the switch.
bool DvrSystemConfigModel::SaveSSHData() {
  return WithComponent<IHM_Network>(m_halManager.Raw(), kNetwork, [this](IHM_Network& network) {
    return Took(network.SetSSHOnOff(m_EnableSSH ? 1 : 0));
  });
}

bool DvrSystemConfigModel::LoadBandwidthThrottleData() {
  Note("INFO: LoadBandwidthThrottleData() - loading");
  return WithComponent<IHM_BandwidthThrottle>(
      m_halManager.Raw(), kBandwidth, [this](IHM_BandwidthThrottle& bandwidth) {
        // A refused read shows "0" for both limits. If the component is missing, this lambda never
        // runs and the earlier texts stay.
        if (!Took(bandwidth.GetConfiguration())) {
          m_BandwidthLimit = QStringLiteral("0");
          m_BandwidthSessions = QStringLiteral("0");
          return false;
        }
        const QString limit = QString::number(bandwidth.GetBandwidthLimit());
        m_BandwidthSessions = QString::number(bandwidth.GetSessionsLimit());
        // 0 is shown as "LAN" and 1544 as "T1"; any other number stays in digits, such as "512".
        // SaveBandwidthThrottleData reverses this, so the two have to change together.
        if (limit == QLatin1String("0")) {
          m_BandwidthLimit = QStringLiteral("LAN");
        } else if (limit == QLatin1String("1544")) {
          m_BandwidthLimit = QStringLiteral("T1");
        } else {
          m_BandwidthLimit = limit;
        }
        return true;
      });
}

bool DvrSystemConfigModel::SaveBandwidthThrottleData() {
  if (!m_BandwidthChanged) return false;
  // Zero stands for "LAN". Text that is no number also ends as 0, because toInt returns 0 when it
  // cannot convert.
  int limit = 0;
  if (m_BandwidthLimit == QLatin1String("T1")) {
    limit = 1544;
  } else if (m_BandwidthLimit != QLatin1String("LAN")) {
    limit = m_BandwidthLimit.toInt(nullptr, 10);
  }
  return WithComponent<IHM_BandwidthThrottle>(
      m_halManager.Raw(), kBandwidth, [&](IHM_BandwidthThrottle& bandwidth) {
        bandwidth.SetBandwidthLimit(limit);
        bandwidth.SetSessionsLimit(m_BandwidthSessions.toInt(nullptr, 10));
        if (bandwidth.SetConfiguration() < 0) return false;
        // Stop comes before start, and both follow SetConfiguration, so the service starts again
        // after the new limits are accepted.
        bandwidth.ServiceControl(STOP_SERVICE);
        bandwidth.ServiceControl(START_SERVICE);
        // The configuration keeps the displayed text, "T1" rather than 1544, and is written only
        // after the component has accepted the limits.
        SetConfigurationValue(QStringLiteral("bandwidthLimit"), m_BandwidthLimit);
        SetConfigurationValue(QStringLiteral("bandwidthSessions"), m_BandwidthSessions);
        return true;
      });
}
