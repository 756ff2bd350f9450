// DUIQuickExportDlg.cpp: the quick export dialog and its snapshot thread.
#include "DUIQuickExportDlg.h"

#include "System/ConsolePlugins.h"
#include "System/DUIExportPlugin.h"
#include "System/DataStore.h"
#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelDevice.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const char* const kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";
const char* const kLiveCameraClass = "COnlineCameraDeviceObj";
constexpr int kInfoBarMessage = 0;
constexpr int kNoticePriority = 60;
constexpr int kNoticeSeconds = 3;
constexpr int kUntilClosed = -1;

bool HasExportRight() { return CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight)); }

// The current tile; none when the current media widget is not a tile.
IVideoTile* ActiveTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget()); }

void Notice(const char* key) {
  LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text(key), kNoticePriority, kNoticeSeconds);
}

}  // namespace

SnapshotResult SnapshotThread::ResultOf(int status) {
  switch (status) {
    case SNAPSHOT_SAVED:
      return Success;
    case SNAPSHOT_NO_OUTPUT_DEVICE:
      return NoMount;
    case SNAPSHOT_NO_SOURCE_DEVICE:
      return NoVideo;
    case SNAPSHOT_IMAGE_NOT_ACCESSIBLE:
      return NoImage;
    case SNAPSHOT_OUTPUT_DEVICE_FULL:
      return NoSpace;
    default:
      return Fail;
  }
}

void SnapshotThread::run() {
  auto* event = new SnapshotEvent(Fail);
  IVideoTile* tile = ActiveTile();
  if (tile != nullptr && tile->GetDevice() != nullptr) event->Result = ResultOf(tile->CaptureStill());
  QCoreApplication::postEvent(Receiver, event);
}

DUIQuickExportDlg::DUIQuickExportDlg(QWidget* parent)
    : ZtDlgBase(parent), m_Info(LMXInfoBar::INVALID_INFO_BAR_ID) {
  m_SnapshotThread.Receiver = this;
}

DUIQuickExportDlg::~DUIQuickExportDlg() {
  // The thread posts to this dialog: it ends first, however long the drive takes.
  m_SnapshotThread.wait();
}

RK_INT32 DUIQuickExportDlg::Show() {
  QByteArray form("LMXQuickExport");
  QByteArray name("QuickExportDlg");
  ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                        QStringLiteral("dui_export"), QString(), 1);
  QDialog* dialog = dialogPtr();
  if (dialog == nullptr) return 0;
  LMXStyle::setChildColorPalettes(dialog, 1);
  LMXStyle::roundCorners(dialog);

  // The form is bound once but shown again for every request: each button keeps one connection.
  m_ExportButton = getButtonPtr("BtnExport");
  m_MarkEventButton = getButtonPtr("BtnMarkEvent");
  m_SnapshotButton = getButtonPtr("BtnSnapshot");
  m_CancelButton = getButtonPtr("BtnCancel");
  const struct {
    QPushButton* button;
    void (DUIQuickExportDlg::*action)();
  } wiring[] = {{m_ExportButton, &DUIQuickExportDlg::goExport},
                {m_MarkEventButton, &DUIQuickExportDlg::goMarkEvent},
                {m_SnapshotButton, &DUIQuickExportDlg::goSnapshot},
                {m_CancelButton, &DUIQuickExportDlg::goCancel}};
  for (const auto& wire : wiring) {
    if (wire.button == nullptr) continue;
    connect(wire.button, &QPushButton::clicked, this, wire.action, Qt::UniqueConnection);
    wire.button->installEventFilter(this);
  }
  // Opening the export dialog needs the export right, whichever way it is asked for.
  if (m_ExportButton != nullptr) m_ExportButton->setEnabled(HasExportRight());

  m_isBusy = false;
  dialog->setModal(false);
  setKeyboardLightsOnEnter();
  CUtility::ResizeDlg(dialog);
  dialog->show();
  dialog->activateWindow();
  LMXStyle::setWidgetOpacity(dialog, 0);
  return 1;
}

