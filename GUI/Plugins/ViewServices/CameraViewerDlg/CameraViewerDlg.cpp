// CameraViewerDlg.cpp: the camera viewer: its form, its video tile, and the preset moves through
// the script control service.
#include "CameraViewerDlg.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SrvScriptCtrl.h"
#include "System/TileFrame.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtSpinBox.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

ZT_GUI_PLUGIN_ENTRY(CCameraViewerDlg)

namespace {

constexpr const char* kIcon = "Packages/Resources/AppIcon.png";

// The wait cursor over the application while the camera is asked for something.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CCameraViewerDlg::~CCameraViewerDlg() {
  m_pScriptCtrl = nullptr;
  delete m_pCamViewerDlg;
}

int CCameraViewerDlg::Initialize(QWidget* pParent, COnlineDeviceObj* pDevice, int nPreset, int nMax,
                                 QList<int>* pInvalidList, QList<int>* pAlgorithmList, bool bShowPresets,
                                 bool bModal) {
  m_bExit = false;
  if (m_pCamViewerDlg == nullptr) {
    QWidget* widget =
        SlotLoadDialog(QStringLiteral("fCameraViewerDlg.ui"), pParent, QStringLiteral("CameraViewerDlg"),
                       QStringLiteral("camViewerDlg"), QString(), QString());
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog == nullptr) {
      delete widget;
      return -1;
    }
    m_pCamViewerDlg = dialog;
    CUtility::ReparentDlg(pParent, dialog, QString::fromLatin1(kIcon), true);
    const QString labels = QStringLiteral("Labels");
    const QString text = QStringLiteral("text");
    if (m_strCameraCaptionTr.isEmpty())
      m_strCameraCaptionTr =
          SlotGetResource(labels, QStringLiteral("CAMERA_VIEWER_DLG_CAMERA_CAPTION"), text);
    if (m_strPresetCaptionTr.isEmpty())
      m_strPresetCaptionTr = SlotGetResource(labels, QStringLiteral("CAMERA_VIEWER_DLG_PTZ_CAPTION"), text);
    ConnectSlots();
    InitVideoWidget();
  } else if (m_pCamViewerDlg->parentWidget() != pParent) {
    CUtility::ReparentDlg(pParent, m_pCamViewerDlg, QString::fromLatin1(kIcon), true);
  }
  // The tile and the script control still hold the old copy until the controls are set up again.
  std::unique_ptr<COnlineDeviceObj> previous = std::move(m_pCurDevice);
  if (pDevice != nullptr) m_pCurDevice.reset(pDevice->Clone());
  InitControls(nPreset, nMax, pInvalidList, pAlgorithmList, bShowPresets, bModal);
  return m_bExit && m_pPresetSB != nullptr ? m_pPresetSB->value() : -1;
}

void CCameraViewerDlg::ConnectSlots() {
  QDialog* dialog = m_pCamViewerDlg;
  auto child = [dialog, this](const char* name) {
    return SlotGetChildObject(dialog, QString::fromLatin1(name));
  };
  m_pNameEdit = qobject_cast<QLabel*>(child("nameEdit"));
  m_pLocEdit = qobject_cast<QLabel*>(child("locationEdit"));
  m_pPTZFrame = qobject_cast<QFrame*>(child("ptzFrame"));
  m_pOKButton = qobject_cast<QPushButton*>(child("okButton"));
  if (m_pOKButton != nullptr)
    connect(m_pOKButton, &QPushButton::clicked, this, &CCameraViewerDlg::OKButtonSlot);
  m_pCancelButton = qobject_cast<QPushButton*>(child("cancelButton"));
  if (m_pCancelButton != nullptr)
    connect(m_pCancelButton, &QPushButton::clicked, this, &CCameraViewerDlg::CancelButtonSlot);
  m_pPresetGB = qobject_cast<QGroupBox*>(child("presetGroupBox"));
  auto* spin = qobject_cast<QSpinBox*>(child("scriptNum"));
  m_pReservedLabel = qobject_cast<QLabel*>(child("reservedLabel"));
  if (spin != nullptr) {
    // The console's own box takes the form's place, name and range.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the form's parent of the box owns it
    m_pPresetSB = new CZtSpinBox(spin, "scriptNum");
    if (m_pCancelButton != nullptr) QWidget::setTabOrder(m_pCancelButton, m_pPresetSB);
    connect(m_pPresetSB, qOverload<int>(&QSpinBox::valueChanged), this, &CCameraViewerDlg::PresetChangedSlot);
  }
}

