// VW_Menu.cpp: a tile's right-click menu: the go-to-live entry, the service plug-ins' entries of
// the main view, the polarity and zone entries they ask for; the camera-menu agent; going live and
// the device settings.
#include "VW_Menu.h"

#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"
#include "VideoWidgetMainView.h"
#include "VideoWidgetTexts.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiMenuCtrlAg.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtUIBase.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMutexLocker>

#include <string>

const char* const CVW_Menu::m_strGoToLive = "CM_GO_TO_LIVE";
const char* const CVW_Menu::m_strDisplayCameraNumEr = "DISPLAY_CAMERA_NUM_ER";
const char* const CVW_Menu::m_strNoRecordPermEr = "ADMIN_NO_RECORD_PERM";
const char* const CVW_Menu::kContextMenuName = "VideoWidgetContextMenu";

namespace {

using tile_text::Translated;

constexpr const char* kConnectRight = "urn:schemas-varno-com#action#Camera#VideoOutput#Connect";
constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";

QWidget* TileOf(CVideoWidget* tile) { return tile != nullptr ? static_cast<QLabel*>(tile) : nullptr; }

// The source camera's UDN of the stream the device object holds; empty without stream parameters
// or a session.
QString SourceUdn(COnlineDeviceObj* device) {
  if (device == nullptr) return QString();
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return QString();
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty()) return QString();
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  return QString::fromStdString(udn);
}

// The main view's part that fills a device's menu with the service plug-ins' entries, for the
// length of one call; none when there is no main view or it fills no menus.
class ServiceItemsRef {
 public:
  ServiceItemsRef() {
    try {
      m_plugin = CFactory::Instance()->GetPlugin("MainWindow");
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    // The main view mixes the form base in beside its plug-in interface.
    if (m_plugin != nullptr) m_ui = dynamic_cast<IZtUIBase*>(m_plugin);
  }
  ~ServiceItemsRef() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  ServiceItemsRef(const ServiceItemsRef&) = delete;
  ServiceItemsRef& operator=(const ServiceItemsRef&) = delete;
  IZtUIBase* get() const { return m_ui; }

 private:
  IZtPlugin* m_plugin = nullptr;
  IZtUIBase* m_ui = nullptr;
};

}  // namespace

CVW_Menu::CVW_Menu() : deviceModel(CUtility::GetDeviceModel()) {}

// The menu is the tile widget's child and the agent went with ReleaseAgents.
CVW_Menu::~CVW_Menu() = default;

QString CVW_Menu::CameraUdn(COnlineDeviceObj* device) {
  if (device == nullptr) return QString();
  return tile_device::IsRecorder(device) ? SourceUdn(device) : device->GetUdn();
}

bool CVW_Menu::InitAgents(COnlineDeviceObj* device) {
  ReleaseAgents();
  if (device == nullptr) return false;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin(STR_MENUCTRL_AGENT);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  if (plugin == nullptr) return false;
  IGuiMenuCtrlAg* agent = AsMenuCtrlAgent(plugin);
  if (agent == nullptr) {
    plugin->Release(-1);
    return false;
  }
  m_menuControl = agent;
  m_pMenuPlugin = plugin;
  agent->SetDevice(device);
  // The tile's device agent serves this one too; only an agent of the agents' base can take it.
  if (auto* base = dynamic_cast<CGuiBaseAg*>(plugin); base != nullptr && m_pVideoWidget != nullptr)
    m_pVideoWidget->SetDeviceAgentPtr(base);
  return true;
}

void CVW_Menu::ReleaseAgents() {
  if (m_menuControl == nullptr) return;
  IGuiMenuCtrlAg* agent = m_menuControl;
  IZtPlugin* plugin = m_pMenuPlugin;
  m_menuControl = nullptr;
  m_pMenuPlugin = nullptr;
  agent->PrepFinalRelease();
  plugin->Release(-1);
}

void CVW_Menu::ReleaseDevice() {
  if (m_pVWContextMenu != nullptr) m_pVWContextMenu->setVisible(false);
}

