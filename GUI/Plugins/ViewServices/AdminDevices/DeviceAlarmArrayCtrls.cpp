// DeviceAlarmArrayCtrls.cpp: the alarm array panel's page, its rows and row menu, and its save.
#include "AdminDevicesCommon.h"
#include "AdminNeighbours.h"
#include "DeviceAlarmArrayCtrls.h"

#include "AdminDevicesTab.h"
#include "GuiAlarmCfgAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAlarmCfgAgAdmin.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>

#include <string>
#include <utility>
#include <vector>

// Edits the inputs of an alarm array device on working copies, one per list row, and writes them
// to the device on save. InitAlarmArrayPage must run first to bind the widgets;
// InitAlarmArrayCtrls then builds the rows, and InitAlarmArrayControls shows the current one. The
// edit slots store a changed value in the current row's copy and tell the tab whether an attribute
// or the configuration changed. SaveAlarmArrayDeviceProperties uses these two marks to send
// attributes through the device manager and configuration through the alarm agent. The flag
// m_bInitAlarmArray keeps programmatic widget changes out of the copies.
const QString CDeviceAlarmArrayCtrls::m_strAlarmArrayCfgBox = QStringLiteral("alarmArrayCfgBox");
const QString CDeviceAlarmArrayCtrls::m_strAlarmArrayAttrBox = QStringLiteral("alarmArrayAttributeBox");
const QString CDeviceAlarmArrayCtrls::m_strAlarmArrayGB = QStringLiteral("alarmArrayGB");
const QString CDeviceAlarmArrayCtrls::m_strAAlarmInputLabel = QStringLiteral("aaInputLabel");
const QString CDeviceAlarmArrayCtrls::m_strAlarmArrayLV = QStringLiteral("alarmArrayLV");
const QString CDeviceAlarmArrayCtrls::m_strAADeviceNameEdit = QStringLiteral("aaDeviceNameEdit");
const QString CDeviceAlarmArrayCtrls::m_strAAlarmEnabledCB = QStringLiteral("aaEnableAlarmChkBox");
const QString CDeviceAlarmArrayCtrls::m_strAASeverityCombo = QStringLiteral("aaSeverityCombo");
const QString CDeviceAlarmArrayCtrls::m_strAAPolarityCombo = QStringLiteral("aaPolarityCombo");
const QString CDeviceAlarmArrayCtrls::m_strAADwellTimeText = QStringLiteral("aaDwellTimeText");
const QString CDeviceAlarmArrayCtrls::m_strAAPolarityText = QStringLiteral("aaPolarityText");
const QString CDeviceAlarmArrayCtrls::m_strAADwellTimeGB = QStringLiteral("aaDwellTimeGB");
const QString CDeviceAlarmArrayCtrls::m_strAAPolarityGB = QStringLiteral("aaPolarityGB");
const QString CDeviceAlarmArrayCtrls::m_strAADwellTimeSpin = QStringLiteral("aaDwellTimeSpin");
const QString CDeviceAlarmArrayCtrls::m_strAAFollowCheck = QStringLiteral("aaFollowCheck");
const QString CDeviceAlarmArrayCtrls::m_strAASupervisedAlarmChkBox =
    QStringLiteral("aaSupervisedAlarmChkBox");
const QString CDeviceAlarmArrayCtrls::m_strAAlarmInfoTextEdit = QStringLiteral("aaInfoTextEdit");
const QString CDeviceAlarmArrayCtrls::m_strCameraAssocTx = QStringLiteral("aaCameraAssocLabel");
const QString CDeviceAlarmArrayCtrls::m_strCamerasAssocTx = QStringLiteral("aaCamerasAssocLabel");
const QString CDeviceAlarmArrayCtrls::m_strAAlarmNumber = QStringLiteral("aaAlarmNumber");
const QString CDeviceAlarmArrayCtrls::m_strAlarmArrayListViewCM = QStringLiteral("AlarmArrayListViewCM");

namespace {

constexpr const char* kArrayClass = "COnlineAlarmArrayDeviceObj";
// These ids come back through the popup's activated(int) signal, and AlarmArrayListViewContextMenu
// picks the action by them. They are ids, not places in the menu, so the gap at 2 does no harm.
constexpr int kCopy = 0;
constexpr int kPaste = 1;
constexpr int kReset = 3;

// Makes no check of its own: call it after IsArray has accepted the device, as the cast is static.
COnlineAlarmArrayDeviceObj* AsArray(COnlineDeviceObj* device) {
  return static_cast<COnlineAlarmArrayDeviceObj*>(device);
}

// Accepts null and answers false for it. Both the class name and the type test must agree before
// AsArray may be used on the pointer.
bool IsArray(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kArrayClass) &&
         IsDeviceTypeOf(device, kArrayClass);
}

// When the lookup gives no text, the id itself is shown in hexadecimal, so id 255 would read "ff"
// and the user still gets something to report.
QString Catalogue(RK_UINT32 id, const QList<QByteArray>& args) {
  return CatalogueLookup(id, args).value_or(QString::number(id, 16));
}

// isHidden() tells whether the widget itself was hidden, not whether it is on screen. A control on
// a page that is not in front therefore still counts as shown, where isVisible() would have
// dropped its value.
bool Shown(const QWidget* widget) { return widget != nullptr && !widget->isHidden(); }
// isEnabled() is also false when a parent widget is disabled, so a control in a disabled group box
// is not usable either.
bool Usable(const QWidget* widget) { return Shown(widget) && widget->isEnabled(); }

