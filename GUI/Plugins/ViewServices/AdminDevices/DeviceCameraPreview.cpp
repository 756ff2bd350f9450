// DeviceCameraPreview.cpp: the camera panel's live preview in the general tab, the pages and
// pending changes of its sub-panels (motion, audio, video analytics), the lens commands and the
// group and audio-association lists being edited.
#include "DeviceCameraCtrls.h"

#include "AdminDevicesTab.h"
#include "CameraNeighbours.h"
#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiLensCtrlAg.h"
#include "System/MsgLogger.h"
#include "System/VideoTile.h"
#include "System/ZtMediaWidget.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SrvMotionDevicePlugin.h"
#include "System/TileFrame.h"
#include "System/Utility.h"
#include "System/VSrvAudioTab.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace {

constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
constexpr int kPreviewDelayMs = 500;

// The audio tab's interface has no out-of-line function, so this module has its type information.
// A plug-in under its name that is not the tab is given back and taken as missing.
CVSrvAudioTab* AsAudioTab(IZtPlugin* plugin) {
  auto* tab = dynamic_cast<CVSrvAudioTab*>(plugin);
  if (tab == nullptr && plugin != nullptr) plugin->Release(-1);
  return tab;
}

bool IsCamera(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kCameraClass) &&
         IsDeviceTypeOf(device, kCameraClass);
}

COnlineCameraDeviceObj* Camera(COnlineDeviceObj* device) {
  return IsCamera(device) ? dynamic_cast<COnlineCameraDeviceObj*>(device) : nullptr;
}

IZtPlugin* Plugin(const char* name) {
  try {
    return CFactory::Instance()->GetPlugin(name);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

}  // namespace

// The administration shell's association dialog (DeviceCameraAssoc.cpp).
bool CameraAssocDialogShown();
void LaunchCameraAssocDialog(QObject* pPanel, QWidget* pListBox, const QStringList& assoc, bool* pInit);

void CDeviceCameraCtrls::CreatePreviewTile() {
  QWidget* host = nullptr;
  Bind(host, QStringLiteral("cameraVW"));
  // One tile for the panel's life: a page set up again keeps it.
  if (host == nullptr || m_pCamAttrVideoWidget != nullptr) return;
  try {
    GenericPluginParams params("VSrvVideoWidgetPlugin", host);
    IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
    if (plugin == nullptr) return;
    IVideoTile* tile = AsVideoTile(plugin);
    auto* media = dynamic_cast<IZtMediaWidget*>(plugin);
    // A plug-in under the tile's name that is not a tile goes back: the page previews nothing.
    if (tile == nullptr || media == nullptr) {
      plugin->Release(-1);
      return;
    }
    m_pCamAttrVideoWidget = tile;
    m_pCamAttrMedia = media;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }
  QLabel* widget = m_pCamAttrMedia;
  QWidget* container = widget->parentWidget();
  if (container == nullptr || container == host) container = widget;
  QLayout* layout = host->layout();
  if (layout == nullptr) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the host owns its layout
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(container, 0, 0);
  } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->addWidget(container, 0, 0);
  } else {
    layout->addWidget(container);
  }
  m_pCamAttrVideoWidget->setAcceptDrops(false);
  m_pCamAttrVideoWidget->SetCanBeCurrentMediaWidget(0);
  m_pCamAttrVideoWidget->SetScaleImage(1);
  m_pCamAttrVideoWidget->SetShowOverlays(false);
  m_pCamAttrVideoWidget->InitStreamPreferences(false, false, 0);
  // The page lies in the administration's window, over no render surface: the player's renderer
  // would draw the picture on the main view's surface under that window, and the tile would cut
  // its host open onto the page's black. As in the camera viewer, the tile keeps its renderer off
  // and the panel shows the frames in the tile itself.
  m_pCamAttrVideoWidget->SetCameraViewerState(1);
  m_pCamAttrMedia->installEventFilter(this);
}

void CDeviceCameraCtrls::ShowPreviewFrame() {
  ShowTileFrame(m_pCamAttrVideoWidget, m_pCamAttrMedia, &m_previewFrameShown);
}