void CCameraViewerDlg::InitVideoWidget() {
  try {
    GenericPluginParams params("VSrvVideoWidgetPlugin", m_pPTZFrame);
    IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
    if (plugin == nullptr) return;
    IVideoTile* tile = AsVideoTile(plugin);
    auto* widget = dynamic_cast<IZtMediaWidget*>(plugin);
    // A plug-in under the tile's name that is not a tile goes back: the viewer has no tile then.
    if (tile == nullptr || widget == nullptr) {
      plugin->Release(-1);
      return;
    }
    m_pVideoWidget = tile;
    m_pTileMedia = widget;
    m_pTileWidget = widget;
    if (m_pPTZFrame != nullptr) {
      auto* grid = qobject_cast<QGridLayout*>(m_pPTZFrame->layout());
      if (grid == nullptr && m_pPTZFrame->layout() == nullptr) {
        grid = new QGridLayout(m_pPTZFrame);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(-1);
      }
      // The tile's container; a tile placed straight on the frame is its own.
      QWidget* container = widget->parentWidget();
      if (container == nullptr || container == m_pPTZFrame) container = widget;
      if (grid != nullptr) {
        grid->addWidget(container, 0, 0);
      } else {
        m_pPTZFrame->layout()->addWidget(container);
      }
    }
    tile->setAcceptDrops(false);
    tile->SetCanBeCurrentMediaWidget(0);
    tile->SetCameraViewerState(1);
    tile->SetScaleImage(1);
    tile->SetShowOverlays(false);
    tile->InitStreamPreferences(true, false, 0);
    widget->installEventFilter(this);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CCameraViewerDlg::InitControls(int nPreset, int nMax, QList<int>* pInvalidList,
                                    QList<int>* pAlgorithmList, bool bShowPresets, bool bModal) {
  QDialog* dialog = m_pCamViewerDlg;
  if (m_pNameEdit != nullptr)
    m_pNameEdit->setText(m_pCurDevice != nullptr ? m_pCurDevice->GetName() : QString());
  if (m_pLocEdit != nullptr)
    m_pLocEdit->setText(m_pCurDevice != nullptr ? m_pCurDevice->GetLocationList().join(QLatin1Char('/'))
                                                : QString());
  // A viewer on the screen changes camera at once; a hidden one binds when it is shown.
  if (!dialog->isHidden()) {
    WaitCursor wait;
    BindTile(true, m_pCurDevice.get());
  }
  if (bShowPresets) {
    dialog->setWindowTitle(m_strPresetCaptionTr);
    if (m_pPresetGB != nullptr) m_pPresetGB->show();
    if (m_pCancelButton != nullptr) m_pCancelButton->show();
    if (m_pReservedLabel != nullptr) m_pReservedLabel->hide();
    if (m_pOKButton != nullptr) m_pOKButton->setEnabled(true);
    m_pInvalidList = pInvalidList;
    m_pAlgorithmList = pAlgorithmList;
    if (m_pPresetSB != nullptr) {
      // The value first: the box's maximum of the last run (the form's at first) limits it.
      m_pPresetSB->setValue(nPreset);
      m_pPresetSB->setMaximum(nMax);
    }
    PresetChangedSlot();
    dialog->adjustSize();
    dialog->exec();
    return;
  }
  dialog->setWindowTitle(m_strCameraCaptionTr);
  if (m_pPresetGB != nullptr) m_pPresetGB->hide();
  if (m_pCancelButton != nullptr) m_pCancelButton->hide();
  dialog->adjustSize();
  if (bModal) {
    dialog->exec();
  } else {
    dialog->show();
    dialog->raise();
  }
}

void CCameraViewerDlg::BindTile(bool active, COnlineDeviceObj* device) {
  IVideoTile* tile = Tile();
  if (tile == nullptr) return;
  // Binding alone neither ends the stream shown nor starts the new one: the tile lets the old
  // camera go first and, on the screen, connects the new one.
  if (tile->GetDevice() != nullptr) tile->ReleaseDevice(false);
  // The last camera's picture goes with it.
  m_pTileMedia->setPixmap(QPixmap());
  m_frameShown.invalidate();
  m_pTileMedia->SetActive(active);
  tile->SetNewDevice(device, false);
  if (active && tile->GetDevice() != nullptr && !m_pTileMedia->isHidden()) tile->InitDevice(false);
}

bool CCameraViewerDlg::eventFilter(QObject* object, QEvent* event) {
  if (object != nullptr && object == m_pTileWidget && event != nullptr) {
    if (event->type() == QEvent::Show) {
      WaitCursor wait;
      BindTile(true, m_pCurDevice.get());
    } else if (event->type() == QEvent::Hide) {
      WaitCursor wait;
      BindTile(false, nullptr);
    } else if (static_cast<int>(event->type()) == ZtGuiEvent::kMPFDateTime) {
      ShowFrame();
    }
  }
  return false;
}

void CCameraViewerDlg::ShowFrame() {
  // The renderer's picture goes to the main view's surface, which no part of this window shows.
  ShowTileFrame(Tile(), m_pTileMedia, &m_frameShown);
}

QString CCameraViewerDlg::GetCurrentCameraUID() {
  return m_pCurDevice != nullptr ? m_pCurDevice->GetUdn() : QString();
}

bool CCameraViewerDlg::IsDialogShown() { return m_pCamViewerDlg != nullptr && !m_pCamViewerDlg->isHidden(); }

void CCameraViewerDlg::ExitMainWindow() {
  if (IsDialogShown()) BindTile(false, nullptr);
}

void CCameraViewerDlg::OKButtonSlot() {
  if (m_pCamViewerDlg != nullptr) m_pCamViewerDlg->hide();
  m_bExit = true;
}

void CCameraViewerDlg::CancelButtonSlot() {
  if (m_pCamViewerDlg != nullptr) m_pCamViewerDlg->hide();
  m_bExit = false;
}

void CCameraViewerDlg::PresetChangedSlot() {
  if (m_pInvalidList == nullptr || m_pPresetSB == nullptr) return;
  const int n = m_pPresetSB->value();
  const auto reserved = [this](bool on) {
    if (m_pReservedLabel != nullptr) m_pReservedLabel->setVisible(on);
    if (m_pOKButton != nullptr) m_pOKButton->setEnabled(!on);
  };
  if (m_pInvalidList->contains(n)) {
    reserved(true);
    return;
  }
  reserved(m_pAlgorithmList != nullptr && m_pAlgorithmList->contains(n));
  try {
    if (m_pScriptCtrl.Raw() == nullptr) {
      const QByteArray name =
          CDataStore::Instance()->GetPluginNameForKey(QStringLiteral("ScriptControl")).toLatin1();
      IZtPlugin* plugin = name.isEmpty() ? nullptr : CFactory::Instance()->GetPlugin(name.constData());
      // A plug-in under the service's name that is not the script service is given back unused.
      if (CSrvScriptCtrl* script = AsSrvScriptCtrl(plugin))
        m_pScriptCtrl = script;
      else if (plugin != nullptr)
        plugin->Release(-1);
    }
    if (m_pCurDevice != nullptr && m_pScriptCtrl.Raw() != nullptr && n > 0) {
      WaitCursor wait;
      m_pScriptCtrl->SetDevice(m_pCurDevice.get());
      m_pScriptCtrl->RunPreset(n);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