// Held by the array's list mutex while it is read, when the array has one.
class ListLock {
 public:
  // The array must not be null. While the lock is held, nothing on the same thread may build a
  // second ListLock on this array: with an ordinary, non-recursive QMutex that would block
  // forever.
  explicit ListLock(COnlineAlarmArrayDeviceObj* array) : m_mutex(array->GetAlarmInputsMutex()) {
    if (m_mutex != nullptr) m_mutex->lock();
  }
  ~ListLock() {
    if (m_mutex != nullptr) m_mutex->unlock();
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  QMutex* m_mutex;
};

// Puts back the configuration the inputs had before an unsent save; their attributes were written.
void Restore(const QList<std::shared_ptr<COnlineAlarmDeviceObj>>& inputs,
             const std::vector<COnlineDeviceObj::AlarmInputConfig>& before) {
  for (int i = 0; i < static_cast<int>(before.size()) && i < static_cast<int>(inputs.size()); ++i) {
    COnlineAlarmDeviceObj* input = inputs.at(i).get();
    if (input == nullptr) continue;
    const COnlineDeviceObj::AlarmInputConfig& was = before.at(static_cast<size_t>(i));
    input->SetAlarmEnableFlag(was.enabled);
    input->SetAlarmPolarity(was.polarity);
    input->SetAlarmDwellTime(static_cast<unsigned int>(was.dwellTime));
    input->SetAlarmSupervised(was.supervised);
  }
}

}  // namespace

// The row takes ownership of `copy`. `position` is the index of the input in the array's list,
// which differs from the row's place in the tree once sorting or skipped inputs come into play.
CAlarmArrayListViewItem::CAlarmArrayListViewItem(QTreeWidget* list, const QString& label,
                                                 COnlineAlarmDeviceObj* copy, int position)
    : QTreeWidgetItem(list, QStringList{label}), m_pAlarm(copy), m_position(position) {}

// Clearing the list deletes the rows and with them the working copies, so a pointer from GetDevice
// or CurrentCopy must not be kept across a rebuild.
CAlarmArrayListViewItem::~CAlarmArrayListViewItem() { delete m_pAlarm; }

CDeviceAlarmArrayCtrls::CDeviceAlarmArrayCtrls() { InitAlarmArrayPtrs(); }

CDeviceAlarmArrayCtrls::~CDeviceAlarmArrayCtrls() = default;

// Null stands for a widget that is not bound, and the methods below test for it before use. The
// popup is only forgotten here, not deleted, since the list widget is its parent.
void CDeviceAlarmArrayCtrls::InitAlarmArrayPtrs() {
  m_pAlarmArrayPopup = nullptr;
  m_pAlarmArrayGB = nullptr;
  m_pAlarmArrayLV = nullptr;
  m_pAADeviceNameEdit = nullptr;
  m_pAlarmArrayAttrBox = nullptr;
  m_pAlarmArrayCfgBox = nullptr;
  m_pAAlarmInputLabel = nullptr;
  m_pAAlarmEnabledCB = nullptr;
  m_pAASeverityCombo = nullptr;
  m_pAAPolarityCombo = nullptr;
  m_pAADwellTimeSpin = nullptr;
  m_pAAFollowCheck = nullptr;
  m_pAASupervisedAlarmChkBox = nullptr;
  m_pAAlarmInfoTextEdit = nullptr;
  m_pAAlarmNumber = nullptr;
  m_pAADwellTimeText = nullptr;
  m_pAAPolarityText = nullptr;
  m_pAADwellTimeGB = nullptr;
  m_pAAPolarityGB = nullptr;
  m_pCameraAssocTx = nullptr;
  m_pCamerasAssocTx = nullptr;
  m_CameraAssocList.clear();
}

// An input without a name is labelled by its number counted from 1: position 4 gives the text "5",
// passed through PrependZero.
QString CDeviceAlarmArrayCtrls::Label(const COnlineAlarmDeviceObj* copy, int position) {
  const QString name = copy != nullptr ? copy->GetDeviceName() : QString();
  return name.isEmpty() ? CUtility::PrependZero(QString::number(position + 1)) : name;
}