void CDeviceCameraCtrls::StopVideoWidgetTimers() {
  if (m_VideoAttrTimer != nullptr) m_VideoAttrTimer->stop();
  if (m_VideoCfgTimer != nullptr) m_VideoCfgTimer->stop();
}

bool CDeviceCameraCtrls::AttrBoxShown() const {
  return m_pCameraAttrBox != nullptr && m_pCameraAttrBox->isEnabled() && !m_pCameraAttrBox->isHidden();
}

void CDeviceCameraCtrls::ResetPreviewTile() {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  StopVideoWidgetTimers();
  if (m_pCamAttrVideoWidget != nullptr) {
    // Unbinding alone would leave the camera's stream running behind an empty tile.
    if (m_pCamAttrVideoWidget->GetDevice() != nullptr) m_pCamAttrVideoWidget->ReleaseDevice(false);
    m_pCamAttrMedia->SetActive(false);
    m_pCamAttrVideoWidget->SetNewDevice(nullptr, false);
    m_pCamAttrMedia->GetOverlays()->HideConnectingMsg();
    // The last camera's picture goes with it.
    m_pCamAttrMedia->setPixmap(QPixmap());
    m_previewFrameShown.invalidate();
  }
  QApplication::restoreOverrideCursor();
}

void CDeviceCameraCtrls::ArmPreview(bool bAvailable) {
  COnlineDeviceObj* device = m_pAdminDeviceTab != nullptr ? m_pAdminDeviceTab->CurrentDevice() : nullptr;
  const bool arm = bAvailable && device != nullptr && device->GetDeviceState() == ONLINE &&
                   m_pCamAttrVideoWidget != nullptr && !m_bCameraAttrHidden &&
                   m_pCameraSettingsTab != nullptr && m_pCameraAttrTab != nullptr &&
                   m_pCameraSettingsTab->currentWidget() == m_pCameraAttrTab;
  // Every fill starts the tile afresh: the timer plays the camera now shown.
  ResetPreviewTile();
  if (arm && m_VideoAttrTimer != nullptr) m_VideoAttrTimer->start(kPreviewDelayMs);
}

void CDeviceCameraCtrls::InitCamAttrVideoWidget() {
  if (m_VideoAttrTimer != nullptr) m_VideoAttrTimer->stop();
  if (m_pCamAttrVideoWidget == nullptr || !AttrBoxShown() || m_pAdminDeviceTab == nullptr) return;
  COnlineDeviceObj* device = m_pAdminDeviceTab->CurrentDevice();
  if (device == nullptr || device->GetDeviceState() != ONLINE) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // The tile binds a device without connecting it: the camera shown before goes first, and the
  // bound one is connected here, as a board connects the tiles it binds.
  if (m_pCamAttrVideoWidget->GetDevice() != nullptr) m_pCamAttrVideoWidget->ReleaseDevice(false);
  m_pCamAttrMedia->setPixmap(QPixmap());
  m_previewFrameShown.invalidate();
  m_pCamAttrMedia->SetActive(true);
  m_pCamAttrVideoWidget->SetNewDevice(device, false);
  if (m_pCamAttrVideoWidget->GetDevice() != nullptr) m_pCamAttrVideoWidget->InitDevice(false);
  QApplication::restoreOverrideCursor();
}

void CDeviceCameraCtrls::InitCamConfigVideoWidget() {
  if (m_VideoCfgTimer != nullptr) m_VideoCfgTimer->stop();
}

bool CDeviceCameraCtrls::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pObject != nullptr && m_pCamAttrMedia != nullptr && pObject == m_pCamAttrMedia) {
    if (static_cast<int>(pEvent->type()) == ZtGuiEvent::kMPFDateTime) ShowPreviewFrame();
    return false;
  }
  if (!CUtility::IsRunning() || pObject == nullptr || pObject != m_pCameraAttrTab) return false;
  if (m_bCameraAttrHidden || m_pCamAttrVideoWidget == nullptr) return false;
  COnlineDeviceObj* device = m_pAdminDeviceTab != nullptr ? m_pAdminDeviceTab->CurrentDevice() : nullptr;
  if (pEvent->type() == QEvent::Show && device != nullptr) {
    if (m_pCameraAttrBox != nullptr && m_pCameraAttrBox->isEnabled() && device->GetDeviceState() == ONLINE) {
      StopVideoWidgetTimers();
      if (m_VideoAttrTimer != nullptr) m_VideoAttrTimer->start(kPreviewDelayMs);
    } else {
      ResetPreviewTile();
    }
  } else if (pEvent->type() == QEvent::Hide) {
    ResetPreviewTile();
  }
  return false;
}

