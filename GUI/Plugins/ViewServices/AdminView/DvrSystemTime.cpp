// DvrSystemTime.cpp: the system model's time group: the zones the system manager offers, the
// console clock in the chosen zone's local time, the new time and zone for the system manager, the
// shift of the recorders' schedules when the zone's offset changes, the time server, and the date
// and time display formats of the console's preferences file.
#include "DvrSystemConfigModel.h"

#include "AdminNeighbours.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiRecordingScheduleAg.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkTimeZone.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"
#include "System/ZtPtrList.h"

#include <QDomDocument>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const QString kTzIdKey = QStringLiteral("SYS_CFG_TzId");
const QString kNtpAddrKey = QStringLiteral("SYS_CFG_NtpAddr");
const QString kPreferencesFile = QStringLiteral("Packages/Global_Preferences.xml");

// The device manager's zones, each released with the list unless taken out.
class Zones {
 public:
  explicit Zones(IDMAbstract* manager) {
    if (manager != nullptr) manager->GetTimeZonesSync(&m_zones);
  }
  ~Zones() {
    for (int i = 0; i < m_zones.count(); ++i) {
      if (CRkTimeZone* zone = m_zones.at(i)) zone->Release(-1);
    }
  }
  Zones(const Zones&) = delete;
  Zones& operator=(const Zones&) = delete;
  int Count() const { return m_zones.count(); }
  CRkTimeZone* At(int index) const { return m_zones.at(index); }
  /// The zone at `index` with the list's reference, which the caller now holds.
  CRkTimeZone* Take(int index) {
    CRkTimeZone* zone = m_zones.at(index);
    m_zones.remove(index);
    return zone;
  }

 private:
  ZtPtrList<CRkTimeZone> m_zones;
};

// The zone's name with its offset west of Greenwich: "Eastern (GMT -05:00)", "Berlin (GMT 01:00)".
QString DisplayName(const CRkTimeZone& zone) {
  const int offset = zone.GetGmtOffset();
  // The clock time that many minutes after midnight; it wraps at a day.
  const long minutes = std::labs(static_cast<long>(offset)) % (24 * 60);
  char label[24];
  std::snprintf(label, sizeof label, " (GMT%s%02ld:%02ld)", offset > 0 ? " -" : " ", minutes / 60,
                minutes % 60);
  return QString::fromStdString(zone.GetName()) + QLatin1String(label);
}

// The date-time's fields read as UTC: the console clock is taken as UTC whatever the computer's zone.
QDateTime AsUtc(const QDateTime& value) { return QDateTime(value.date(), value.time(), Qt::UTC); }

// The daylight-saving offset in minutes that the zone applies at the UTC moment, 0 outside daylight
// saving time. The zone's own changes around that date decide, from the time-zone database under
// the zone's name; a zone the database does not know falls back on the installation's changes and
// the offset the system manager gave with the zone.
int DstMinutesAt(const CRkTimeZone& zone, const QDateTime& utc) {
  const std::int64_t when = utc.toSecsSinceEpoch();
  const std::string& name = zone.GetName();
  ZtOS::DstTransitions changes;
  // An empty name would ask for the computer's own zone.
  if (!name.empty() && ZtOS::GetDstTransitionTimesByName(name.c_str(), when, 0, changes) == 1 &&
      !changes.empty()) {
    const CRkDstTransition& inEffect = *changes.front();
    return inEffect.GetDstChangeTime() <= when && inEffect.GetDstOffset() > 0 ? inEffect.GetDstOffset() : 0;
  }
  return CUtility::GetDSTFlag(static_cast<time_t>(when)) ? zone.GetDstOffset() : 0;
}

IZtXmlParser* AsParser(IZtPlugin* plugin) { return static_cast<IZtXmlParser*>(plugin); }

}  // namespace

