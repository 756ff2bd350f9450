// DvrSystemConfigModel.cpp: the system model's construction, accessors and change flags, its load
// and save sequences and its general values.
#include "DvrSystemConfigModel.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZentorrLoader.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QSaveFile>

namespace {

const QString kSiteNameKey = QStringLiteral("SYS_CFG_SiteName");
const QString kEnableVPNKey = QStringLiteral("SYS_CFG_EnableVPN");
const QString kEnableDDNSKey = QStringLiteral("SYS_CFG_EnableDDNS");
const QString kAutoLoginFile = QStringLiteral("autologin.xml");

// A plug-in the factory creates by name, released at the end of the scope.
class Created {
 public:
  explicit Created(const char* name) { CFactory::Instance()->CreatePluginByName(name, &m_plugin); }
  ~Created() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  Created(const Created&) = delete;
  Created& operator=(const Created&) = delete;
  template <class T>
  T* As() const {
    return static_cast<T*>(m_plugin);
  }
  static IZtXmlParser* AsParser(IZtPlugin* plugin) { return static_cast<IZtXmlParser*>(plugin); }

 private:
  IZtPlugin* m_plugin = nullptr;
};

// The device manager's users by id; a framework exception is logged and keeps what was read.
QMap<int, QString> Users() {
  QMap<int, QString> users;
  Created manager("DMAbstract");
  if (IDMAbstract* dm = manager.As<IDMAbstract>()) {
    try {
      dm->GetUsers(&users);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  return users;
}

// Writes `text` whole or not at all, readable by the owner alone: the file names the user who is
// logged on without a password.
bool WriteOwnerOnly(const QString& path, const QByteArray& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// Stores `value` and raises `flag` only when it differs from what is stored.
template <class T>
void Track(T& stored, const T& value, bool& flag) {
  if (stored == value) return;
  stored = value;
  flag = true;
}

}  // namespace

const char* const DvrSystemConfigModel::kSysCfgSetRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";

DvrSystemConfigModel::DvrSystemConfigModel() {
  m_AppDevice = CFactory::Instance()->GetPlugin("ZentorrDevice");
  // Without a manager the model still runs, without the components' values; a manager class that
  // cannot be made raises here.
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  if (ZentorrLoader::LoadClass(CRkHALManager::Guid(), &made, 1) == 1 && made != nullptr) {
    m_halManager = static_cast<CRkHALManager*>(made);
  }
  if (m_halManager.IsEmpty() == 0) {
    try {
      m_halManager->LoadComponent("HcNetwork", nullptr, 1);
      m_halManager->LoadComponent("HcBandwidthThrottle", nullptr, 1);
    } catch (const CRkException&) {
      // A component that does not load only costs its values.
    }
  }
  m_DMOnline = CUtility::DMIsAvailable();
  m_HasAccess =
      CDataStore::Instance()->CheckAccess(QString::fromLatin1(kSysCfgSetRight), QString(), QString());
  ClearChangeFlags();
}

bool DvrSystemConfigModel::HardwareManagerListed() {
  return !ZentorrLoader::GetLibraryName(CRkHALManager::Guid(), 0).empty();
}

DvrSystemConfigModel::~DvrSystemConfigModel() {
  m_halManager.Clear();
  if (m_AppDevice != nullptr) m_AppDevice->Release(-1);
  m_AppDevice = nullptr;
}

void DvrSystemConfigModel::ClearChangeFlags() {
  m_TimeChanged = false;
  m_TimeServerChanged = false;
  m_NetworkChanged = false;
  m_VPNChanged = false;
  m_DDNSChanged = false;
  m_BandwidthChanged = false;
  m_FormatChanged = false;
  m_OverscanAdjustChanged = false;
  m_DisplayOverlaysChanged = false;
}

// Every step runs whatever the earlier ones answered. The provider list comes before the account
// (which names a provider by its position), the zone table before the chosen zone.
bool DvrSystemConfigModel::Load() {
  bool loaded = LoadDDNSServices();
  loaded = LoadGeneralData() && loaded;
  loaded = LoadTimeServer() && loaded;
  loaded = LoadPictureQualityData() && loaded;
  loaded = LoadTimeZoneData() && loaded;
  loaded = LoadTimeData() && loaded;
  loaded = LoadDDNSData() && loaded;
  loaded = LoadBandwidthThrottleData() && loaded;
  loaded = LoadVPNData() && loaded;
  loaded = LoadSSHData() && loaded;
  loaded = LoadNetworkData() && loaded;
  loaded = LoadFormat() && loaded;
  loaded = LoadOverscanAdjust() && loaded;
  loaded = LoadDisplayOverlays() && loaded;
  ClearChangeFlags();
  return loaded;
}

bool DvrSystemConfigModel::Save() {
  bool saved = SaveGeneralData();
  saved = SaveTimeServer() && saved;
  saved = SavePictureQualityData() && saved;
  saved = SaveDDNSData() && saved;
  saved = SaveBandwidthThrottleData() && saved;
  saved = SaveSSHData() && saved;
  saved = SaveVPNData() && saved;
  saved = SaveFormat() && saved;
  saved = SaveOverscanAdjust() && saved;
  saved = SaveDisplayOverlays() && saved;
  return saved;
}

bool DvrSystemConfigModel::LoadGeneralData() {
  m_SiteName.clear();
  m_SiteName = GetConfigurationValue(kSiteNameKey);
  m_EnableVPN = false;
  m_EnableVPN = GetConfigurationBoolValue(kEnableVPNKey);
  m_EnableDDNS = false;
  m_EnableDDNS = GetConfigurationBoolValue(kEnableDDNSKey);
  return true;
}

bool DvrSystemConfigModel::SaveGeneralData() {
  SetConfigurationValue(kSiteNameKey, m_SiteName);
  SetConfigurationBoolValue(kEnableVPNKey, m_EnableVPN);
  SetConfigurationBoolValue(kEnableDDNSKey, m_EnableDDNS);
  return true;
}

QString DvrSystemConfigModel::SiteName(QString value) {
  m_SiteName = value;
  return m_SiteName;
}
QString DvrSystemConfigModel::TimeZone(QString value) {
  Track(m_TimeZone, value, m_TimeChanged);
  return m_TimeZone;
}
QDateTime DvrSystemConfigModel::SystemDateTime(QDateTime value) {
  Track(m_SystemDateTime, value, m_TimeChanged);
  return m_SystemDateTime;
}
QString DvrSystemConfigModel::TimeServerIP(QString value) {
  Track(m_TimeServerIP, value, m_TimeServerChanged);
  return m_TimeServerIP;
}
int DvrSystemConfigModel::NetworkAddressing(int value) {
  Track(m_NetworkAddressing, value, m_NetworkChanged);
  return value;
}
QString DvrSystemConfigModel::StaticIP(QString value) {
  Track(m_StaticIP, value, m_NetworkChanged);
  return m_StaticIP;
}
QString DvrSystemConfigModel::SubnetMask(QString value) {
  Track(m_SubnetMask, value, m_NetworkChanged);
  return m_SubnetMask;
}
QString DvrSystemConfigModel::DefaultGateway(QString value) {
  Track(m_DefaultGateway, value, m_NetworkChanged);
  return m_DefaultGateway;
}
QString DvrSystemConfigModel::DNSServer(QString value) {
  if (value == QLatin1String("...")) value = QStringLiteral("");
  Track(m_DNSServer, value, m_NetworkChanged);
  return m_DNSServer;
}
QString DvrSystemConfigModel::BandwidthLimit(QString value) {
  Track(m_BandwidthLimit, value, m_BandwidthChanged);
  return m_BandwidthLimit;
}
QString DvrSystemConfigModel::BandwidthSessions(QString value) {
  Track(m_BandwidthSessions, value, m_BandwidthChanged);
  return m_BandwidthSessions;
}
bool DvrSystemConfigModel::EnableDDNS(bool value) {
  Track(m_EnableDDNS, value, m_DDNSChanged);
  return value;
}
int DvrSystemConfigModel::Services(int value) {
  Track(m_Services, value, m_DDNSChanged);
  return value;
}
QString DvrSystemConfigModel::DDNS(QString value) {
  Track(m_DDNS, value, m_DDNSChanged);
  return m_DDNS;
}
QString DvrSystemConfigModel::Username(QString value) {
  Track(m_Username, value, m_DDNSChanged);
  return m_Username;
}
QString DvrSystemConfigModel::Password(QString value) {
  Track(m_Password, value, m_DDNSChanged);
  return m_Password;
}
bool DvrSystemConfigModel::EnableVPN(bool value) {
  Track(m_EnableVPN, value, m_VPNChanged);
  return value;
}
int DvrSystemConfigModel::VPNPort(int value) {
  Track(m_VPNPort, value, m_VPNChanged);
  return value;
}
QString DvrSystemConfigModel::VPNServerAddress(QString value) {
  Track(m_VPNServerAddress, value, m_VPNChanged);
  return m_VPNServerAddress;
}
QString DvrSystemConfigModel::VPNServerNetmask(QString value) {
  Track(m_VPNServerNetmask, value, m_VPNChanged);
  return m_VPNServerNetmask;
}
int DvrSystemConfigModel::VPNProtocol(int value) {
  Track(m_VPNProtocol, value, m_VPNChanged);
  return value;
}
bool DvrSystemConfigModel::EnableSSH(bool value) {
  m_EnableSSH = value;
  return value;
}
int DvrSystemConfigModel::PictureQuality(int value) {
  m_PictureQuality = value;
  return value;
}
QStringList DvrSystemConfigModel::PictureQualities(QStringList value) {
  m_PictureQualities = value;
  return m_PictureQualities;
}
int DvrSystemConfigModel::Format(int value) {
  Track(m_Format, value, m_FormatChanged);
  return value;
}
int DvrSystemConfigModel::OverscanAdjust(int value) {
  Track(m_OverscanAdjust, value, m_OverscanAdjustChanged);
  return value;
}

namespace {

// The overlay record's place of overlay `overlay` (1 time, 2 name, 3 alert text, 4 recording
// status); null for any other number.
template <class Record>
auto* OverlayPlace(Record& record, int overlay) {
  switch (overlay) {
    case 1:
      return &record.m_timeStampLoc;
    case 2:
      return &record.m_nameStampLoc;
    case 3:
      return &record.m_alertTextLoc;
    case 4:
      return &record.m_recordingStatusLoc;
    default:
      return static_cast<decltype(&record.m_timeStampLoc)>(nullptr);
  }
}

}  // namespace

MONITOR_CONFIGURATION::STAMP_LOCATION DvrSystemConfigModel::DisplayOverlays(int overlay) const {
  const auto* place = OverlayPlace(m_DisplayOverlays, overlay);
  return place != nullptr ? *place : MONITOR_CONFIGURATION::NONE;
}

void DvrSystemConfigModel::DisplayOverlays(int overlay, int position) {
  auto* place = OverlayPlace(m_DisplayOverlays, overlay);
  if (place == nullptr) return;
  Track(*place, static_cast<MONITOR_CONFIGURATION::STAMP_LOCATION>(position), m_DisplayOverlaysChanged);
}

bool DvrSystemConfigModel::NetworkChanged() {
  if (m_NetworkChanged) m_TimeChanged = true;
  return m_NetworkChanged;
}

bool DvrSystemConfigModel::CurrentAutologinInfor(int& enableFlag, QString& userName, int& timeout) {
  QFile file(kAutoLoginFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDomDocument doc(QStringLiteral("autologin"));
  if (!doc.setContent(&file)) {
    file.close();
    return false;
  }
  file.close();
  for (QDomNode node = doc.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
    const QDomElement element = node.toElement();
    if (element.isNull()) continue;
    const QString tag = element.tagName();
    if (tag == QLatin1String("enableFlag")) {
      enableFlag = element.text().toInt(nullptr, 10);
    } else if (tag == QLatin1String("userName")) {
      userName = element.text();
    } else if (tag == QLatin1String("timeout")) {
      timeout = element.text().toInt(nullptr, 10);
    }
  }
  return true;
}

void DvrSystemConfigModel::SaveAutoLoginInfo(QString userName, bool autologin, int timeout) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("XMLParser");
  if (plugin == nullptr) return;
  auto* parser = Created::AsParser(plugin);
  try {
    ZtDomRoot root;
    // A missing or unreadable file is written afresh.
    if (!parser->LoadFileRoot(kAutoLoginFile, root) || root.isNull()) {
      QDomDocument fresh(QStringLiteral("autologin"));
      fresh.appendChild(fresh.createElement(QStringLiteral("autologin")));
      root = ZtDomRoot(fresh);
    }
    QDomText enableText = parser->ChildText(root, QStringLiteral("enableFlag"));
    QDomText nameText = parser->ChildText(root, QStringLiteral("userName"));
    QDomText idText = parser->ChildText(root, QStringLiteral("userId"));
    QDomText timeoutText = parser->ChildText(root, QStringLiteral("timeout"));
    enableText.setData(autologin ? QStringLiteral("1") : QStringLiteral("0"));
    nameText.setData(userName);
    timeoutText.setData(QString::number(timeout));
    if (userName == QLatin1String("NULL")) {
      idText.setData(QStringLiteral("NULL"));
    } else {
      // Ascending ids: the smallest id of a shared name wins.
      const QMap<int, QString> users = Users();
      for (auto it = users.cbegin(); it != users.cend(); ++it) {
        if (it.value() == userName) {
          idText.setData(QString::number(it.key()));
          break;
        }
      }
    }
    if (!WriteOwnerOnly(kAutoLoginFile, root.document().toByteArray(1))) {
      CMsgLogger::Instance()->LogText(QStringLiteral("The automatic login settings could not be written"), 1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  plugin->Release(-1);
}

QStringList DvrSystemConfigModel::UserList() { return Users().values(); }