// Connections are made only where BindFirst returns true, so a call in which it returns false adds
// no second connection that would run a slot twice per signal.
void CDeviceAlarmArrayCtrls::InitAlarmArrayPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  Bind(m_pAlarmArrayCfgBox, m_strAlarmArrayCfgBox);
  Bind(m_pAlarmArrayAttrBox, m_strAlarmArrayAttrBox);
  Bind(m_pAlarmArrayGB, m_strAlarmArrayGB);
  Bind(m_pAAlarmInputLabel, m_strAAlarmInputLabel);
  if (BindFirst(m_pAlarmArrayLV, m_strAlarmArrayLV)) {
    m_pAlarmArrayLV->installEventFilter(this);
    // With sorting on, a row can move whenever its text is set. Code that needs the row of a
    // certain input must therefore go through RowOf and not through the row index.
    m_pAlarmArrayLV->setSortingEnabled(true);
    m_pAlarmArrayLV->sortByColumn(0, Qt::AscendingOrder);
    connect(m_pAlarmArrayLV, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(AlarmArrayListViewCurrentChgd(QTreeWidgetItem*)));
    // Clicking the row that is already current emits no currentItemChanged, so the click signal is
    // needed to reload the controls in that case.
    connect(m_pAlarmArrayLV, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(AlarmArrayListViewCurrentChgd(QTreeWidgetItem*)));
  }
  if (BindFirst(m_pAADeviceNameEdit, m_strAADeviceNameEdit)) {
    // textChanged is also emitted by setText, unlike clicked and activated, which come from the
    // user. Filling the page thus reaches this slot, and CurrentCopy has to turn it away.
    connect(m_pAADeviceNameEdit, SIGNAL(textChanged(QString)), this, SLOT(AlarmArrayAttrChangedSlot()));
    connect(m_pAADeviceNameEdit, SIGNAL(editingFinished()), this, SLOT(DeviceNameLostFocus()));
  }
  if (BindFirst(m_pAAlarmEnabledCB, m_strAAlarmEnabledCB))
    connect(m_pAAlarmEnabledCB, SIGNAL(clicked()), this, SLOT(AlarmArrayCfgChangedSlot()));
  if (BindFirst(m_pAASeverityCombo, m_strAASeverityCombo))
    connect(m_pAASeverityCombo, SIGNAL(activated(int)), this, SLOT(AlarmArraySeverityComboSlot(int)));
  if (BindFirst(m_pAAPolarityCombo, m_strAAPolarityCombo))
    connect(m_pAAPolarityCombo, SIGNAL(activated(int)), this, SLOT(AlarmArrayPolaritySlot(int)));
  Bind(m_pAADwellTimeText, m_strAADwellTimeText);
  Bind(m_pAAPolarityText, m_strAAPolarityText);
  Bind(m_pAADwellTimeGB, m_strAADwellTimeGB);
  Bind(m_pAAPolarityGB, m_strAAPolarityGB);
  if (BindFirst(m_pAADwellTimeSpin, m_strAADwellTimeSpin)) {
    connect(m_pAADwellTimeSpin, SIGNAL(valueChanged(int)), this, SLOT(AlarmArrayCfgChangedSlot()));
    // The tab order needs both widgets, so the polarity combo has to be bound before this point.
    if (m_pAAPolarityCombo != nullptr) QWidget::setTabOrder(m_pAAPolarityCombo, m_pAADwellTimeSpin);
  }
  if (BindFirst(m_pAAFollowCheck, m_strAAFollowCheck))
    connect(m_pAAFollowCheck, SIGNAL(toggled(bool)), this, SLOT(AlarmArrayFollowSlot(bool)));
  if (BindFirst(m_pAASupervisedAlarmChkBox, m_strAASupervisedAlarmChkBox))
    connect(m_pAASupervisedAlarmChkBox, SIGNAL(clicked()), this, SLOT(AlarmArrayCfgChangedSlot()));
  if (BindFirst(m_pAAlarmInfoTextEdit, m_strAAlarmInfoTextEdit))
    connect(m_pAAlarmInfoTextEdit, SIGNAL(textChanged()), this, SLOT(AlarmArrayAttrChangedSlot()));
  Bind(m_pCameraAssocTx, m_strCameraAssocTx);
  // A camera's name comes from the device: shown as it is, never as rich text.
  if (m_pCameraAssocTx != nullptr) m_pCameraAssocTx->setTextFormat(Qt::PlainText);
  if (BindFirst(m_pCamerasAssocTx, m_strCamerasAssocTx)) m_pCamerasAssocTx->hide();
  if (BindFirst(m_pAAlarmNumber, m_strAAlarmNumber)) {
    if (m_pAADeviceNameEdit != nullptr) QWidget::setTabOrder(m_pAADeviceNameEdit, m_pAAlarmNumber);
    connect(m_pAAlarmNumber, SIGNAL(valueChanged(int)), this, SLOT(AlarmArrayAttrChangedSlot()));
  }
}

// With `bInitCfg` false only the attributes are refreshed in the existing rows and the answer is
// false. With it true the rows are rebuilt from the device. The answer is then false when the
// permission check refuses the page, and true otherwise, even if the configuration could not be
// loaded and the controls were left disabled.
bool CDeviceAlarmArrayCtrls::InitAlarmArrayCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  COnlineAlarmArrayDeviceObj* array = IsArray(pDevice) ? AsArray(pDevice) : nullptr;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    // `array` is null for any other kind of device, which UpdateAlarmArrayAttr accepts and
    // ignores. The controls are loaded afterwards because they show the copies that were just
    // refreshed.
    UpdateAlarmArrayAttr(array);
    InitAlarmArrayControls(m_pAlarmArrayLV != nullptr ? m_pAlarmArrayLV->currentItem() : nullptr);
    return false;
  }
  if (m_pAlarmArrayGB != nullptr) {
    m_pAlarmArrayGB->setEnabled(true);
    m_pAlarmArrayGB->show();
  }
  // The check gets one token for setting and one for reading the configuration. On refusal the
  // group and the list are hidden, the attributes too, and the permission notice takes their
  // place.
  if (!tab->SetPermGroupBox(m_pAlarmArrayCfgBox, pDevice,
                            DeviceToken("AlarmArray#AlarmArrayConfiguration#SetConfiguration"),
                            DeviceToken("AlarmArray#AlarmArrayConfiguration#GetConfiguration"))) {
    if (m_pAlarmArrayGB != nullptr) m_pAlarmArrayGB->hide();
    if (m_pAlarmArrayLV != nullptr) m_pAlarmArrayLV->hide();
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  if (m_pAlarmArrayLV != nullptr) m_pAlarmArrayLV->show();
  tab->InitAttributes(false, m_pAlarmArrayCfgBox != nullptr && m_pAlarmArrayCfgBox->isEnabled());
  // The old rows go before the load is tried, so a failed load leaves an empty list and not the
  // inputs of the device shown before.
  if (m_pAlarmArrayLV != nullptr) m_pAlarmArrayLV->clear();
  // The load is requested only if the configuration is not there yet. It runs before ListLock is
  // taken, so the list mutex is not held during it.
  if (array != nullptr && (array->IsDeviceCfgLoaded() || array->LoadAlarmArrayCfg(true))) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    {
      ListLock held(array);
      const QList<std::shared_ptr<COnlineAlarmDeviceObj>> inputs = array->GetAlarmInputs();
      if (m_pAlarmArrayLV != nullptr) {
        m_pAlarmArrayLV->setEnabled(true);
        // Building the rows moves the current row: nothing of it may reach the working copies.
        m_bInitAlarmArray = false;
        for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
          const std::shared_ptr<COnlineAlarmDeviceObj>& input = inputs.at(i);
          // Skipped inputs leave gaps in the positions. If the middle one of three inputs has
          // physical input -1, the rows carry positions 0 and 2, and RowOf(1) returns null.
          if (input == nullptr || input->GetAlarmPhysicalInput() == -1) continue;
          auto* copy = new COnlineAlarmDeviceObj(input.get());
          copy->SetAlarmPhysicalInput(input->GetAlarmPhysicalInput());
          new CAlarmArrayListViewItem(  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
              m_pAlarmArrayLV, Label(copy, i), copy, i);
        }
        m_bInitAlarmArray = true;
        // This is the first row in sort order, not necessarily input 0, and null if no row was
        // built. InitAlarmArrayControls then disables the group.
        QTreeWidgetItem* first = m_pAlarmArrayLV->topLevelItem(0);
        m_pAlarmArrayLV->setCurrentItem(first);
        // Called directly as well, because setCurrentItem emits no signal when the row is already
        // the current one.
        InitAlarmArrayControls(first);
      }
    }
    QApplication::restoreOverrideCursor();
  } else {
    if (m_pAlarmArrayGB != nullptr) m_pAlarmArrayGB->setEnabled(false);
    if (m_pAlarmArrayLV != nullptr) m_pAlarmArrayLV->setEnabled(false);
  }
  return true;
}