bool DUIQuickExportDlg::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !m_isBusy) {
    QPushButton* button = nullptr;
    void (DUIQuickExportDlg::*action)() = nullptr;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_F1:
        button = m_ExportButton;
        action = &DUIQuickExportDlg::goExport;
        break;
      case Qt::Key_F2:
        button = m_MarkEventButton;
        action = &DUIQuickExportDlg::goMarkEvent;
        break;
      case Qt::Key_F3:
        button = m_SnapshotButton;
        action = &DUIQuickExportDlg::goSnapshot;
        break;
      case Qt::Key_F4:
        button = m_CancelButton;
        action = &DUIQuickExportDlg::goCancel;
        break;
      default:
        break;
    }
    if (action != nullptr) {
      if (button != nullptr && button->isEnabled()) button->setFocus();
      (this->*action)();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    setKeyboardLightsOnEnter();
  }
  return ZtDlgBase::eventFilter(object, event);
}

RK_BOOL DUIQuickExportDlg::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(static_cast<RK_UINT16>(Ostrel::F1toF4On));
  hid->Apply();
  return 1;
}

void DUIQuickExportDlg::goExport() {
  if (m_isBusy || !HasExportRight()) return;
  m_isBusy = true;
  if (dialogPtr() != nullptr) dialogPtr()->close();
  try {
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("VSrvDUIExportPlugin", &plugin) != 1) plugin = nullptr;
    CZtAutoRef<CVSrvDUIExportPlugin> exporter(static_cast<CVSrvDUIExportPlugin*>(plugin), 0);
    if (exporter.IsEmpty() == 0) exporter->ShowExportDialog();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void DUIQuickExportDlg::goCancel() {
  if (m_isBusy) return;
  m_isBusy = true;
  if (dialogPtr() != nullptr) dialogPtr()->close();
}

void DUIQuickExportDlg::goMarkEvent() {
  if (m_isBusy) return;
  m_isBusy = true;
  IVideoTile* tile = ActiveTile();
  COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
  if (device != nullptr) {
    // Live video has no recording to mark.
    if (CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(kLiveCameraClass)) {
      Notice("LMX_MARKEVENT_CANNOT_MARK_LIVE");
    } else {
      tile->MarkVideo();
      Notice("LMX_MARKEVENT_SUCCESS");
    }
  }
  m_isBusy = false;
}

void DUIQuickExportDlg::goSnapshot() {
  if (m_isBusy) return;
  m_isBusy = true;
  m_Info = LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text("CHECKING_FOR_USB"), kNoticePriority,
                                     kUntilClosed);
  m_SnapshotThread.start(QThread::InheritPriority);
}

void DUIQuickExportDlg::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) != SnapshotEvent::kType) return;
  switch (static_cast<SnapshotEvent*>(event)->Result) {
    case Success:
      Notice("LMX_SNAPSHOT_SUCCESS");
      break;
    case NoMount:
      ZtMessageBox::information(nullptr, exporttext::Text("QUICK_EXPORT"),
                                exporttext::Text("LMX_EXPORT_MOUNT_DRIVE"), exporttext::Text("DLG_OK"),
                                QString(), QString(), 0, -1);
      break;
    case NoVideo:
      Notice("LMX_SNAPSHOT_FAILED_NO_VIDEO");
      break;
    case NoImage:
      Notice("LMX_SNAPSHOT_FAILED_NO_IMAGE");
      break;
    case NoSpace:
      Notice("LMX_SNAPSHOT_FAILED_DEVICE_FULL");
      break;
    case Fail:
    default:
      Notice("LMX_SNAPSHOT_FAILED");
      break;
  }
  LMXInfoBar::close(m_Info);
  m_Info = LMXInfoBar::INVALID_INFO_BAR_ID;
  m_isBusy = false;
}
