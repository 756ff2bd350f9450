// ProgrammingDialog.cpp: the PTZ programming dialog.
#include "ProgrammingDialog.h"

#include "OptionsCommon.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MainViewNeighbours.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ZtMediaWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr const char* kCameraTypeAttribute = "SYS_CameraType";
constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";
constexpr const char* kCancelIcon = "Packages/Resources/DUI/VGA/big/cancel.png";

// The stack page ids, in the form's page order, and the choice rows they stand for.
constexpr int kScansPage = 0;
constexpr int kPatternsPage = 1;
constexpr int kPresetsPage = 2;
constexpr int kPatternsRow = 0;
constexpr int kPresetsRow = 1;
constexpr int kScansRow = 2;

// Domes run the random and frame scans besides the auto scan.
bool HasExtendedScans(const COnlineDeviceObj* device) {
  bool ok = false;
  const int type = device->GetAttribute(QLatin1String(kCameraTypeAttribute)).toInt(&ok);
  return ok && (type == 2 || type == 3);
}

void ShowOrHide(QWidget* widget, bool show) {
  if (widget != nullptr) widget->setVisible(show);
}

// A row shows the number of one of the camera's own scripts ("3" for PRESET3), and the service runs
// the script of the number it is given: the row's number, not its place in the list, since a
// camera's numbers need neither start at 1 nor follow each other. -1 for no current row or a row
// that names no number.
int ScriptNumber(const QListWidget* list, const QStringList& numbers) {
  if (list == nullptr) return -1;
  const int row = list->currentRow();
  if (row < 0 || row >= numbers.size()) return -1;
  bool ok = false;
  const int number = numbers.at(row).trimmed().toInt(&ok);
  return ok && number >= 0 ? number : -1;
}

}  // namespace

LMXOptsDlg::LMXOptsDlg(QWidget* parent) : ZtDlgBase(parent) {}

LMXOptsDlg::~LMXOptsDlg() { releaseService(); }

void LMXOptsDlg::releaseService() {
  IZtPlugin* plugin = m_scriptPlugin;
  m_scriptPlugin = nullptr;
  m_scriptService = nullptr;
  if (plugin != nullptr) plugin->Release(-1);
}

bool LMXOptsDlg::Initialize() {
  if (isSet() == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray form("LMXPrgm");
    QByteArray name("programmingDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() != 0) {
      initializeBaseControls();
      initializeStackControls();
    }
    QApplication::restoreOverrideCursor();
    if (isSet() == 0) return false;
  }
  E_RESULT result = isValidDevice();
  if (result >= 0) result = getDeviceData();
  if (result < 0) {
    displayErrorMessage(result);
    return false;
  }
  fillDialog();
  return true;
}

void LMXOptsDlg::initializeBaseControls() {
  m_pCancelButton = getButtonPtr("cancelButton");
  if (m_pCancelButton != nullptr) {
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
    m_pCancelButton->installEventFilter(this);
    const QPixmap icon{QString::fromLatin1(kCancelIcon)};
    m_pCancelButton->setIcon(QIcon(icon));
    m_pCancelButton->setIconSize(icon.size());
  }
  m_pButtonOne = getButtonPtr("buttonOne");
  if (m_pButtonOne != nullptr) {
    QObject::connect(m_pButtonOne, &QPushButton::clicked, this, [this] { handleButtonOne(); });
    m_pButtonOne->installEventFilter(this);
  }
  m_pButtonThree = getButtonPtr("buttonThree");
  if (m_pButtonThree != nullptr) {
    QObject::connect(m_pButtonThree, &QPushButton::clicked, this, [this] { handleButtonThree(); });
    m_pButtonThree->installEventFilter(this);
  }
  m_listChoices = getListViewPtr("listChoices");
  if (m_listChoices != nullptr) {
    m_listChoices->setHeaderHidden(true);
    QObject::connect(m_listChoices, &QTreeWidget::itemSelectionChanged, this, [this] {
      const QList<QTreeWidgetItem*> selected = m_listChoices->selectedItems();
      handleChoicesSelectionChanged(selected.isEmpty() ? nullptr : selected.first());
    });
    m_listChoices->installEventFilter(this);
  }
}

void LMXOptsDlg::initializeStackControls() {
  m_stackPages = getWidgetStackPtr("stackPages");
  m_listOptions = getListBoxPtr("listOptions");
  m_labelPattern = getLabelPtr("textSelectPattern");
  m_listPattern = getListBoxPtr("listPattern");
  m_labelFwPattern = getLabelPtr("labelFwPattern");
  m_labelBkPattern = getLabelPtr("labelBkPattern");
  m_labelPreset = getLabelPtr("textSelectPreset");
  m_listPreset = getListBoxPtr("listPresets");
  m_labelFwPreset = getLabelPtr("labelFwPreset");
  m_labelBkPreset = getLabelPtr("labelBkPreset");
  for (QWidget* w : {static_cast<QWidget*>(m_listOptions), static_cast<QWidget*>(m_listPattern),
                     static_cast<QWidget*>(m_listPreset), static_cast<QWidget*>(m_labelFwPattern),
                     static_cast<QWidget*>(m_labelBkPattern), static_cast<QWidget*>(m_labelFwPreset),
                     static_cast<QWidget*>(m_labelBkPreset)}) {
    if (w != nullptr) w->installEventFilter(this);
  }
}