void CDeviceAlarmArrayCtrls::InitAlarmArrayAttributes(bool bHidden, bool bEnabled) {
  if (m_pAlarmArrayAttrBox == nullptr) return;
  m_pAlarmArrayAttrBox->setVisible(!bHidden);
  if (!bHidden) m_pAlarmArrayAttrBox->setEnabled(bEnabled);
}

// Finds a row by the input's index, whatever the sort order. Null is a normal answer, for an input
// that was given no row.
CAlarmArrayListViewItem* CDeviceAlarmArrayCtrls::RowOf(int position) const {
  if (m_pAlarmArrayLV == nullptr) return nullptr;
  for (int r = 0; r < m_pAlarmArrayLV->topLevelItemCount(); ++r) {
    auto* row = static_cast<CAlarmArrayListViewItem*>(m_pAlarmArrayLV->topLevelItem(r));
    if (row->Position() == position) return row;
  }
  return nullptr;
}

// Overwrites the working copies with the values the array's inputs hold, so edits to these values
// that were not saved are lost. The rows themselves stay, and with them the current row.
void CDeviceAlarmArrayCtrls::UpdateAlarmArrayAttr(COnlineDeviceObj* pDevice) {
  if (!IsArray(pDevice)) return;
  COnlineAlarmArrayDeviceObj* array = AsArray(pDevice);
  ListLock held(array);
  const QList<std::shared_ptr<COnlineAlarmDeviceObj>> inputs = array->GetAlarmInputs();
  for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
    // Looked up afresh for each input, since the setText at the end of the loop can re-sort the
    // list.
    CAlarmArrayListViewItem* row = RowOf(i);
    if (row == nullptr || inputs.at(i) == nullptr) continue;
    COnlineAlarmDeviceObj* copy = row->GetDevice();
    copy->SetDeviceName(inputs.at(i)->GetDeviceName());
    copy->SetDeviceLocation(inputs.at(i)->GetDeviceLocation());
    copy->CopyAlarmSettings(inputs.at(i).get());
    row->setText(0, Label(copy, i));
  }
}

void CDeviceAlarmArrayCtrls::InitAlarmArrayControls(QTreeWidgetItem* pItem) {
  // The setters below emit change signals, and until the flag is true again CurrentCopy returns
  // null to the edit slots. Without this, setting the comment would call AlarmArrayAttrChangedSlot
  // while m_CameraAssocList still belongs to the previous row, and that row's cameras would be
  // stored in this copy.
  m_bInitAlarmArray = false;
  auto* row = static_cast<CAlarmArrayListViewItem*>(pItem);
  COnlineAlarmDeviceObj* copy = row != nullptr ? row->GetDevice() : nullptr;
  if (copy == nullptr) {
    if (m_pAlarmArrayGB != nullptr) m_pAlarmArrayGB->setEnabled(false);
    // The flag has to be set on this early way out too, or later edits would be ignored.
    m_bInitAlarmArray = true;
    return;
  }
  if (m_pAlarmArrayGB != nullptr) m_pAlarmArrayGB->setEnabled(true);
  if (m_pAASeverityCombo != nullptr) m_pAASeverityCombo->setCurrentIndex(copy->GetAlarmSeverity());
  if (m_pAAlarmInputLabel != nullptr) {
    const int input = copy->GetAlarmPhysicalInput();
    m_pAAlarmInputLabel->setText(input < 0 ? m_pAdminDeviceTab->GetSoftwareAlarmTxt()
                                           : QString::number(input));
  }
  // The enable flag is inverted: 0 means enabled and 1 disabled. AlarmArrayCfgChangedSlot turns it
  // back in the same way.
  if (m_pAAlarmEnabledCB != nullptr) m_pAAlarmEnabledCB->setChecked(copy->GetAlarmEnableFlag() == 0);
  if (m_pAAPolarityCombo != nullptr) m_pAAPolarityCombo->setCurrentIndex(copy->GetAlarmPolarity());
  const unsigned int dwell = copy->GetAlarmDwellTime();
  // A dwell time of 0 is how "follow" is stored. It ticks the box and disables the spin box, whose
  // number then has no meaning for the input.
  if (m_pAAFollowCheck != nullptr) m_pAAFollowCheck->setChecked(dwell == 0);
  if (m_pAADwellTimeSpin != nullptr) {
    m_pAADwellTimeSpin->setValue(static_cast<int>(dwell));
    m_pAADwellTimeSpin->setEnabled(dwell != 0);
  }
  if (m_pAASupervisedAlarmChkBox != nullptr)
    m_pAASupervisedAlarmChkBox->setChecked(copy->GetAlarmSupervised() != 0);
  if (m_pAAlarmInfoTextEdit != nullptr) m_pAAlarmInfoTextEdit->setPlainText(copy->GetAlarmComment());
  if (m_pAAlarmNumber != nullptr) m_pAAlarmNumber->setValue(static_cast<int>(copy->GetAlarmNumber()));
  if (m_pAADeviceNameEdit != nullptr) m_pAADeviceNameEdit->setText(copy->GetDeviceName());
  m_AlarmArrayLocationsList = copy->GetDeviceLocation();
  m_CameraAssocList = copy->GetAlarmCameraAssoc();
  SetCameraLabels();
  // -1 marks an input that cannot be supervised. Hiding the check box is more than display:
  // AlarmArrayCfgChangedSlot reads it only while it is shown, so the -1 is not replaced by 0.
  const bool supervisable = copy->GetAlarmSupervised() != -1;
  for (QWidget* w : {static_cast<QWidget*>(m_pAASupervisedAlarmChkBox),
                     static_cast<QWidget*>(m_pAAPolarityText), static_cast<QWidget*>(m_pAAPolarityGB),
                     static_cast<QWidget*>(m_pAADwellTimeText), static_cast<QWidget*>(m_pAADwellTimeGB)})
    if (w != nullptr) w->setVisible(supervisable);
  m_bInitAlarmArray = true;
}