bool DvrSystemConfigModel::LoadTimeZoneData() {
  std::printf("INFO: LoadTimeZoneData() - loading\n");
  try {
    Zones zones(DeviceManager());
    m_TimeZones.clear();
    for (int i = 0; i < zones.Count(); ++i) {
      if (const CRkTimeZone* zone = zones.At(i)) {
        m_TimeZones.insert(QString::fromStdString(zone->GetCoord()), DisplayName(*zone));
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

QStringList DvrSystemConfigModel::GetTimeZoneNames() {
  QStringList names;
  for (const QString& name : m_TimeZones) {
    if (!name.isEmpty()) names.append(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

CRkTimeZone* DvrSystemConfigModel::timeZoneDataFromName(const QString& timeZoneName) {
  Zones zones(DeviceManager());
  for (int i = 0; i < zones.Count(); ++i) {
    const CRkTimeZone* zone = zones.At(i);
    if (zone == nullptr) continue;
    // A display name begins with the zone's name: the others need no label.
    if (!timeZoneName.startsWith(QString::fromStdString(zone->GetName()))) continue;
    if (DisplayName(*zone) == timeZoneName) return zones.Take(i);
  }
  return nullptr;
}

QDateTime DvrSystemConfigModel::timeFromTimeZone(const QDateTime& systemTime, const QString& timeZoneName,
                                                 DateTimeHint dtHint) {
  CZtAutoRef<CRkTimeZone> zone(timeZoneDataFromName(timeZoneName), 0);
  QDateTime w = AsUtc(systemTime);
  if (zone.IsEmpty() != 0) return w;
  // The GMT offset counts minutes west of Greenwich: UTC = standard local time + offset.
  const qint64 gmt = static_cast<qint64>(zone->GetGmtOffset()) * 60;
  if (dtHint == DTGetLocalTime) return w.addSecs(-gmt + static_cast<qint64>(DstMinutesAt(*zone, w)) * 60);
  // A local wall time is daylight saving time when the moment it names as such lies in daylight
  // saving time; otherwise it is standard time. The hour that the change to standard time repeats
  // thus reads as its first, daylight-saving pass, and the hour that the spring change skips as
  // standard time.
  QDateTime standard = w.addSecs(gmt);
  const int zoneDst = zone->GetDstOffset();
  if (zoneDst > 0) {
    QDateTime daylight = standard.addSecs(-static_cast<qint64>(zoneDst) * 60);
    if (DstMinutesAt(*zone, daylight) > 0) return daylight;
  }
  return standard;
}

bool DvrSystemConfigModel::LoadTimeData() {
  try {
    const QString coordinates = GetConfigurationValue(kTzIdKey);
    // A zone the table lacks gains an entry without a name, which the zone names leave out.
    m_TimeZone = m_TimeZones[coordinates];
    QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    now = QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second()));
    m_SystemDateTime = localTimeFromTimeZone(now, m_TimeZone);
    return true;
  } catch (...) {
    return false;
  }
}

QString DvrSystemConfigModel::ChosenZoneCoordinates() const {
  if (m_TimeZone.isEmpty()) return QString();
  for (auto it = m_TimeZones.cbegin(); it != m_TimeZones.cend(); ++it) {
    if (it.value() == m_TimeZone) return it.key();
  }
  return QString();
}

bool DvrSystemConfigModel::SaveTimeData() {
  if (!m_TimeChanged) return false;
  const QString coordinates = ChosenZoneCoordinates();
  if (coordinates.isEmpty()) {
    // Without a zone of the table the system manager's zone stays as it is.
    CMsgLogger::Instance()->LogText(QStringLiteral("No time zone of the system manager is chosen"), 1);
    return false;
  }
  const QDateTime utc = utcTimeFromTimeZone(m_SystemDateTime, m_TimeZone);
  bool sent = false;
  if (IDMAbstract* manager = DeviceManager()) {
    sent = manager->SetTimeSync(static_cast<time_t>(utc.toSecsSinceEpoch()),
                                coordinates.toLatin1().toStdString());
  }
  SetConfigurationValue(kTzIdKey, coordinates);
  return sent;
}

void DvrSystemConfigModel::AdjustRecordingSchedules() {
  if (!m_TimeChanged) return;
  const std::string coordinates = ChosenZoneCoordinates().toStdString();
  if (coordinates.empty()) return;
  Zones zones(DeviceManager());
  for (int i = 0; i < zones.Count(); ++i) {
    const CRkTimeZone* zone = zones.At(i);
    if (zone == nullptr || zone->GetCoord() != coordinates) continue;
    const int newBias = zone->GetGmtOffset();
    const int oldBias = static_cast<std::int16_t>(CDataStore::Instance()->GetBias());
    if (newBias == oldBias) continue;
    CAdminPluginAs<IGuiRecordingScheduleAg> agent;
    agent = CFactory::Instance()->GetPlugin("GuiRecordingScheduleAg");
    if (agent.IsEmpty() != 0) continue;
    try {
      agent->ConvertSchedules(oldBias, newBias);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      std::printf("DvrSystemConfigModel::SaveTimeData() ConvertSchedules Failed\n");
      std::fflush(stdout);
    }
  }
}

bool DvrSystemConfigModel::LoadTimeServer() {
  try {
    m_TimeServerIP = GetConfigurationValue(kNtpAddrKey);
    return true;
  } catch (...) {
    return false;
  }
}

bool DvrSystemConfigModel::SaveTimeServer() {
  if (!m_TimeServerChanged) return false;
  SetConfigurationValue(kNtpAddrKey, m_TimeServerIP);
  CDataStore::Instance()->SetTimeServer(m_TimeServerIP);
  return true;
}

void DvrSystemConfigModel::LoadDateTimeFormat() {
  QFile file(kPreferencesFile);
  QDomDocument doc(QStringLiteral("Global_Preferences"));
  if (!file.open(QIODevice::ReadOnly)) {
    std::printf("Test\n");
    std::fflush(stdout);
  } else if (!doc.setContent(&file)) {
    doc.clear();
  }
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() == QLatin1String("TimeFormat")) {
      m_TimeFormat = e.text().toInt(nullptr, 10);
    } else if (e.tagName() == QLatin1String("DateFormat")) {
      m_DateFormat = e.text().toInt(nullptr, 10);
    }
  }
}

int DvrSystemConfigModel::GetDateEditFormat() {
  if (m_DateFormat >= 0) return m_DateFormat;
  LoadDateTimeFormat();
  if (m_DateFormat < 0) m_DateFormat = 0;
  return m_DateFormat;
}

int DvrSystemConfigModel::GetTimeEditFormat() {
  if (m_TimeFormat >= 0) return m_TimeFormat;
  LoadDateTimeFormat();
  if (m_TimeFormat < 0) m_TimeFormat = 0;
  return m_TimeFormat;
}

void DvrSystemConfigModel::SaveDateTimeFormat(int dateFormat, int timeFormat) {
  m_DateFormat = dateFormat;
  m_TimeFormat = timeFormat;
  CDataStore::Instance()->SetDateFormat(dateFormat);
  CDataStore::Instance()->SetTimeFormat(timeFormat);
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("XMLParser"), 0);
  if (plugin.IsEmpty() != 0) return;
  IZtXmlParser* parser = AsParser(&*plugin);
  try {
    ZtDomRoot root;
    if (!parser->LoadFileRoot(kPreferencesFile, root) || root.isNull()) {
      QDomDocument fresh(QStringLiteral("Global_Preferences"));
      fresh.appendChild(fresh.createElement(QStringLiteral("Global_Preferences")));
      root = ZtDomRoot(fresh);
    }
    QDomText date = parser->ChildText(root, QStringLiteral("DateFormat"));
    QDomText time = parser->ChildText(root, QStringLiteral("TimeFormat"));
    date.setData(QString::number(dateFormat));
    time.setData(QString::number(timeFormat));
    // Whole or not at all: the file holds the console's other preferences too.
    if (!parser->WriteFile(kPreferencesFile, root.document().toString(1))) {
      CMsgLogger::Instance()->LogText(QStringLiteral("The console's preferences could not be written"), 1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