LMXOptsDlg::E_RESULT LMXOptsDlg::isValidDevice() {
  try {
    CDataStore* store = CDataStore::Instance();
    IZtMediaWidget* tile = store->GetCurrentVideoWidget();
    if (tile == nullptr) return kNoScriptableCamera;
    m_pDevice = tile->GetDevice();
    // The tile holds its own copy of the camera: online means its UDN is listed, not the same object.
    if (m_pDevice == nullptr || store->FindOnlineDevice(m_pDevice->GetUdn()) == nullptr) {
      m_pDevice = nullptr;
      return kNoScriptableCamera;
    }
    if (!store->IsDeviceObjClass(QLatin1String(kCameraKind), m_pDevice->GetDeviceType()) &&
        m_pDevice->GetClassName() != QLatin1String(kCameraKind))
      return kNoScriptableCamera;
    QString serviceType;
    store->GetServiceInfo(QStringLiteral("ScriptControl"), &serviceType, nullptr);
    // Without the service's type the right cannot be asked: nobody may script then.
    if (serviceType.isEmpty()) return kNoPermission;
    if (!m_pDevice->GetServices().contains(serviceType)) return kNoScriptableCamera;
    return store->CheckAccess(QLatin1String(kScriptRight), QLatin1String(kDeviceUdnAttribute),
                              m_pDevice->GetUdn())
               ? kSuccess
               : kNoPermission;
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
    return kException;
  }
}

LMXOptsDlg::E_RESULT LMXOptsDlg::getDeviceData() {
  try {
    IZtPlugin* plugin = nullptr;
    const int got = CFactory::Instance()->CreatePluginByName(kScriptService, &plugin);
    // The new reference replaces the one of the camera shown before.
    releaseService();
    if (got < 0) return got;
    if (plugin == nullptr) return got;
    // A plug-in under the service's name that is not the script service is given back: none.
    if (AsSrvScriptCtrl(plugin) == nullptr) {
      plugin->Release(-1);
      return got;
    }
    m_scriptPlugin = plugin;
    m_scriptService = AsSrvScriptCtrl(plugin);
    m_scriptService->SetDevice(m_pDevice);
    m_scriptService->QueryCameraScripts(m_pDevice);
    m_patternStringList = m_scriptService->GetPatternStringList();
    m_presetStringList = m_scriptService->GetPresetStringList();
    return kSuccess;
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
    return kException;
  }
}

void LMXOptsDlg::fillDialog() {
  if (m_listChoices != nullptr && m_listChoices->topLevelItemCount() > 0) {
    QTreeWidgetItem* first = m_listChoices->topLevelItem(kPatternsRow);
    m_listChoices->clearSelection();
    m_listChoices->setCurrentItem(first);
    first->setSelected(true);
  }
  switchPatternsPage();
  if (m_listOptions != nullptr) m_listOptions->clear();
  m_scans.clear();
  if (m_pDevice != nullptr && HasExtendedScans(m_pDevice)) {
    addItemToScansList(QStringLiteral("LMXOPT_RANDOM_TEXT"), 0);
    addItemToScansList(QStringLiteral("LMXOPT_FRAME_TEXT"), 1);
  }
  addItemToScansList(QStringLiteral("LMXOPT_AUTO_TEXT"), 2);
}

bool LMXOptsDlg::addItemToScansList(const QString& resourceID, const int& cmdID) {
  const QString label = SlotGetResource(QStringLiteral("Labels"), resourceID, QStringLiteral("text"));
  if (label.isEmpty()) return false;
  if (m_listOptions != nullptr) m_listOptions->addItem(label);
  m_scans.insert(label, cmdID);
  return true;
}

void LMXOptsDlg::handleChoicesSelectionChanged(QTreeWidgetItem* item) {
  if (item == nullptr || m_listChoices == nullptr) return;
  switch (m_listChoices->indexOfTopLevelItem(item)) {
    case kPatternsRow:
      switchPatternsPage();
      break;
    case kPresetsRow:
      switchPresetPage();
      break;
    case kScansRow:
      switchScansPage();
      break;
    default:
      break;
  }
}

void LMXOptsDlg::raisePage(int stackId) {
  if (m_stackPages != nullptr && stackId < m_stackPages->count()) m_stackPages->setCurrentIndex(stackId);
}