// Shows the first camera by name, or by its raw list entry if the data store does not know it. The
// second label only signals that there are more: with three cameras the first is named and the
// second label appears.
void CDeviceAlarmArrayCtrls::SetCameraLabels() {
  if (m_pCameraAssocTx == nullptr || m_pCamerasAssocTx == nullptr) return;
  if (m_CameraAssocList.isEmpty()) {
    m_pCameraAssocTx->setText(QString());
    m_pCamerasAssocTx->hide();
    return;
  }
  COnlineDeviceObj* camera = CDataStore::Instance()->GetOnlineDevice(m_CameraAssocList.first());
  m_pCameraAssocTx->setText(camera != nullptr ? camera->GetDeviceName() : m_CameraAssocList.first());
  m_pCamerasAssocTx->setVisible(m_CameraAssocList.size() > 1);
}

// Returns false in each case, so the list still handles the event itself after this code has seen
// it.
bool CDeviceAlarmArrayCtrls::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (m_pAlarmArrayLV == nullptr || pObject != m_pAlarmArrayLV) return false;
  if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Space) {
    InitAlarmArrayControls(m_pAlarmArrayLV->currentItem());
  } else if (pEvent->type() == QEvent::ContextMenu) {
    auto* menu = static_cast<QContextMenuEvent*>(pEvent);
    QPoint pos = menu->pos();
    // The event position counts from the top of the list widget, while itemAt expects viewport
    // coordinates, which start below the header. With a header 24 pixels high, a click at y = 30
    // looks up y = 6.
    if (!m_pAlarmArrayLV->isHeaderHidden()) pos.ry() -= m_pAlarmArrayLV->header()->height();
    AlarmArrayListViewRClicked(m_pAlarmArrayLV->itemAt(pos), menu->globalPos(), 0);
  }
  return false;
}

void CDeviceAlarmArrayCtrls::AlarmArrayListViewCurrentChgd(QTreeWidgetItem* pItem) {
  InitAlarmArrayControls(pItem);
}

// The common gate of the edit slots. It returns null while the controls are being filled, when no
// row is current, or when the tab's current device is not an alarm array, and the slots then do
// nothing.
COnlineAlarmDeviceObj* CDeviceAlarmArrayCtrls::CurrentCopy() const {
  if (!m_bInitAlarmArray || m_pAdminDeviceTab == nullptr || m_pAlarmArrayLV == nullptr) return nullptr;
  if (!IsArray(m_pAdminDeviceTab->CurrentDevice())) return nullptr;
  auto* row = static_cast<CAlarmArrayListViewItem*>(m_pAlarmArrayLV->currentItem());
  return row != nullptr ? row->GetDevice() : nullptr;
}

void CDeviceAlarmArrayCtrls::AlarmArraySeverityComboSlot(int index) {
  COnlineAlarmDeviceObj* copy = CurrentCopy();
  if (copy == nullptr || !Shown(m_pAASeverityCombo) || index == copy->GetAlarmSeverity()) return;
  // An input's severity is one of its attributes.
  copy->SetAlarmSeverity(index);
  m_pAdminDeviceTab->AttrChangedSlot();
}

void CDeviceAlarmArrayCtrls::AlarmArrayPolaritySlot(int index) {
  COnlineAlarmDeviceObj* copy = CurrentCopy();
  // Choosing the value that is already stored leaves the tab unmarked. Polarity counts as
  // configuration and so takes the other save path than severity.
  if (copy == nullptr || !Shown(m_pAAPolarityCombo) || index == copy->GetAlarmPolarity()) return;
  copy->SetAlarmPolarity(index);
  m_pAdminDeviceTab->CfgChangedSlot();
}

void CDeviceAlarmArrayCtrls::AlarmArrayFollowSlot(bool checked) {
  COnlineAlarmDeviceObj* copy = CurrentCopy();
  if (copy == nullptr || !Shown(m_pAADwellTimeSpin)) return;
  m_pAADwellTimeSpin->setEnabled(!checked);
  // Unticking takes over the number still standing in the spin box. With 10 in it, ticking stores
  // 0 and unticking stores 10 again.
  const auto spin = static_cast<unsigned int>(m_pAADwellTimeSpin->value());
  const unsigned int dwell = checked ? 0U : spin;
  if (copy->GetAlarmDwellTime() == dwell) return;
  copy->SetAlarmDwellTime(dwell);
  m_pAdminDeviceTab->CfgChangedSlot();
}

