// UtilityDevice.cpp: the utility class's device and stream-parameter helpers and the system
// manager's cached address.
#include "System/Utility.h"

#include "ImagingConfigurationProxy.h"
#include "Source/UtilityInternal.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiVideoOutputAg.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/XmlParserPlugin.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtDataStream.h"
#include "System/ZtPlugin.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {
QMutex g_smIpMutex;
// The system manager's address as last asked of the device manager; empty until asked again.
QString g_smIpAddress;

QMutex g_dvrTypesMutex;
QStringList g_dvrTypes;

constexpr int kImagingPort = 80;
std::atomic<int> g_imagingPortOverride{0};

constexpr int kMaxOneDigit = 9;
constexpr double k16x9 = 16.0 / 9.0;
constexpr double k16x10 = 1.6;
constexpr double k4x3 = 4.0 / 3.0;

QString Text(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// The session of a stream's parameters, with one reference for the caller.
StreamSession* SessionOf(StreamParameters* params) {
  return params != nullptr ? params->GetStreamSession() : nullptr;
}

struct Uris {
  std::string sourceUdn;
  std::string outputUdn;
};

// False without a session.
bool SessionUris(StreamParameters* params, Uris& uris) {
  StreamSession* session = SessionOf(params);
  if (session == nullptr) return false;
  std::string serviceId;
  session->GetSourceURI(uris.sourceUdn, serviceId);
  session->GetOutputURI(uris.outputUdn, serviceId);
  session->Release(-1);
  return true;
}

// The name an operator gave the device, else the one its description gives: a device that was
// never renamed only carries the latter, and the operator would otherwise see its UDN.
QString FriendlyName(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetName() : QString();
}

// A device offers a service of this type, with or without the version.
bool OffersService(const COnlineDeviceObj* device, const QString& shortName) {
  QString type;
  if (!CDataStore::Instance()->GetServiceInfo(shortName, &type, nullptr) || type.isEmpty()) return false;
  const ZtStringMap services = device->GetServices();
  const QString bare = CUtility::RemoveTypeVersionNum(type);
  for (auto it = services.cbegin(); it != services.cend(); ++it) {
    if (it.key() == type || CUtility::RemoveTypeVersionNum(it.key()) == bare) return true;
  }
  return false;
}

}  // namespace

void UtilityInternal::SetImagingPortForTests(int port) { g_imagingPortOverride.store(port); }

