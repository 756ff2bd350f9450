// VideoWidgetCameraNumber.cpp: what the tile gives the menu's camera-number actions: the number of
// the camera shown, and the recorder copy a jump to a recording binds.
#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiVideoOutputAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZOIList.h"

#include <QLabel>

#include <string>

namespace {

constexpr const char* kCameraNumberAttribute = "SYS_CameraNumber";

// The source camera of a recorder device object's playback session; empty without one.
QString SessionSourceUdn(COnlineDeviceObj* device) {
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return QString();
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty()) return QString();
  std::string udn;
  std::string service;
  session->GetSourceURI(udn, service);
  return QString::fromStdString(udn);
}

}  // namespace

int CVideoWidget::CameraNumberOf(const COnlineDeviceObj* device) {
  if (!tile_device::IsCamera(device)) return -1;
  bool isNumber = false;
  const int number = device->GetAttribute(QString::fromLatin1(kCameraNumberAttribute)).toInt(&isNumber);
  return isNumber ? number : -1;
}

int CVideoWidget::ShownCameraNumber() {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (tile_device::IsRecorder(device)) {
    // A tile playing a recording shows the recorder; the number is its camera's.
    const QString udn = SessionSourceUdn(device);
    CDataStore* store = CDataStore::Instance();
    ZtOnlineListLocker listLock(store->GetOnlineListMutex());
    return udn.isEmpty() ? -1 : CameraNumberOf(store->FindOnlineDevice(udn));
  }
  return CameraNumberOf(device);
}

bool CVideoWidget::SetRecorderCopySession(COnlineDeviceObj* copy, const QString& cameraUdn,
                                          const QString& startUtc, const QString& endUtc) {
  if (copy == nullptr) return false;
  CZtAutoRef<StreamParameters> shared(copy->GetStreamParameters(), 0);
  if (shared.IsEmpty()) return false;
  // A device object's copy shares its parameters object: the session is set on parameters of the
  // copy's own, so that the listed recorder and the other tiles keep theirs.
  CZtAutoRef<StreamParameters> own(shared->Clone(), 0);
  CZtAutoRef<StreamSession> session(own->GetStreamSession(), 0);
  if (session.IsEmpty()) return false;

  // A new agent of the tile's own resolves the two devices' video-output services.
  GenericPluginParams params(STR_VIDEOOUTPUT_AGENT, nullptr);
  IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
  if (plugin == nullptr) return false;
  CZtAutoRef<IZtPlugin> held(plugin, 0);
  // A plug-in under the agent's name that is not the agent binds no copy.
  IGuiVideoOutputAg* agent = AsVideoOutputAgent(plugin);
  if (agent == nullptr) return false;
  const QString recorderUdn = copy->GetUdn();
  const QString cameraService = agent->GetVideoOutputServiceID(cameraUdn);
  const QString recorderService = agent->GetVideoOutputServiceID(recorderUdn);
  session->SetSourceURI(cameraUdn.toUtf8().constData(), cameraService.toUtf8().constData());
  session->SetOutputURI(recorderUdn.toUtf8().constData(), recorderService.toUtf8().constData());
  session->SetStartTime(startUtc.toUtf8().constData());
  session->SetEndTime(endUtc.toUtf8().constData());
  own->SetStreamSession(session.Raw());
  copy->SetStreamParameters(own.Raw());
  return true;
}

void CVideoWidget::BindRecorderCopy(COnlineDeviceObj* copy) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (copy == nullptr) return;
  CDataStore::Instance()->GetZOIList()->SetZoiTearOffWindowVisibility(copy->GetUdn(),
                                                                      static_cast<QLabel*>(this));
  SetNewDevice(copy, false);
}