// One slot serves several controls, so each is compared with the copy and the tab is told once,
// and only if something differs.
void CDeviceAlarmArrayCtrls::AlarmArrayCfgChangedSlot() {
  COnlineAlarmDeviceObj* copy = CurrentCopy();
  if (copy == nullptr) return;
  bool changed = false;
  if (Shown(m_pAASupervisedAlarmChkBox)) {
    const int supervised = m_pAASupervisedAlarmChkBox->isChecked() ? 1 : 0;
    if (copy->GetAlarmSupervised() != supervised) {
      copy->SetAlarmSupervised(supervised);
      changed = true;
    }
  }
  // Usable and not just Shown: with "follow" ticked the spin box is disabled but may still show,
  // say, 5. Reading it on a click on the enable box would replace the stored 0 by 5 and end the
  // following.
  if (Usable(m_pAADwellTimeSpin)) {
    const auto dwell = static_cast<unsigned int>(m_pAADwellTimeSpin->value());
    if (copy->GetAlarmDwellTime() != dwell) {
      copy->SetAlarmDwellTime(dwell);
      changed = true;
    }
  }
  if (Shown(m_pAAlarmEnabledCB)) {
    const int enabled = m_pAAlarmEnabledCB->isChecked() ? 0 : 1;
    if (copy->GetAlarmEnableFlag() != enabled) {
      copy->SetAlarmEnableFlag(enabled);
      changed = true;
    }
  }
  if (changed) m_pAdminDeviceTab->CfgChangedSlot();
}

void CDeviceAlarmArrayCtrls::AlarmArrayAttrChangedSlot() {
  COnlineAlarmDeviceObj* copy = CurrentCopy();
  if (copy == nullptr) return;
  bool changed = false;
  if (m_pAADeviceNameEdit != nullptr && m_pAADeviceNameEdit->text() != copy->GetDeviceName()) {
    copy->SetDeviceName(m_pAADeviceNameEdit->text());
    changed = true;
  }
  if (m_pAAlarmInfoTextEdit != nullptr && m_pAAlarmInfoTextEdit->toPlainText() != copy->GetAlarmComment()) {
    copy->SetAlarmComment(m_pAAlarmInfoTextEdit->toPlainText());
    changed = true;
  }
  if (m_pAAlarmNumber != nullptr &&
      static_cast<unsigned int>(m_pAAlarmNumber->value()) != copy->GetAlarmNumber()) {
    copy->SetAlarmNumber(static_cast<unsigned int>(m_pAAlarmNumber->value()));
    changed = true;
  }
  // The camera list has no editing widget here; SetNewCameraAssoc puts it in the member and calls
  // this slot to have it stored.
  if (m_CameraAssocList != copy->GetAlarmCameraAssoc()) {
    copy->SetAlarmCameraAssoc(m_CameraAssocList);
    changed = true;
  }
  if (changed) m_pAdminDeviceTab->AttrChangedSlot();
}

void CDeviceAlarmArrayCtrls::SetNewCameraAssoc(QStringList list) {
  // The member must be set before the slot runs, because the slot finds the change by comparing it
  // with the copy.
  m_CameraAssocList = std::move(list);
  SetCameraLabels();
  AlarmArrayAttrChangedSlot();
}

// The row text follows when editing ends and not on each key, so the row does not move in the
// sorted list during typing. The name itself is already in the copy by then.
void CDeviceAlarmArrayCtrls::DeviceNameLostFocus() {
  if (m_pAlarmArrayLV == nullptr || m_pAADeviceNameEdit == nullptr) return;
  auto* row = static_cast<CAlarmArrayListViewItem*>(m_pAlarmArrayLV->currentItem());
  if (row != nullptr && row->text(0) != m_pAADeviceNameEdit->text())
    row->setText(0, Label(row->GetDevice(), row->Position()));
}

void CDeviceAlarmArrayCtrls::AlarmArrayListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt,
                                                        int /*column*/) {
  if (pItem == nullptr || m_pAlarmArrayLV == nullptr || m_pAdminDeviceTab == nullptr) return;
  COnlineDeviceObj* device = m_pAdminDeviceTab->CurrentDevice();
  if (device == nullptr) return;
  if (m_pAlarmArrayPopup == nullptr) {
    m_pAlarmArrayPopup = new ZtPopupMenu(  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
        m_pAlarmArrayLV, "AlarmArrayListViewCM");
    m_pAlarmArrayPopup->setObjectName(m_strAlarmArrayListViewCM);
  }
  m_pAlarmArrayPopup->clear();
  // The popup is reused. Without dropping the old connection, each opening would add another and
  // one choice would run the action several times.
  m_pAlarmArrayPopup->disconnect();
  m_pAlarmArrayPopup->insertItem(m_pAdminDeviceTab->GetCopyTxt(), kCopy);
  m_pAlarmArrayPopup->insertItem(m_pAdminDeviceTab->GetPasteTxt(), kPaste);
  m_pAlarmArrayPopup->insertSeparator();
  m_pAlarmArrayPopup->insertItem(m_pAdminDeviceTab->GetResetTxt(), kReset);
  connect(m_pAlarmArrayPopup, SIGNAL(activated(int)), this, SLOT(AlarmArrayListViewContextMenu(int)));
  CDataStore* store = CDataStore::Instance();
  m_pAlarmArrayPopup->setItemEnabled(kCopy, store->HasDeviceCopyPermission(device));
  // Pasting needs something copied earlier, a device that is online and the permission to change
  // its attributes.
  m_pAlarmArrayPopup->setItemEnabled(kPaste, m_pCopiedAlarmArrayObj != nullptr &&
                                                 device->GetDeviceState() == ONLINE &&
                                                 store->HasDeviceAttrPermission(device));
  m_pAlarmArrayPopup->setItemEnabled(kReset, true);
  m_pAlarmArrayPopup->popup(pt);
}