void CVW_Menu::AddContextMenu(QPoint globalPos, COnlineDeviceObj* device, CVideoPlaybackControl* control) {
  QWidget* tile = TileOf(m_pVideoWidget);
  if (tile == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  if (m_pVWContextMenu == nullptr) {
    m_pVWContextMenu = new ZtPopupMenu(tile, kContextMenuName);
    LMXStyle::customFont(m_pVWContextMenu);
  } else {
    // Nothing of the last click may stay: its entries nor who listened to the menu.
    m_pVWContextMenu->clear();
    m_pVWContextMenu->disconnect();
  }
  bool added = false;
  AddPlaybackMenus(device, added);
  const bool ptzShown = control != nullptr && !control->GetPTZButtonGroupHidden();
  COnlineDeviceObj* tileDevice = m_pVideoWidget->GetDevice();
  if (tileDevice != nullptr) {
    ServiceItemsRef services;
    try {
      if (services.get() != nullptr &&
          services.get()->AddContextMenuServiceItems(m_pVWContextMenu, tileDevice, m_pVideoWidget,
                                                     ptzShown ? m_pVideoWidget->GetPTZMenu() : nullptr))
        added = true;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  if (!added) return;
  connect(m_pVWContextMenu, &QMenu::aboutToHide, this, &CVW_Menu::PopupHiding);
  m_pVWContextMenu->popup(globalPos);
}

void CVW_Menu::AddPlaybackMenus(COnlineDeviceObj* device, bool& bAddedCM) {
  if (m_pVideoWidget == nullptr || device == nullptr || m_pVWContextMenu == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  const VIDEO_MODE mode = m_pVideoWidget->GetVideoMode();
  const bool applies = mode == MODE_PLAYBACK ||
                       (mode == MODE_LIVE && m_pVideoWidget->GetVideoState() == VIDEO_STATE_EXP_PAUSED);
  if (!applies) return;
  const QString sourceUdn = SourceUdn(device);
  if (sourceUdn.isEmpty()) return;
  if (!CDataStore::Instance()->CheckAccess(QLatin1String(kConnectRight), QLatin1String(kDeviceUdnAttribute),
                                           sourceUdn))
    return;
  m_pVWContextMenu->insertItem(Translated(m_strGoToLiveTr, m_strGoToLive), this, SLOT(GoToLiveSlot()));
  bAddedCM = true;
}

void CVW_Menu::AddPolarityContextMenu(ZtPopupMenu* menu) {
  if (menu == nullptr || m_pVWContextMenu == nullptr) return;
  m_pVWContextMenu->insertItem(CUtility::GetPolarityText(), menu);
}

void CVW_Menu::PopupHiding() {
  if (QWidget* main = CUtility::MainWidget()) main->setFocusPolicy(Qt::StrongFocus);
}

void CVW_Menu::GoToLiveSlot() {
  if (m_pVideoWidget == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  COnlineDeviceObj* device = m_pVideoWidget->GetDevice();
  if (device == nullptr) return;
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty()) return;
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* camera = store->FindOnlineDevice(QString::fromStdString(udn));
  if (camera != nullptr)
    store->GetZOIList()->SetZoiTearOffWindowVisibility(camera->GetUdn(), TileOf(m_pVideoWidget));
  // A camera gone from the list leaves the tile empty rather than on a recording it was leaving.
  m_pVideoWidget->SetNewDevice(camera, false);
}

COnlineDeviceObj* CVW_Menu::DeviceForSettings() {
  if (m_pVideoWidget == nullptr) return nullptr;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  COnlineDeviceObj* device = m_pVideoWidget->GetDevice();
  if (device == nullptr) return nullptr;
  const QString udn = CameraUdn(device);
  if (udn.isEmpty()) return nullptr;
  return CDataStore::Instance()->FindOnlineDevice(udn);
}

void CVW_Menu::ModifyDeviceSettings() {
  if (m_pVideoWidget == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  if (COnlineDeviceObj* device = DeviceForSettings())
    CDataStore::Instance()->ShowDeviceSettings(device, false);
}

bool CVW_Menu::LMX_keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* /*device*/) {
  if (e == nullptr || e->key() < Qt::Key_0 || e->key() > Qt::Key_9) return false;
  return numberPressed(e->key() - Qt::Key_0);
}

bool CVW_Menu::numberPressed(int numEntered) {
  return tile_main_view::WithMainView([numEntered](QObject* view) {
    QMetaObject::invokeMethod(view, "NumberPressed", Qt::DirectConnection, Q_ARG(int, numEntered));
  });
}
