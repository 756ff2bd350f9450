// DvrMonitorModel.cpp: the spot-monitor settings and the sequence file.
#include "DvrMonitorModel.h"

#include "AdminCameraFlags.h"

#include "System/DataStore.h"
#include "System/Utility.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>

namespace {
const char* const kDwellTimeKey = "SYS_CFG_DwellTime";
const char* const kInterleaveKey = "SYS_CFG_InterleaveAlarm";
// Every camera stays at least this long on the spot monitor.
constexpr int kShortestDwell = 2;
constexpr int kDefaultDwell = 10;

// A decimal attribute; 0 when it is missing or not a number.
int NumberAttribute(const QDomElement& element, const char* name) {
  bool ok = false;
  const int value = element.attribute(QString::fromLatin1(name)).toInt(&ok, 10);
  return ok ? value : 0;
}
}  // namespace

const char* const DvrMonitorModel::kDefaultSpotClient = "/usr/local/Varno/SequenceMonitor/spot_client";

DvrMonitorModel::DvrMonitorModel() = default;

DvrMonitorModel::~DvrMonitorModel() = default;

QString DvrMonitorModel::SequencePath() {
  if (!qEnvironmentVariableIsSet("SEQUENCE_PATH")) return QString();
  return qEnvironmentVariable("SEQUENCE_PATH");
}

void DvrMonitorModel::StartSpotClient(const QString& argument) {
  const QString program = qEnvironmentVariableIsSet("SEQUENCE_CLIENT")
                              ? qEnvironmentVariable("SEQUENCE_CLIENT")
                              : QString::fromLatin1(kDefaultSpotClient);
  // The client keeps running on its own; whether it started is not the model's concern.
  QProcess::startDetached(program, {argument});
}

bool DvrMonitorModel::Load() {
  const bool interleave = LoadInterleaveVideoOnAlarm();
  const bool cameras = LoadSpotMonitorCameras();
  const bool dwell = LoadInterleaveDwellTime();
  return interleave && cameras && dwell;
}

bool DvrMonitorModel::Save() {
  const bool interleave = SaveInterleaveVideoOnAlarm();
  const bool cameras = SaveSpotMonitorCameras();
  const bool dwell = SaveInterleaveDwellTime();
  return interleave && cameras && dwell;
}

SpotMonitorVector* DvrMonitorModel::SpotMonitorCameras(SpotMonitorVector cameras) {
  m_SpotMonitorCameras = std::move(cameras);
  return &m_SpotMonitorCameras;
}

bool DvrMonitorModel::LoadInterleaveVideoOnAlarm() {
  m_InterleaveVideoOnAlarm = GetConfigurationBoolValue(QString::fromLatin1(kInterleaveKey));
  return true;
}

bool DvrMonitorModel::SaveInterleaveVideoOnAlarm() {
  SetConfigurationBoolValue(QString::fromLatin1(kInterleaveKey), m_InterleaveVideoOnAlarm);
  if (!m_InterleaveVideoOnAlarm) StartSpotClient(QStringLiteral("clear-sub"));
  return true;
}

bool DvrMonitorModel::LoadInterleaveDwellTime() {
  const int stored = GetConfigurationIntValue(QString::fromLatin1(kDwellTimeKey));
  if (stored < 0) {
    m_DwellTime = kDefaultDwell;
  } else if (stored < kShortestDwell) {
    m_DwellTime = kShortestDwell;
  } else {
    m_DwellTime = stored;
  }
  return true;
}

bool DvrMonitorModel::SaveInterleaveDwellTime() {
  SetConfigurationIntValue(QString::fromLatin1(kDwellTimeKey), m_DwellTime);
  return true;
}