// The signal carries only the menu id, so the action applies to the row that is current in the
// list.
void CDeviceAlarmArrayCtrls::AlarmArrayListViewContextMenu(int nId) {
  if (m_pAlarmArrayLV == nullptr) return;
  QTreeWidgetItem* current = m_pAlarmArrayLV->currentItem();
  if (nId == kCopy) {
    auto* row = static_cast<CAlarmArrayListViewItem*>(current);
    if (row == nullptr || row->GetDevice() == nullptr) return;
    // A separate object and not a pointer to the row's copy, so it outlives a rebuild of the list
    // and can be pasted after another array was chosen.
    m_pCopiedAlarmArrayObj = std::make_unique<COnlineAlarmDeviceObj>(*row->GetDevice());
    m_strCopiedLabel = row->text(0);
  } else if (nId == kPaste) {
    PasteAlarmArrayObjSettings(current);
  } else if (nId == kReset) {
    RestoreAlarmArrayObjSettings(current);
  }
}

void CDeviceAlarmArrayCtrls::PasteAlarmArrayObjSettings(QTreeWidgetItem* pItem) {
  auto* row = static_cast<CAlarmArrayListViewItem*>(pItem);
  if (row == nullptr || row->GetDevice() == nullptr || m_pCopiedAlarmArrayObj == nullptr) return;
  const QString text = m_pAdminDeviceTab->GetPasteSettingNameTxt().arg(m_strCopiedLabel, row->text(0));
  if (ZtMessageBox::question(nullptr, QLatin1String(kCaption), text, kYes, kNo) != kYes) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  COnlineAlarmDeviceObj* copy = row->GetDevice();
  copy->SetDeviceName(m_pCopiedAlarmArrayObj->GetDeviceName());
  copy->SetDeviceLocation(m_pCopiedAlarmArrayObj->GetDeviceLocation());
  copy->CopyAlarmSettings(m_pCopiedAlarmArrayObj.get());
  InitAlarmArrayControls(row);
  row->setText(0, Label(copy, row->Position()));
  // Reloading the controls does not mark anything as changed, since the slots are shut off
  // meanwhile. A paste touches both attributes and configuration, so both marks are set by hand.
  m_pAdminDeviceTab->AttrChangedSlot();
  m_pAdminDeviceTab->CfgChangedSlot();
  QApplication::restoreOverrideCursor();
}

void CDeviceAlarmArrayCtrls::RestoreAlarmArrayObjSettings(QTreeWidgetItem* pItem) {
  auto* row = static_cast<CAlarmArrayListViewItem*>(pItem);
  if (row == nullptr || row->GetDevice() == nullptr || m_pAdminDeviceTab == nullptr) return;
  COnlineDeviceObj* device = m_pAdminDeviceTab->CurrentDevice();
  if (device == nullptr) return;
  const QString text = m_pAdminDeviceTab->GetRestoreDeviceTxt().arg(row->text(0));
  if (ZtMessageBox::question(nullptr, QLatin1String(kCaption), text, kYes, kNo) != kYes) return;
  COnlineAlarmDeviceObj* copy = row->GetDevice();
  // GetAlarmInput is asked with a number counted from 1, so the row at position 0 asks for input
  // 1. If it returns null, the copy keeps its values.
  const std::shared_ptr<COnlineAlarmDeviceObj> input =
      IsArray(device) ? AsArray(device)->GetAlarmInput(row->Position() + 1) : nullptr;
  if (input != nullptr) {
    copy->SetDeviceName(input->GetDeviceName());
    copy->SetDeviceLocation(input->GetDeviceLocation());
    // Taken before CopyAlarmSettings overwrites the list, as the notification needs the old
    // cameras as well as the new.
    const QStringList previous = copy->GetAlarmCameraAssoc();
    copy->CopyAlarmSettings(input.get());
    CDataStore::Instance()->NotifyCameraAssocChanged(device->GetDeviceUDN(), row->Position() + 1, previous,
                                                     input->GetAlarmCameraAssoc());
  }
  InitAlarmArrayControls(row);
  row->setText(0, CUtility::PrependZero(QString::number(row->Position() + 1)));
}