void CDeviceCameraCtrls::AddTabs(COnlineDeviceObj* pDevice, bool& bTabShown) {
  try {
    if (m_pMotionPlugin == nullptr) {
      QString type;
      if (CDataStore::Instance()->GetServiceInfo(QStringLiteral("MotionDetection"), &type, nullptr) &&
          !type.isEmpty()) {
        IZtPlugin* plugin = CFactory::Instance()->GetPlugin(type.toLatin1().constData());
        m_pMotionPlugin = AsSrvMotionDevicePlugin(plugin);
        // A plug-in under the service's name that is not the motion service is given back: no tab.
        if (plugin != nullptr && m_pMotionPlugin == nullptr) plugin->Release(-1);
      }
    }
    if (m_pMotionPlugin != nullptr && m_pMotionPlugin->AddTab(pDevice, m_pCameraSettingsTab, TabObject()))
      bTabShown = true;
    if (m_pAudioTab == nullptr) {
      IZtPlugin* plugin = CFactory::Instance()->GetPlugin("VSrvAudioTab");
      if (plugin != nullptr) m_pAudioTab = AsAudioTab(plugin);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CDeviceCameraCtrls::ShowVideoAnalyticsTab() {
  if (m_pQuellmarkTab == nullptr || m_pCameraSettingsTab == nullptr) return;
  const int index = m_pCameraSettingsTab->indexOf(m_pQuellmarkTab->GetAnalyticsPage());
  if (index >= 0) m_pCameraSettingsTab->setCurrentIndex(index);
}

void CDeviceCameraCtrls::CancelSelections() {
  if (m_pMotionPlugin != nullptr) m_pMotionPlugin->CancelChanges();
  if (m_pAudioTab != nullptr) m_pAudioTab->CancelChanges();
  if (m_pQuellmarkTab != nullptr) m_pQuellmarkTab->CancelAnalyticsChanges();
}

void CDeviceCameraCtrls::CleanUpSelections() {
  if (m_pMotionPlugin != nullptr) m_pMotionPlugin->ApplyChanges();
  if (m_pAudioTab != nullptr) m_pAudioTab->ApplyChanges();
  if (m_pQuellmarkTab != nullptr) m_pQuellmarkTab->ApplyAnalyticsChanges();
}

void CDeviceCameraCtrls::CameraDeviceModified() {
  if (m_pQuellmarkTab != nullptr && m_pQuellmarkTab->IsAnalyticsActive())
    m_pQuellmarkTab->SetAnalyticsActive(false);
  try {
    if (m_pAddAudioBtn != nullptr && CameraAssocDialogShown()) AddAudioBtn();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CDeviceCameraCtrls::UpdateCameraGroups() {
  // The panel holds no camera-group dialog of its own, so none is open to be refilled.
}

void CDeviceCameraCtrls::SetNewCameraGroup(QStringList strCGList) {
  m_CameraGroupList = std::move(strCGList);
  SetCameraGroupListBox();
  if (m_pAdminDeviceTab == nullptr || m_pApplyBtn == nullptr || m_pApplyBtn->isEnabled()) return;
  COnlineCameraDeviceObj* camera = Camera(m_pAdminDeviceTab->CurrentDevice());
  if (camera != nullptr && m_CameraGroupList != camera->GetCameraGroups())
    m_pAdminDeviceTab->AttrChangedSlot();
}

void CDeviceCameraCtrls::SetNewAudioAssoc(QStringList strAudioList) {
  m_AudioAssocList = std::move(strAudioList);
  SetAudioListBox();
  MarkAudioIfChanged();
}

void CDeviceCameraCtrls::MarkAudioIfChanged() {
  if (m_pAdminDeviceTab == nullptr || m_pApplyBtn == nullptr || m_pApplyBtn->isEnabled()) return;
  COnlineCameraDeviceObj* camera = Camera(m_pAdminDeviceTab->CurrentDevice());
  if (camera != nullptr && m_AudioAssocList != camera->GetAudioAssoc()) m_pAdminDeviceTab->AttrChangedSlot();
}

void CDeviceCameraCtrls::SetAudioListBox() {
  if (m_pAudioListBox == nullptr) return;
  m_pAudioListBox->clear();
  for (const QString& udn : m_AudioAssocList) {
    COnlineDeviceObj* device = CDataStore::Instance()->GetOnlineDevice(udn);
    m_pAudioListBox->addItem(device != nullptr ? device->GetDeviceName() : udn);
  }
}

void CDeviceCameraCtrls::AddAudioBtn() {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr ||
      m_pAudioListBox == nullptr)
    return;
  try {
    LaunchCameraAssocDialog(this, m_pAudioListBox, m_AudioAssocList, &m_bInitAudioAssoc);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CDeviceCameraCtrls::DeleteAudioBtn() {
  if (m_pAudioListBox == nullptr || m_pAdminDeviceTab == nullptr ||
      Camera(m_pAdminDeviceTab->CurrentDevice()) == nullptr)
    return;
  const int i = m_pAudioListBox->currentRow();
  if (i < 0 || m_pAudioListBox->currentItem() == nullptr || !m_pAudioListBox->currentItem()->isSelected())
    return;
  delete m_pAudioListBox->takeItem(i);
  if (i < m_AudioAssocList.size()) m_AudioAssocList.removeAll(QString(m_AudioAssocList.at(i)));
  const int count = m_pAudioListBox->count();
  if (count > 0) {
    m_pAudioListBox->setCurrentRow(i < count ? i : count - 1);
  } else {
    m_pAudioListBox->setCurrentRow(-1);
  }
  MarkAudioIfChanged();
}

void CDeviceCameraCtrls::MoveAudio(int step) {
  if (m_pAudioListBox == nullptr) return;
  const int count = m_pAudioListBox->count();
  const int i = m_pAudioListBox->currentRow();
  if (i < 0 || count < 2 || m_pAudioListBox->currentItem() == nullptr ||
      !m_pAudioListBox->currentItem()->isSelected())
    return;
  // Wrapping moves the entry to the other end; the entries between keep their order.
  const int target = (i + step + count) % count;
  if (i < m_AudioAssocList.size() && target < m_AudioAssocList.size()) m_AudioAssocList.move(i, target);
  QListWidgetItem* item = m_pAudioListBox->takeItem(i);
  m_pAudioListBox->insertItem(target, item);
  m_pAudioListBox->setCurrentRow(target);
  MarkAudioIfChanged();
}

void CDeviceCameraCtrls::MoveUpAudioBtn() { MoveAudio(-1); }
void CDeviceCameraCtrls::MoveDownAudioBtn() { MoveAudio(1); }

void CDeviceCameraCtrls::AudioSelectionChgd() {
  const bool selected = m_pAudioListBox != nullptr && m_pAudioListBox->currentItem() != nullptr &&
                        m_pAudioListBox->currentItem()->isSelected();
  if (selected) {
    if (m_pDeleteAudioBtn != nullptr) m_pDeleteAudioBtn->setEnabled(true);
    if (m_pAudioListBox->count() >= 2) {
      if (m_pMoveUpAudioBtn != nullptr) m_pMoveUpAudioBtn->setEnabled(true);
      if (m_pMoveDownAudioBtn != nullptr) m_pMoveDownAudioBtn->setEnabled(true);
    }
    return;
  }
  for (QPushButton* button : {m_pDeleteAudioBtn, m_pMoveUpAudioBtn, m_pMoveDownAudioBtn})
    if (button != nullptr) button->setEnabled(false);
}

void CDeviceCameraCtrls::BindListWidgets(QWidget* pForm) {
  if (pForm == nullptr) return;
  auto find = [pForm](auto*& member, const char* name) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
    if (member == nullptr) member = pForm->findChild<T*>(QLatin1String(name));
    return member != nullptr;
  };
  find(m_pAudioListBox, "audioListBox");
  if (find(m_pAddAudioBtn, "addAudioBtn"))
    connect(m_pAddAudioBtn, SIGNAL(clicked()), this, SLOT(AddAudioBtn()));
  if (find(m_pDeleteAudioBtn, "deleteAudioBtn"))
    connect(m_pDeleteAudioBtn, SIGNAL(clicked()), this, SLOT(DeleteAudioBtn()));
  if (find(m_pMoveUpAudioBtn, "moveAudioUp"))
    connect(m_pMoveUpAudioBtn, SIGNAL(clicked()), this, SLOT(MoveUpAudioBtn()));
  if (find(m_pMoveDownAudioBtn, "moveAudioDown"))
    connect(m_pMoveDownAudioBtn, SIGNAL(clicked()), this, SLOT(MoveDownAudioBtn()));
  const struct {
    const char* name;
    const char* slot;
  } lens[] = {{"irisOpenBtn", SLOT(IrisOpenSlot())},
              {"irisClosedBtn", SLOT(IrisClosedSlot())},
              {"focusNearBtn", SLOT(FocusNearSlot())},
              {"focusFarBtn", SLOT(FocusFarSlot())}};
  for (const auto& l : lens) {
    if (auto* button = pForm->findChild<QPushButton*>(QLatin1String(l.name)))
      connect(button, SIGNAL(clicked()), this, l.slot);
  }
}

void CDeviceCameraCtrls::LensCommand(bool focus, unsigned short start) {
  COnlineDeviceObj* device = m_pAdminDeviceTab != nullptr ? m_pAdminDeviceTab->CurrentDevice() : nullptr;
  if (device == nullptr) return;
  if (m_pLensCtrl == nullptr) {
    IZtPlugin* plugin = Plugin(STR_LENSCTRL_AGENT);
    // A plug-in under the agent's name that is not the agent is given back: no lens commands.
    if (plugin != nullptr && AsLensCtrlAgent(plugin) == nullptr) {
      plugin->Release(-1);
      plugin = nullptr;
    }
    m_pLensCtrl = plugin;
  }
  if (m_pLensCtrl == nullptr) return;
  IGuiLensCtrlAg* lens = AsLensCtrlAgent(m_pLensCtrl);
  try {
    if (lens->GetDevice() != device) {
      // A lens still moving on the camera the agent leaves is stopped first: its stop would
      // otherwise reach the new camera.
      if (m_pIrisStopTimer != nullptr && m_pIrisStopTimer->isActive()) {
        m_pIrisStopTimer->stop();
        lens->IrisAsync(0);
      }
      if (m_pFocusStopTimer != nullptr && m_pFocusStopTimer->isActive()) {
        m_pFocusStopTimer->stop();
        lens->FocusAsync(0);
      }
      lens->ClearAgent();
      lens->ClearServiceAgent();
      lens->SetDevice(device);
    }
    if (focus)
      lens->FocusAsync(start);
    else
      lens->IrisAsync(start);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The stop is a timer of its own per function, never a wait on the GUI thread; a new command
  // restarts it.
  QTimer*& timer = focus ? m_pFocusStopTimer : m_pIrisStopTimer;
  if (timer == nullptr) {
    timer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): the panel owns it
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, focus] {
      if (m_pLensCtrl == nullptr) return;
      try {
        IGuiLensCtrlAg* lens = AsLensCtrlAgent(m_pLensCtrl);
        if (focus)
          lens->FocusAsync(0);
        else
          lens->IrisAsync(0);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    });
  }
  timer->start(m_nLensStopMs);
}

void CDeviceCameraCtrls::IrisOpenSlot() { LensCommand(false, 2); }
void CDeviceCameraCtrls::IrisClosedSlot() { LensCommand(false, 1); }
void CDeviceCameraCtrls::FocusFarSlot() { LensCommand(true, 1); }
void CDeviceCameraCtrls::FocusNearSlot() { LensCommand(true, 2); }