bool DvrMonitorModel::LoadSpotMonitorCameras() {
  m_AllCameras.clear();
  m_SpotMonitorCameras.clear();
  m_SpotChannels.clear();
  if (!loadSpotConfiguration()) {
    m_SpotChannels.clear();
    return false;
  }
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  if (!type.isEmpty()) {
    ZtOnlineListLocker lock(store->GetOnlineListMutex());
    for (int at = 0; at < store->m_onlineDeviceList.count(); ++at) {
      const COnlineDeviceObj* device = store->m_onlineDeviceList.at(at);
      if (device == nullptr) break;
      if (CUtility::TypeWithoutVersion(device->GetDeviceType()) != type) continue;
      if (admincamera::IsIPCamera(device) || admincamera::IsDisabled(device) || admincamera::IsCovert(device))
        continue;
      SpotMonitorCamera camera;
      camera.udn = device->GetUdn();
      camera.name = admincamera::FriendlyName(device);
      camera.channel = admincamera::VideoInputNumber(device) - 1;
      camera.ordinal = camera.channel;
      m_AllCameras.push_back(camera);
    }
  }
  setSequencedAndSeconds();
  return true;
}

bool DvrMonitorModel::loadSpotConfiguration() {
  const QString path = SequencePath();
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::printf("ERROR opening sequence.xml file.\n");
    std::fflush(stdout);
    return false;
  }
  QDomDocument document;
  QString message;
  int line = 0;
  int column = 0;
  if (!document.setContent(&file, &message, &line, &column)) {
    std::printf("ERROR: problem with setContent. %s, at line %d, column %d\n",
                message.toLocal8Bit().constData(), line, column);
    std::fflush(stdout);
    file.close();
    return false;
  }
  initChannels(document);
  file.close();
  return true;
}

void DvrMonitorModel::initChannels(const QDomNode& node) {
  const QDomNodeList channels = node.toDocument().elementsByTagName(QStringLiteral("Channel"));
  for (int i = 0; i < channels.count(); ++i) {
    const QDomElement element = channels.at(i).toElement();
    if (element.attributes().count() == 0) continue;
    AddChannel(NumberAttribute(element, "ChannelNumber"), NumberAttribute(element, "Seconds"));
  }
}

void DvrMonitorModel::AddChannel(int channelNumber, int seconds) {
  m_SpotChannels.push_back(SpotChannel{channelNumber, seconds});
}

void DvrMonitorModel::setSequencedAndSeconds() {
  for (const SpotChannel& entry : m_SpotChannels) {
    for (const SpotMonitorCamera& camera : m_AllCameras) {
      if (camera.channel != entry.channelNumber) continue;
      SpotMonitorCamera sequenced = camera;
      sequenced.sequenced = true;
      sequenced.dwellTime = entry.seconds < kShortestDwell ? kShortestDwell : entry.seconds;
      m_SpotMonitorCameras.push_back(sequenced);
      break;
    }
  }
}

bool DvrMonitorModel::SaveSpotMonitorCameras() {
  const QString path = SequencePath();
  if (path.isEmpty()) return false;
  QByteArray text = "<SpotMonitor>\n\t<Channels>\n";
  for (const SpotMonitorCamera& camera : m_SpotMonitorCameras) {
    text += "\t\t<Channel ChannelNumber=\"" + QByteArray::number(camera.channel) + "\" Seconds=\"" +
            QByteArray::number(camera.dwellTime) + "\"></Channel>\n";
  }
  text += "\t</Channels>\n</SpotMonitor>\n";
  // The client may read the file at any time: it sees the old sequence or the new one, never half.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) {
    StartSpotClient(QStringLiteral("reload"));
  }
  return LoadSpotMonitorCameras();
}

void DvrMonitorModel::RemoveDisabledCameras() {
  CDataStore* store = CDataStore::Instance();
  SpotMonitorVector kept;
  for (const SpotMonitorCamera& camera : m_SpotMonitorCameras) {
    ZtOnlineListLocker lock(store->GetOnlineListMutex());
    const COnlineDeviceObj* device = store->FindOnlineDevice(camera.udn);
    if (device == nullptr) continue;
    const bool isCamera = store->GetDeviceObjClassName(device) == QLatin1String("COnlineCameraDeviceObj") ||
                          store->IsDeviceObjClass(QStringLiteral("COnlineCameraDeviceObj"),
                                                  CUtility::TypeWithoutVersion(device->GetDeviceType()));
    if (!isCamera || admincamera::IsDisabled(device) || admincamera::IsCovert(device)) continue;
    kept.push_back(camera);
  }
  m_SpotMonitorCameras = std::move(kept);
  SaveSpotMonitorCameras();
}