QString CUtility::GetSystemManagerIpAddress() {
  {
    QMutexLocker lock(&g_smIpMutex);
    if (!g_smIpAddress.isEmpty()) return g_smIpAddress;
  }
  // Asked without the lock held: the device manager may empty the cache meanwhile.
  QString address;
  try {
    CZtAutoRef<IZtDeviceManagerSeam> dm(
        static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract")), 0);
    if (dm.IsEmpty() == 0) dm->GetDeviceIPValue(dm->GetDmUDN(), &address);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  QMutexLocker lock(&g_smIpMutex);
  if (g_smIpAddress.isEmpty()) g_smIpAddress = address;
  return g_smIpAddress;
}

void CUtility::ClearSystemManagerIpAddress() {
  QMutexLocker lock(&g_smIpMutex);
  g_smIpAddress = QString();
}

bool CUtility::IsDeviceEventType(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return false;
  const QString className = pDevice->GetClassName();
  if (className == QLatin1String("COnlineAlarmDeviceObj")) return true;
  if (className != QLatin1String("COnlineCameraDeviceObj")) return false;
  return OffersService(pDevice, QStringLiteral("MotionDetection")) ||
         OffersService(pDevice, QStringLiteral("Quellmark"));
}

QString CUtility::GetNvrFriendlyName(StreamParameters* pStreamParam) {
  Uris uris;
  if (!SessionUris(pStreamParam, uris)) return QString();
  const QString udn = Text(uris.outputUdn);
  const COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(udn);
  return recorder != nullptr ? FriendlyName(recorder) : udn;
}

QString CUtility::GetCameraFriendlyName(StreamParameters* pStreamParam) {
  Uris uris;
  if (!SessionUris(pStreamParam, uris)) return QString();
  const QString udn = Text(uris.sourceUdn);
  QString name = FriendlyName(CDataStore::Instance()->FindOnlineDevice(udn));
  if (name.isEmpty()) name = Text(pStreamParam->GetDisplayName());
  if (name.isEmpty()) name = udn;
  return name;
}

void CUtility::GetCameraFriendlyName(COnlineDeviceObj* pDevice, QString& friendlyName) {
  friendlyName.clear();
  if (pDevice == nullptr) return;
  CZtAutoRef<StreamParameters> first(pDevice->GetStreamParameters(), 0);
  friendlyName = GetCameraFriendlyName(first.Raw());
  if (!friendlyName.isEmpty()) return;
  CZtAutoRef<StreamParameters> second(pDevice->GetStreamParameters2(), 0);
  friendlyName = GetCameraFriendlyName(second.Raw());
}

QString CUtility::GetCameraModelNum(StreamParameters* pStreamParam) {
  Uris uris;
  if (!SessionUris(pStreamParam, uris)) return QString();
  const COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(Text(uris.sourceUdn));
  if (camera == nullptr) return QString();
  const QString model = camera->GetAttribute(QStringLiteral("SYS_UpnpModelNumber"));
  return model.isEmpty() ? camera->GetAttribute(QStringLiteral("modelNumber")) : model;
}

StreamParameters* CUtility::GetCameraStreamParamsFromNVRStreamParams(StreamParameters* pNVRStreamParam) {
  Uris uris;
  if (!SessionUris(pNVRStreamParam, uris)) return nullptr;
  const COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(Text(uris.sourceUdn));
  return camera != nullptr ? camera->GetStreamParameters() : nullptr;
}

COnlineDeviceObj* CUtility::GetAlarmCameraObj(COnlineDeviceObj* pDevice, int nAlarmIndex) {
  if (pDevice == nullptr) return nullptr;
  const QString className = pDevice->GetClassName();
  if (className == QLatin1String("COnlineCameraDeviceObj")) return pDevice;
  QStringList cameras;
  if (className == QLatin1String("COnlineAlarmDeviceObj")) {
    cameras = pDevice->GetCameraList();
  } else if (className == QLatin1String("COnlineAlarmArrayDeviceObj")) {
    const QList<std::shared_ptr<COnlineDeviceObj>> alarms = pDevice->GetAlarmObjects();
    if (nAlarmIndex < 0 || nAlarmIndex >= alarms.size() || alarms.at(nAlarmIndex) == nullptr) return nullptr;
    cameras = alarms.at(nAlarmIndex)->GetCameraList();
  } else if (className == QLatin1String("COnlineVAADeviceObj")) {
    const QStringList associations = pDevice->GetCameraAssociations();
    if (nAlarmIndex < 0 || nAlarmIndex >= associations.size()) return nullptr;
    try {
      GenericPluginParams params("DMAbstract", nullptr);
      CZtAutoRef<IZtDeviceManagerSeam> dm(
          static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->CreatePlugin(&params)), 0);
      if (dm.IsEmpty() != 0) return nullptr;
      cameras = dm->ConvertStringToStringList(associations.at(nAlarmIndex));
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return nullptr;
    }
  } else {
    return nullptr;
  }
  // Only the first camera counts: the one shown with the alarm, online or not.
  if (cameras.isEmpty()) return nullptr;
  return CDataStore::Instance()->FindOnlineDevice(cameras.first());
}

bool CUtility::GetCameraNVRDevice(COnlineDeviceObj** pVWDevice, COnlineDeviceObj* pDevice,
                                  QString strUTCTime) {
  if (pVWDevice == nullptr || *pVWDevice == nullptr || pDevice == nullptr) return false;
  const QString recorderUdn = pDevice->GetNVRUdn();
  COnlineDeviceObj* recorder =
      recorderUdn.isEmpty() ? nullptr : CDataStore::Instance()->FindOnlineDevice(recorderUdn);
  if (recorder == nullptr) return false;
  {
    QByteArray bytes;
    ZtDataStream stream(&bytes, QIODevice::ReadWrite);
    recorder->WriteStateToStream(stream);
    stream.device()->seek(0);
    if (!(*pVWDevice)->ReadStateFromStream(stream)) return false;
  }

  CZtAutoRef<StreamParameters> params(ZentorrLoader::LoadClass<StreamParameters>(nullptr), 0);
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() != 0) return false;
  session->SetStartTime(strUTCTime.toLatin1().constData());

  GenericPluginParams agentParams("GuiVideoOutputAg", nullptr);
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->CreatePlugin(&agentParams), 0);
  // Without the agent there are no service ids to play through: no stream.
  IGuiVideoOutputAg* agent = AsVideoOutputAgent(plugin.Raw());
  if (agent == nullptr) return false;
  const QString cameraUdn = pDevice->GetUdn();
  session->SetSourceURI(cameraUdn.toLatin1().constData(),
                        agent->GetVideoOutputServiceID(cameraUdn).toLatin1().constData());
  session->SetOutputURI(recorderUdn.toLatin1().constData(),
                        agent->GetVideoOutputServiceID(recorderUdn).toLatin1().constData());

  CZtAutoRef<StreamParameters> cameraParams(pDevice->GetStreamParameters(), 0);
  CZtAutoRef<VideoQuality> cameraQuality(
      cameraParams.IsEmpty() != 0 ? nullptr : cameraParams->GetVideoQuality(), 0);
  CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
  if (cameraQuality.IsEmpty() != 0 || quality.IsEmpty() != 0) return false;
  quality->SetBitRate(cameraQuality->GetBitRate());
  quality->SetMediaFormat(cameraQuality->GetMediaFormat().c_str());
  quality->SetFrameRate(cameraQuality->GetFrameRate());
  quality->SetVideoSize(cameraQuality->GetVideoSize());
  params->SetStreamSession(session.Raw());
  params->SetMediaQuality(quality.Raw());
  (*pVWDevice)->SetStreamParameters(params.Raw());
  return true;
}