void LMXOptsDlg::switchPatternsPage() {
  const bool none = m_patternStringList.isEmpty();
  ShowOrHide(qobject_cast<QWidget*>(getItemPtr("textNoPatterns")), none);
  for (QWidget* w : {static_cast<QWidget*>(m_labelPattern), static_cast<QWidget*>(m_listPattern),
                     static_cast<QWidget*>(m_labelFwPattern), static_cast<QWidget*>(m_labelBkPattern)})
    ShowOrHide(w, !none);
  if (!none) fillPatternSpinner();
  raisePage(kPatternsPage);
}

void LMXOptsDlg::switchPresetPage() {
  const bool none = m_presetStringList.isEmpty();
  ShowOrHide(qobject_cast<QWidget*>(getItemPtr("textNoPresets")), none);
  for (QWidget* w : {static_cast<QWidget*>(m_labelPreset), static_cast<QWidget*>(m_listPreset),
                     static_cast<QWidget*>(m_labelFwPreset), static_cast<QWidget*>(m_labelBkPreset)})
    ShowOrHide(w, !none);
  if (!none) fillPresetSpinner();
  raisePage(kPresetsPage);
}

void LMXOptsDlg::switchScansPage() { raisePage(kScansPage); }

void LMXOptsDlg::fillPatternSpinner() {
  if (m_listPattern == nullptr) return;
  m_listPattern->clear();
  m_listPattern->addItems(m_patternStringList);
}

void LMXOptsDlg::fillPresetSpinner() {
  if (m_listPreset == nullptr) return;
  m_listPreset->clear();
  m_listPreset->addItems(m_presetStringList);
}

int LMXOptsDlg::getCmdID() const {
  if (m_listChoices == nullptr) return 0;
  const int rows = m_listChoices->topLevelItemCount();
  for (int row = 0; row < rows; ++row) {
    if (m_listChoices->topLevelItem(row)->isSelected()) return row;
  }
  return rows;
}

int LMXOptsDlg::getScanID() const {
  if (m_listOptions == nullptr || m_listOptions->currentItem() == nullptr) return -1;
  return m_scans.value(m_listOptions->currentItem()->text(), -1);
}

void LMXOptsDlg::execSelectedPattern() {
  const int number = ScriptNumber(m_listPattern, m_patternStringList);
  if (number >= 0) m_scriptService->ExecPattern(number);
}

void LMXOptsDlg::execSelectedPreset() {
  const int number = ScriptNumber(m_listPreset, m_presetStringList);
  if (number >= 0) m_scriptService->ExecPreset(number);
}

void LMXOptsDlg::execSelectedScan() {
  const int id = getScanID();
  if (id != -1) m_scriptService->ExecScan(id);
}

void LMXOptsDlg::handleButtonOne() {
  if (m_scriptService == nullptr) return;
  try {
    switch (getCmdID()) {
      case kPatternsRow:
        execSelectedPattern();
        break;
      case kPresetsRow:
        execSelectedPreset();
        break;
      case kScansRow:
        execSelectedScan();
        break;
      default:
        break;
    }
  } catch (...) {
    // The service reports its own failures; the dialog stays as it is.
  }
}

void LMXOptsDlg::handleButtonThree() {
  if (m_scriptService == nullptr) return;
  try {
    switch (getCmdID()) {
      case kPatternsRow:
        m_scriptService->StopPattern();
        break;
      case kPresetsRow:
        m_scriptService->StopPreset();
        break;
      case kScansRow:
        m_scriptService->StopScan();
        break;
      default:
        break;
    }
  } catch (...) {
    // As for running.
  }
}

void LMXOptsDlg::handleCancelButton() {
  if (isSet() != 0) m_pDlg->hide();
  m_bExit = true;
}

void LMXOptsDlg::displayErrorMessage(E_RESULT result) {
  QString text;
  if (result == kNoScriptableCamera) {
    text = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("LMXOPT_INFO_NOSCRIPTINGONDEVICE_TEXT"),
                           QStringLiteral("text"));
  } else if (result == kNoPermission) {
    text = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("LMXOPT_INFO_NOSCRIPTINGPERM_TEXT"),
                           QStringLiteral("text"));
  } else {
    text = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("LMX_ERROR_NON_FATAL"),
                           QStringLiteral("text"))
               .replace(QLatin1String("%1"), QString::number(result));
  }
  DisplayTxtMessage(text);
}

bool LMXOptsDlg::handleF4Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_pCancelButton); }

bool LMXOptsDlg::handleJogShuttle(QObject* watched, QEvent* event) {
  const auto* axis = static_cast<CKBOneAxisEvent*>(event);
  if (axis->axis != CKBOneAxisEvent::Jog || axis->value == 0) return true;
  const int key = axis->value < 0 ? Qt::Key_Up : Qt::Key_Down;
  QCoreApplication::postEvent(watched,
                              new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
  return true;
}

bool LMXOptsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4)
    return handleF4Key(watched);
  if (static_cast<int>(event->type()) == ZtGuiEvent::kJogShuttle) return handleJogShuttle(watched, event);
  return ZtDlgBase::eventFilter(watched, event) != 0;
}