// Answers true when there is nothing to save here, such as for another kind of device. A failed
// attribute does not stop the configuration from being sent, but the answer is then false.
bool CDeviceAlarmArrayCtrls::SaveAlarmArrayDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  if (m_pAdminDeviceTab == nullptr || !IsArray(pDevice)) return true;
  COnlineAlarmArrayDeviceObj* array = AsArray(pDevice);
  const QString udn = array->GetDeviceUDN();
  bool result = true;
  // What to write, collected under the list mutex and written after it is released: the device
  // manager and the array answer over the network.
  struct Row {
    int position;
    std::shared_ptr<COnlineAlarmDeviceObj> input;
    CAlarmArrayListViewItem* item;
  };
  std::vector<Row> rows;
  QList<std::shared_ptr<COnlineAlarmDeviceObj>> inputs;
  {
    ListLock held(array);
    // Copying the list also copies the shared pointers, which keeps the inputs alive after the
    // mutex is released.
    inputs = array->GetAlarmInputs();
  }
  for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
    CAlarmArrayListViewItem* item = RowOf(i);
    if (item != nullptr && inputs.at(i) != nullptr) rows.push_back({i, inputs.at(i), item});
  }
  // Declared outside the try block so that the catch branch can still use it.
  std::vector<COnlineDeviceObj::AlarmInputConfig> before;
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    // IsEmpty() returns a number, and 0 means that the plug-in is there.
    if ((bSaveAlways || m_pAdminDeviceTab->AttributesChanged()) && Usable(m_pAlarmArrayAttrBox) &&
        plugin.IsEmpty() == 0) {
      IDMAbstract* dm = AsDeviceManager(&*plugin);
      bool failed = false;
      for (const Row& r : rows) {
        if (failed) break;
        COnlineAlarmDeviceObj* copy = r.item->GetDevice();
        COnlineAlarmDeviceObj* input = r.input.get();
        // The key is the base name with the input's position, such as "friendlyName_3" for
        // position 3. After the first failure further calls return false without asking the device
        // manager, so the user sees one message and not one per attribute.
        auto write = [&](const char* base, const QString& value) {
          if (failed) return false;
          if (dm->SetDeviceAttributeValue(
                  udn, QLatin1String(base) + QLatin1Char('_') + QString::number(r.position), value))
            return true;
          CMsgLogger::Instance()->DisplayMessage(
              Catalogue(MSG_ERROR_DEVICE_ATTRIBUTE_1, {array->GetDeviceName().toUtf8()}),
              QLatin1String(kCaption));
          failed = true;
          result = false;
          return false;
        };
        // Each value goes into the array's input only after its own write succeeded. If a later
        // one fails, the input still matches what the device manager accepted.
        if (write("friendlyName", copy->GetDeviceName())) {
          input->SetDeviceName(copy->GetDeviceName());
          r.item->setText(0, Label(input, r.position));
        }
        if (write("SYS_PERM_Location", dm->ConvertStringListToString(copy->GetDeviceLocation())))
          input->SetDeviceLocation(copy->GetDeviceLocation());
        if (write("Alarm_Comment", copy->GetAlarmComment())) input->SetAlarmComment(copy->GetAlarmComment());
        if (write("AlarmNumber", QString::number(copy->GetAlarmNumber())))
          input->SetAlarmNumber(copy->GetAlarmNumber());
        if (write("Alarm_Severity", QString::number(copy->GetAlarmSeverity())))
          input->SetAlarmSeverity(copy->GetAlarmSeverity());
        bool timesDiffer = false;
        if (write("PreAlarm", QString::number(copy->GetPreAlarmTime()))) {
          // Compared before the setter runs, or the two would be equal every time.
          timesDiffer = input->GetPreAlarmTime() != copy->GetPreAlarmTime();
          input->SetPreAlarmTime(copy->GetPreAlarmTime());
        }
        if (write("PostAlarm", QString::number(copy->GetPostAlarmTime()))) {
          timesDiffer = timesDiffer || input->GetPostAlarmTime() != copy->GetPostAlarmTime();
          input->SetPostAlarmTime(copy->GetPostAlarmTime());
        }
        // Comes last because its notification depends on whether the times differ. If only the
        // pre-alarm time went from 5 to 10, NotifyAlarmPrePostChanged follows; if the cameras
        // changed too, the association notice stands alone.
        if (write("cameraAssoc", dm->ConvertStringListToString(copy->GetAlarmCameraAssoc()))) {
          const QStringList previous = input->GetAlarmCameraAssoc();
          const bool camerasDiffer = previous != copy->GetAlarmCameraAssoc();
          CDataStore::Instance()->NotifyCameraAssocChanged(udn, r.position, previous,
                                                           copy->GetAlarmCameraAssoc());
          input->SetAlarmCameraAssoc(copy->GetAlarmCameraAssoc());
          if (timesDiffer && !camerasDiffer)
            CDataStore::Instance()->NotifyAlarmPrePostChanged(udn, r.position);
        }
      }
    }
    if (!(bSaveAlways || m_pAdminDeviceTab->ConfigurationChanged()) || !Usable(m_pAlarmArrayCfgBox))
      return result;
    // Entry k is input k of the array: an input without a row sends what its object holds.
    QList<int> polarity, enabled, supervised;
    QList<unsigned int> dwell;
    for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
      COnlineAlarmDeviceObj* input = inputs.at(i).get();
      if (input == nullptr) {
        // An empty entry and neutral values hold the place of a null input, so that later indices
        // do not shift. Restore skips the entry.
        before.push_back({});
        polarity << 0;
        enabled << 0;
        supervised << -1;
        dwell << 0;
        continue;
      }
      // Must be noted before the setters below change the input, so that whatever has been altered
      // can also be put back.
      before.push_back(input->GetAlarmInputConfig());
      CAlarmArrayListViewItem* item = RowOf(i);
      if (item != nullptr && item->GetDevice() != nullptr) {
        const COnlineAlarmDeviceObj* copy = item->GetDevice();
        input->SetAlarmEnableFlag(copy->GetAlarmEnableFlag());
        input->SetAlarmPolarity(copy->GetAlarmPolarity());
        input->SetAlarmDwellTime(copy->GetAlarmDwellTime());
        input->SetAlarmSupervised(copy->GetAlarmSupervised());
      }
      enabled << input->GetAlarmEnableFlag();
      polarity << input->GetAlarmPolarity();
      dwell << input->GetAlarmDwellTime();
      supervised << input->GetAlarmSupervised();
    }
    CAdminPluginAs<IGuiAlarmCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_ALARMCFG_AGENT);
    bool sent = true;
    if (agent.IsEmpty() != 0) {
      m_pAdminDeviceTab->LogMissingPlugin(STR_ALARMCFG_AGENT);
    } else {
      sent = agent->SendArrayConfiguration(array, polarity, enabled, supervised, dwell);
    }
    if (!sent) {
      // Only the array's inputs go back. The working copies keep what the user entered, so the
      // page still shows it.
      Restore(inputs, before);
      result = false;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // If the exception came while attributes were being written, `before` is still empty and
    // nothing is undone: attributes already accepted stay as they are.
    Restore(inputs, before);
    result = false;
  }
  return result;
}