void CUtility::LoadDVR1Types() {
  QMutexLocker lock(&g_dvrTypesMutex);
  if (!g_dvrTypes.isEmpty()) return;
  try {
    CZtAutoRef<IZtXmlParser> parser(static_cast<IZtXmlParser*>(CFactory::Instance()->GetPlugin("XMLParser")),
                                    0);
    if (parser.IsEmpty() != 0) return;
    QDomDocument doc;
    if (!parser->LoadFile(QStringLiteral("Packages/Devices/DVR_Types.xml"), doc)) return;
    QDomElement devices;
    if (parser->FindElement(QStringLiteral("Devices"), doc.documentElement(), devices, 1, 1) == 0) return;
    QDomElement current = devices;
    for (;;) {
      QDomElement device;
      if (parser->FindElement(QStringLiteral("device"), current, device, 1, 1) == 0) break;
      g_dvrTypes.append(parser->GetAttribute(device, QStringLiteral("deviceType")));
      const QDomNode next = parser->NextSibling(device);
      if (next.isNull() || !next.isElement()) break;
      current = next.toElement();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CUtility::IsDVR1Type(QString strType) {
  LoadDVR1Types();
  if (strType.isEmpty()) return false;
  QMutexLocker lock(&g_dvrTypesMutex);
  return g_dvrTypes.contains(strType);
}

bool CUtility::IsDVR1Type(COnlineDeviceObj* pDevice) {
  return pDevice != nullptr && IsDVR1Type(pDevice->GetClassName());
}

void CUtility::SetColorPalette(COnlineDeviceObj* pDevice, int palette) {
  // The runtime takes an empty host for this host: nothing is sent without the camera's address.
  if (pDevice == nullptr || pDevice->GetIPAddress().isEmpty()) {
    std::fprintf(stderr, "Imaging configuration: no camera address\n");
    return;
  }
  auto proxy = std::make_unique<ImagingConfigurationProxy>();
  std::string userId = CDataStore::Instance()->GetPreferences()->GetUserID().toStdString();
  const std::string address = pDevice->GetIPAddress().toStdString();
  const int port = g_imagingPortOverride.load() != 0 ? g_imagingPortOverride.load() : kImagingPort;
  const std::string endpoint =
      "http://" + address + ":" + std::to_string(port) + "/control/ImagingConfiguration-1";
  proxy->soap_endpoint = endpoint.c_str();
  InitSoapHeader(proxy.get(), userId);
  try {
    auto* request = soap_new__ImagingConfiguration__SetColorPalette(proxy.get());
    auto* response = soap_new__ImagingConfiguration__SetColorPaletteResponse(proxy.get());
    if (request != nullptr && response != nullptr) {
      request->ColorPalette = palette == 0   ? ImagingConfiguration__ColorPalette__WhiteHot
                              : palette == 1 ? ImagingConfiguration__ColorPalette__Rainbow
                                             : ImagingConfiguration__ColorPalette__BlackHot;
      if (proxy->SetColorPalette(request, response) != SOAP_OK) proxy->soap_print_fault(stderr);
    }
  } catch (...) {
    // The palette is a convenience: nothing of a failed request reaches the operator.
  }
  FreeSoapHeader(proxy.get());
  proxy->soap_endpoint = nullptr;
}

QString CUtility::AddTypeVersionNum(const QString& strType) { return strType + QStringLiteral(":1"); }

QString CUtility::RemoveTypeVersionNum(const QString& strType) {
  // Devices report their type with and without a version: cutting the last part of one without
  // would cut its name.
  const qsizetype colon = strType.lastIndexOf(QLatin1Char(':'));
  if (colon < 0 || colon + 1 == strType.size()) return strType;
  for (qsizetype i = colon + 1; i < strType.size(); ++i) {
    const QChar c = strType.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return strType;
  }
  return strType.left(colon);
}

QString CUtility::TypeWithoutVersion(const QString& strType) { return RemoveTypeVersionNum(strType); }

QString CUtility::AddArrayNumberToStr(QString strText, QString strNumber) {
  return strText + QLatin1Char('-') + strNumber;
}

QString CUtility::AddDeviceNumberToStr(QString strText, QString strNumber) {
  return strText + QStringLiteral(" (# ") + strNumber + QLatin1Char(')');
}

QString CUtility::PrependZero(QString strText) {
  const int n = strText.toInt();
  if (n != 0 && n <= kMaxOneDigit) return QLatin1Char('0') + strText;
  return strText;
}

ZT_LAYOUT_OPTIONS CUtility::DetermineClosestAspectRatio(float fWidth, float fHeight) {
  for (const auto& row : VIDEO::VideoFormatSize) {
    for (const auto& size : row) {
      if (fWidth == static_cast<float>(size[0]) && fHeight == static_cast<float>(size[1]))
        return ZT_4x3_RATIO;
    }
  }
  // A height of 0 has no ratio; every distance would be infinite or undefined.
  if (fHeight == 0.0F) return ZT_4x3_RATIO;
  const auto r = static_cast<double>(fWidth / fHeight);
  const double d169 = std::fabs(k16x9 - r);
  const double d1610 = std::fabs(k16x10 - r);
  const double d43 = std::fabs(k4x3 - r);
  if (d1610 < d169 && d1610 < d43) return ZT_16x10_RATIO;
  if (d169 < d1610 && d169 < d43) return ZT_16x9_RATIO;
  return ZT_4x3_RATIO;
}

double CUtility::GetVideoFrameHeight(float fWidth, ZT_LAYOUT_OPTIONS aspectRatio) {
  const auto width = static_cast<double>(fWidth);
  if (aspectRatio == ZT_16x9_RATIO) return width / k16x9;
  if (aspectRatio == ZT_16x10_RATIO) return width / k16x10;
  return width / k4x3;
}
