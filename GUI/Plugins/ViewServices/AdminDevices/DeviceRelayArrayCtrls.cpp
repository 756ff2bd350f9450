// DeviceRelayArrayCtrls.cpp: the relay array panel's page, its rows and their working copies, the
// row menu and the save of all outputs.
#include "AdminDevicesCommon.h"
#include "AdminNeighbours.h"
#include "DeviceRelayArrayCtrls.h"

#include "AdminDevicesTab.h"
#include "GuiRelayCfgAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiRelayCfgAgAdmin.h"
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
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <string>
#include <utility>
#include <vector>

// Runs the panel that edits the outputs of a relay array. Each row of the list holds a working
// copy cloned from one output; selecting a row loads its copy into the edit widgets, and the
// change slots write edits back to that copy. The array's own relay objects change when the save
// runs: names and locations go to the device manager one by one, and relay settings go to the
// configuration agent as one set of lists. InitRelayArrayPage has to bind the widgets before
// InitRelayArrayCtrls can fill them. The flag m_bInitRelayArray is shared by the loading code and
// the slots, so that filling the widgets does not count as an edit.
const QString CDeviceRelayArrayCtrls::m_strRelayArrayGB = QStringLiteral("relayArrayGB");
const QString CDeviceRelayArrayCtrls::m_strRelayArrayAttrBox = QStringLiteral("relayArrayAttributeBox");
const QString CDeviceRelayArrayCtrls::m_strRelayArrayCfgBox = QStringLiteral("raRelayCfgBox");
const QString CDeviceRelayArrayCtrls::m_strRelayArrayLV = QStringLiteral("relayArrayLV");
const QString CDeviceRelayArrayCtrls::m_strRADeviceNameEdit = QStringLiteral("raDeviceNameEdit");
const QString CDeviceRelayArrayCtrls::m_strRARelayOutputLabel = QStringLiteral("raOutputLabel");
const QString CDeviceRelayArrayCtrls::m_strRARelayMode = QStringLiteral("raRelayMode");
const QString CDeviceRelayArrayCtrls::m_strRARelayPeriod = QStringLiteral("raRelayPeriod");
const QString CDeviceRelayArrayCtrls::m_strRARelayCycles = QStringLiteral("raRelayCycle");
const QString CDeviceRelayArrayCtrls::m_strRARelayPulses = QStringLiteral("raRelayPulse");
const QString CDeviceRelayArrayCtrls::m_strRelayArrayListViewCM = QStringLiteral("RelayArrayListViewCM");

namespace {

constexpr const char* kArrayClass = "COnlineRelayArrayDeviceObj";
constexpr const char* kRelayClass = "COnlineRelayDeviceObj";
constexpr int kCopy = 0;
constexpr int kPaste = 1;
// Ids 0 and 1 are also the entries' places in the menu; the separator is inserted at index 2,
// which leaves 3 for the reset entry.
constexpr int kReset = 3;

// The cast is unchecked. Callers pass objects that Outputs has matched by class name, or clones of
// these.
COnlineRelayDeviceObj* AsRelay(COnlineDeviceObj* device) {
  return static_cast<COnlineRelayDeviceObj*>(device);
}

bool IsArray(const COnlineDeviceObj* device) {
  return device != nullptr && IsDeviceTypeOf(device, kArrayClass);
}

// The array's outputs that are relay objects, by position; an entry of another kind stays empty
// so that positions keep matching the registry's "_<i>" attributes.
std::vector<std::shared_ptr<COnlineDeviceObj>> Outputs(const COnlineDeviceObj* array) {
  // Holding shared pointers keeps the relays alive as long as the caller keeps the vector, which
  // matters where raw pointers to them are collected, as the save does.
  std::vector<std::shared_ptr<COnlineDeviceObj>> outputs;
  for (const std::shared_ptr<COnlineDeviceObj>& relay : array->GetRelayObjects())
    outputs.push_back(relay != nullptr && relay->GetClassName() == QLatin1String(kRelayClass) ? relay
                                                                                              : nullptr);
  return outputs;
}

// Builds an attribute name from the zero-based position: "friendlyName" at position 0 gives
// "friendlyName_0". The row labels count from 1 instead.
QString MemberKey(const char* name, int position) {
  return QLatin1String(name) + QLatin1Char('_') + QString::number(position);
}

// An output's location is kept on the array, as the registry keeps it; its relay object has none.
QStringList OutputLocation(const COnlineDeviceObj* array, int position) {
  QStringList levels;
  const QString text = array->GetAttribute(MemberKey("SYS_PERM_Location", position));
  // Splitting an empty string would yield one empty level, so an output without a location returns
  // early with no levels.
  if (text.isEmpty()) return levels;
  // The split comes before the unescaping, otherwise a slash inside a level would cut it in two.
  // "Floor 1/Lab&slash;Store" becomes "Floor 1" and "Lab/Store".
  for (QString level : text.split(QLatin1Char('/')))
    levels.append(level.replace(QLatin1String("&slash;"), QLatin1String("/")));
  return levels;
}

// A working copy's location sits in its own "SYS_PERM_Location", in the registry's text form.
QStringList CopyLocation(const COnlineDeviceObj* relay) { return CAdminDevicesTab::DeviceLocation(relay); }
// The reverse of the parsing in OutputLocation: slashes inside a level are escaped first, then the
// levels are joined, so "Floor 1" and "Lab/Store" become "Floor 1/Lab&slash;Store".
void SetCopyLocation(COnlineDeviceObj* relay, const QStringList& levels) {
  QStringList escaped;
  for (QString level : levels) escaped.append(level.replace(QLatin1String("/"), QLatin1String("&slash;")));
  relay->AddAttribute(QStringLiteral("SYS_PERM_Location"), escaped.join(QLatin1Char('/')));
}
void SetName(COnlineDeviceObj* relay, const QString& name) {
  relay->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
}

// Transfers the whole output configuration except the physical output number. Used in both
// directions: from output to working copy when loading, and from working copy to output when
// saving.
void CopySettings(COnlineRelayDeviceObj* to, const COnlineRelayDeviceObj* from) {
  COnlineDeviceObj::RelayOutputConfig config = from->GetRelayOutputConfig();
  // The physical output is the target's own wiring.
  config.output = to->GetRelayPhysicalOutput();
  to->SetRelayOutputConfig(config);
}

// Clones the output so that edits stay off the array until they are saved. The location has to be
// added from the array's attributes, because the output itself carries none.
COnlineRelayDeviceObj* WorkingCopy(const COnlineDeviceObj* array, const COnlineDeviceObj* output,
                                   int position) {
  auto* copy = AsRelay(output->Clone());
  SetCopyLocation(copy, OutputLocation(array, position));
  return copy;
}

QString MessageText(RK_UINT32 id, const QByteArray& arg) { return CatalogueText(id, {arg}); }

// isHidden tells whether the box itself was hidden, not whether it is on screen now, so a box on a
// page that is not in front still counts as usable. A disabled parent makes it unusable.
bool Usable(const QWidget* box) { return box != nullptr && box->isEnabled() && !box->isHidden(); }

}  // namespace

// Passing the list to the base constructor inserts the row at once and gives the list ownership of
// it. The position is the output's index in the array and stays fixed, while the row's index in
// the list depends on sorting.
CRelayArrayListViewItem::CRelayArrayListViewItem(QTreeWidget* list, const QString& label,
                                                 COnlineRelayDeviceObj* relay, int position)
    : QTreeWidgetItem(list, QStringList(label)), m_pRelay(relay), m_position(position) {}

CRelayArrayListViewItem::~CRelayArrayListViewItem() = default;

CDeviceRelayArrayCtrls::CDeviceRelayArrayCtrls() { InitRelayArrayPtrs(); }

CDeviceRelayArrayCtrls::~CDeviceRelayArrayCtrls() = default;

// An unnamed output is labelled by its number counted from 1: position 4 is labelled from "5",
// after PrependZero.
QString CDeviceRelayArrayCtrls::RowLabel(const QString& name, int position) {
  return name.isEmpty() ? CUtility::PrependZero(QString::number(position + 1)) : name;
}

// The code below tests a widget pointer before dereferencing it, so null here stands for a widget
// that has not been bound yet.
void CDeviceRelayArrayCtrls::InitRelayArrayPtrs() {
  m_pRelayArrayPopup = nullptr;
  m_pRelayArrayGB = nullptr;
  m_pRelayArrayAttrBox = nullptr;
  m_pRelayArrayCfgBox = nullptr;
  m_pRelayArrayLV = nullptr;
  m_pRADeviceNameEdit = nullptr;
  m_pRARelayOutputLabel = nullptr;
  m_pRARelayCycles = nullptr;
  m_pRARelayPeriod = nullptr;
  m_pRARelayPulses = nullptr;
  m_pRARelayMode = nullptr;
}

// Binds the widgets to the members and wires their signals. Signals that also fire when code sets
// a value, such as textChanged and valueChanged, rely on m_bInitRelayArray to tell loading from
// editing.
void CDeviceRelayArrayCtrls::InitRelayArrayPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  Bind(m_pRelayArrayGB, m_strRelayArrayGB);
  Bind(m_pRelayArrayAttrBox, m_strRelayArrayAttrBox);
  Bind(m_pRelayArrayCfgBox, m_strRelayArrayCfgBox);
  if (BindFirst(m_pRelayArrayLV, m_strRelayArrayLV)) {
    m_pRelayArrayLV->installEventFilter(this);
    // Context-menu events of a list arrive at its viewport.
    m_pRelayArrayLV->viewport()->installEventFilter(this);
    // With sorting on, a row's index says nothing about its output. Code that needs the output
    // must ask the row for its Position.
    m_pRelayArrayLV->setSortingEnabled(true);
    m_pRelayArrayLV->sortByColumn(0, Qt::AscendingOrder);
    connect(m_pRelayArrayLV, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(RelayArrayListViewCurrentChgd(QTreeWidgetItem*)));
    // Clicking the row that is already current does not emit currentItemChanged, so the click is
    // connected too and reloads the widgets from the copy.
    connect(m_pRelayArrayLV, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(RelayArrayListViewCurrentChgd(QTreeWidgetItem*)));
  }
  if (BindFirst(m_pRADeviceNameEdit, m_strRADeviceNameEdit))
    connect(m_pRADeviceNameEdit, SIGNAL(textChanged(const QString&)), this,
            SLOT(RelayArrayAttrChangedSlot()));
  Bind(m_pRARelayOutputLabel, m_strRARelayOutputLabel);
  if (BindFirst(m_pRARelayMode, m_strRARelayMode))
    connect(m_pRARelayMode, SIGNAL(activated(int)), this, SLOT(RelayArrayCfgChangedSlot()));
  // The addresses of the members are listed, not their values, because the loop fills the members
  // in.
  const std::pair<QSpinBox**, const QString*> boxes[] = {{&m_pRARelayPeriod, &m_strRARelayPeriod},
                                                         {&m_pRARelayCycles, &m_strRARelayCycles},
                                                         {&m_pRARelayPulses, &m_strRARelayPulses}};
  // Chains the keyboard order from mode to period, cycles and pulses. If one of them is null, the
  // link to the next box is left out.
  QWidget* previous = m_pRARelayMode;
  for (const auto& [box, name] : boxes) {
    if (BindFirst(*box, *name)) {
      (*box)->installEventFilter(this);
      connect(*box, SIGNAL(valueChanged(int)), this, SLOT(RelayArrayCfgChangedSlot()));
      if (previous != nullptr) QWidget::setTabOrder(previous, *box);
    }
    previous = *box;
  }
}

// Fills the panel for a device. Without bInitCfg the existing rows are refreshed in place and the
// result is false; otherwise permission is checked first and the list is then rebuilt. The result
// is true whenever the configuration box is shown, even if the outputs could not be loaded and the
// controls are disabled.
bool CDeviceRelayArrayCtrls::InitRelayArrayCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    UpdateRelayArrayAttr(pCurDevice);
    // The refresh changes the working copies only, so the current row has to be loaded again for
    // the widgets to show the new values.
    if (m_pRelayArrayLV != nullptr) InitRelayArrayControls(m_pRelayArrayLV->currentItem());
    return false;
  }
  if (m_pRelayArrayGB != nullptr) {
    m_pRelayArrayGB->setEnabled(true);
    m_pRelayArrayGB->show();
  }
  if (!tab->SetPermGroupBox(m_pRelayArrayCfgBox, pCurDevice,
                            DeviceToken("RelayArray#RelayArrayConfiguration#SetConfiguration"),
                            DeviceToken("RelayArray#RelayArrayConfiguration#GetConfiguration"))) {
    // Without the permission the relay widgets are hidden and the tab shows its notice instead.
    if (m_pRelayArrayGB != nullptr) m_pRelayArrayGB->hide();
    if (m_pRelayArrayLV != nullptr) m_pRelayArrayLV->hide();
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  if (m_pRelayArrayLV != nullptr) m_pRelayArrayLV->show();
  tab->InitAttributes(false, m_pRelayArrayCfgBox != nullptr && m_pRelayArrayCfgBox->isEnabled());
  // LoadRelays runs only if the members are not loaded yet; when it fails, the panel is shown
  // empty and disabled.
  if (IsArray(pCurDevice) && (pCurDevice->GetMembersLoaded() || pCurDevice->LoadRelays())) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const std::vector<std::shared_ptr<COnlineDeviceObj>> outputs = Outputs(pCurDevice);
    if (m_pRelayArrayLV != nullptr) {
      m_bInitRelayArray = false;
      m_pRelayArrayLV->clear();
      // Remembers which array the rows belong to. The save compares this with its own device
      // before it takes values from the rows.
      m_strRowsUdn = pCurDevice->GetDeviceUDN();
      m_pRelayArrayLV->setEnabled(true);
      for (int i = 0; i < static_cast<int>(outputs.size()); ++i) {
        // The loop index still advances past an entry that is not a relay, so the rows after it
        // keep their true positions.
        if (outputs[i] == nullptr) continue;
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the list owns its rows
        new CRelayArrayListViewItem(m_pRelayArrayLV, RowLabel(outputs[i]->GetDeviceName(), i),
                                    WorkingCopy(pCurDevice, outputs[i].get(), i), i);
      }
      // The first row in sort order, which need not be output 0. In an empty list this is null.
      m_pRelayArrayLV->setCurrentItem(m_pRelayArrayLV->topLevelItem(0));
      // Loads the widgets directly, whether or not the selection emitted a change. For an empty
      // list the null item disables the group.
      InitRelayArrayControls(m_pRelayArrayLV->topLevelItem(0));
    }
    QApplication::restoreOverrideCursor();
  } else {
    if (m_pRelayArrayLV != nullptr) {
      m_pRelayArrayLV->clear();
      m_pRelayArrayLV->setEnabled(false);
    }
    if (m_pRelayArrayGB != nullptr) m_pRelayArrayGB->setEnabled(false);
  }
  return true;
}

void CDeviceRelayArrayCtrls::InitRelayArrayAttributes(bool bHidden, bool bAttrEnabled) {
  if (m_pRelayArrayAttrBox == nullptr) return;
  if (bHidden) {
    m_pRelayArrayAttrBox->hide();
    return;
  }
  m_pRelayArrayAttrBox->show();
  m_pRelayArrayAttrBox->setEnabled(bAttrEnabled);
}

void CDeviceRelayArrayCtrls::SetLocationText(const QStringList& location) {
  m_RelayArrayLocationsList = location;
}

// Shows the working copy of a row in the widgets. A null item, or one without a relay, disables
// the group and leaves the old values standing.
void CDeviceRelayArrayCtrls::InitRelayArrayControls(QTreeWidgetItem* pItem) {
  // setValue and setText emit the change signals. If the slots ran now, setting the period would
  // make them read the cycles box, which still shows the previous row, and store that value in the
  // newly selected copy.
  m_bInitRelayArray = false;
  auto* row = dynamic_cast<CRelayArrayListViewItem*>(pItem);
  COnlineRelayDeviceObj* relay = row != nullptr ? row->GetDevice() : nullptr;
  if (relay == nullptr) {
    if (m_pRelayArrayGB != nullptr) m_pRelayArrayGB->setEnabled(false);
    // Restored on this path as well, or later edits would be ignored. With no valid current row,
    // EditedRow still returns null.
    m_bInitRelayArray = true;
    return;
  }
  if (m_pRelayArrayGB != nullptr) m_pRelayArrayGB->setEnabled(true);
  if (m_pRARelayOutputLabel != nullptr) {
    const int output = relay->GetRelayPhysicalOutput();
    // A negative output number means a relay without a physical output, shown by the tab's text
    // for software relays: -1 gives that text, 3 gives "3".
    m_pRARelayOutputLabel->setText(output < 0 && m_pAdminDeviceTab != nullptr
                                       ? m_pAdminDeviceTab->GetSoftwareRelayTxt()
                                       : QString::number(output));
  }
  if (m_pRARelayPeriod != nullptr) m_pRARelayPeriod->setValue(static_cast<int>(relay->GetRelayPeriod()));
  if (m_pRARelayCycles != nullptr) m_pRARelayCycles->setValue(static_cast<int>(relay->GetRelayCycles()));
  if (m_pRARelayPulses != nullptr) m_pRARelayPulses->setValue(static_cast<int>(relay->GetRelayPulses()));
  // The mode value is used directly as the combo box index, and RelayArrayCfgChangedSlot stores
  // the index back as the mode, so the order of the box's entries must match the mode values.
  if (m_pRARelayMode != nullptr) m_pRARelayMode->setCurrentIndex(static_cast<int>(relay->GetRelayMode()));
  if (m_pRADeviceNameEdit != nullptr) m_pRADeviceNameEdit->setText(relay->GetDeviceName());
  SetLocationText(CopyLocation(relay));
  m_bInitRelayArray = true;
}

// Reloads the working copies from the array's outputs without rebuilding the rows. Edits in the
// rows that were not applied are overwritten.
void CDeviceRelayArrayCtrls::UpdateRelayArrayAttr(COnlineDeviceObj* pRelayArrayObj) {
  if (!IsArray(pRelayArrayObj) || m_pRelayArrayLV == nullptr) return;
  const std::vector<std::shared_ptr<COnlineDeviceObj>> outputs = Outputs(pRelayArrayObj);
  for (int i = 0; i < m_pRelayArrayLV->topLevelItemCount(); ++i) {
    auto* row = dynamic_cast<CRelayArrayListViewItem*>(m_pRelayArrayLV->topLevelItem(i));
    if (row == nullptr || row->GetDevice() == nullptr) continue;
    const int position = row->Position();
    // The array may have fewer outputs now than when the rows were built, or another kind of entry
    // at this position; such a row keeps its values.
    if (position >= static_cast<int>(outputs.size()) || outputs[static_cast<size_t>(position)] == nullptr)
      continue;
    auto* output = AsRelay(outputs[static_cast<size_t>(position)].get());
    SetName(row->GetDevice(), output->GetDeviceName());
    SetCopyLocation(row->GetDevice(), OutputLocation(pRelayArrayObj, position));
    CopySettings(row->GetDevice(), output);
    row->setText(0, RowLabel(output->GetDeviceName(), position));
  }
}

bool CDeviceRelayArrayCtrls::eventFilter(QObject* watched, QEvent* event) {
  // The list's destruction sends its filters events too, when it is a list no more: only key
  // presses and context menus, which never come then, go on to ask the list for its viewport.
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ContextMenu) return false;
  // The filter also sits on the spin boxes; their events end here and go on unchanged.
  if (m_pRelayArrayLV == nullptr || (watched != m_pRelayArrayLV && watched != m_pRelayArrayLV->viewport()))
    return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    // Space reloads the current row's copy into the widgets, as a click on that row does.
    InitRelayArrayControls(m_pRelayArrayLV->currentItem());
  } else if (event->type() == QEvent::ContextMenu) {
    auto* menu = static_cast<QContextMenuEvent*>(event);
    // The event's position is relative to the widget that received it, while itemAt expects
    // viewport coordinates. For an event from the viewport itself the mapping changes nothing.
    const QPoint at = m_pRelayArrayLV->viewport()->mapFrom(static_cast<QWidget*>(watched), menu->pos());
    RelayArrayListViewRClicked(m_pRelayArrayLV->itemAt(at), menu->globalPos(), 0);
  }
  return false;
}

CRelayArrayListViewItem* CDeviceRelayArrayCtrls::CurrentRow() const {
  if (m_pRelayArrayLV == nullptr) return nullptr;
  return dynamic_cast<CRelayArrayListViewItem*>(m_pRelayArrayLV->currentItem());
}

// The row that an edit belongs to, or null if the edit must be ignored: while the widgets are
// being loaded, when the tab's current device is not a relay array, or when no row with a relay is
// current. The change slots call this first.
CRelayArrayListViewItem* CDeviceRelayArrayCtrls::EditedRow() const {
  if (!m_bInitRelayArray || m_pAdminDeviceTab == nullptr || !IsArray(m_pAdminDeviceTab->CurrentDevice()))
    return nullptr;
  CRelayArrayListViewItem* row = CurrentRow();
  return row != nullptr && row->GetDevice() != nullptr ? row : nullptr;
}

// Compares addresses and does not read through the pointer, so it can be asked about a row that
// may have been deleted in the meantime.
bool CDeviceRelayArrayCtrls::IsRow(const CRelayArrayListViewItem* row) const {
  if (m_pRelayArrayLV == nullptr || row == nullptr) return false;
  for (int i = 0; i < m_pRelayArrayLV->topLevelItemCount(); ++i)
    if (m_pRelayArrayLV->topLevelItem(i) == row) return true;
  return false;
}

void CDeviceRelayArrayCtrls::RelayArrayListViewCurrentChgd(QTreeWidgetItem* pItem) {
  InitRelayArrayControls(pItem);
}

// One slot serves the mode and all three spin boxes. It compares each widget with the working copy
// to find what changed, so a signal that brings no new value marks nothing.
void CDeviceRelayArrayCtrls::RelayArrayCfgChangedSlot() {
  CRelayArrayListViewItem* row = EditedRow();
  if (row == nullptr) return;
  COnlineRelayDeviceObj* relay = row->GetDevice();
  // The index is -1 when the combo box has no selection, which would turn into a huge unsigned
  // mode.
  if (m_pRARelayMode != nullptr && m_pRARelayMode->currentIndex() >= 0 &&
      static_cast<unsigned int>(m_pRARelayMode->currentIndex()) != relay->GetRelayMode()) {
    relay->SetRelayMode(static_cast<unsigned int>(m_pRARelayMode->currentIndex()));
    m_pAdminDeviceTab->CfgChangedSlot();
  }
  // Each box that differs from the copy's value is taken, and marks a change.
  const auto take = [this](QSpinBox* box, unsigned int held, const auto& set) {
    if (box == nullptr || static_cast<unsigned int>(box->value()) == held) return;
    set(static_cast<unsigned int>(box->value()));
    m_pAdminDeviceTab->CfgChangedSlot();
  };
  take(m_pRARelayPeriod, relay->GetRelayPeriod(), [relay](unsigned int v) { relay->SetRelayPeriod(v); });
  take(m_pRARelayCycles, relay->GetRelayCycles(), [relay](unsigned int v) { relay->SetRelayCycles(v); });
  take(m_pRARelayPulses, relay->GetRelayPulses(), [relay](unsigned int v) { relay->SetRelayPulses(v); });
}

// Stores the typed name in the working copy. The row's label keeps the old name until the save has
// been accepted.
void CDeviceRelayArrayCtrls::RelayArrayAttrChangedSlot() {
  CRelayArrayListViewItem* row = EditedRow();
  if (row == nullptr || m_pRADeviceNameEdit == nullptr) return;
  if (m_pRADeviceNameEdit->text() == row->GetDevice()->GetDeviceName()) return;
  SetName(row->GetDevice(), m_pRADeviceNameEdit->text());
  m_pAdminDeviceTab->AttrChangedSlot();
}

// Builds and opens the row menu. A click outside the rows gives a null item and opens nothing.
void CDeviceRelayArrayCtrls::RelayArrayListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pos,
                                                        int /*column*/) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (pItem == nullptr || tab == nullptr || tab->CurrentDevice() == nullptr || m_pRelayArrayLV == nullptr)
    return;
  COnlineDeviceObj* device = tab->CurrentDevice();
  // Created once and kept; its entries are rebuilt at each opening, so their texts and enabled
  // states follow the current device.
  if (m_pRelayArrayPopup == nullptr) {
    m_pRelayArrayPopup = new ZtPopupMenu(  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
        m_pRelayArrayLV, "RelayArrayListViewCM");
    m_pRelayArrayPopup->setObjectName(m_strRelayArrayListViewCM);
  }
  m_pRelayArrayPopup->clear();
  // Drops the connection made at the previous opening. Otherwise connections would pile up, and
  // the third opening would run the chosen action three times.
  m_pRelayArrayPopup->disconnect();
  m_pRelayArrayPopup->insertItem(tab->GetCopyTxt(), kCopy);
  m_pRelayArrayPopup->insertItem(tab->GetPasteTxt(), kPaste);
  m_pRelayArrayPopup->insertSeparator(2);
  m_pRelayArrayPopup->insertItem(tab->GetResetTxt(), kReset);
  connect(m_pRelayArrayPopup, SIGNAL(activated(int)), this, SLOT(RelayArrayListViewContextMenu(int)));
  CDataStore* store = CDataStore::Instance();
  m_pRelayArrayPopup->setItemEnabled(kCopy, store->HasDeviceCopyPermission(device));
  // Pasting needs an earlier copy, an online device and the right to change its attributes.
  m_pRelayArrayPopup->setItemEnabled(kPaste, m_pCopiedRelayArrayObj != nullptr &&
                                                 device->GetDeviceState() == ONLINE &&
                                                 store->HasDeviceAttrPermission(device));
  m_pRelayArrayPopup->setItemEnabled(kReset, true);
  m_pRelayArrayPopup->popup(pos);
}

// Runs the chosen entry on the list's current row, looked up now, since the menu passes on only
// the id.
void CDeviceRelayArrayCtrls::RelayArrayListViewContextMenu(int id) {
  CRelayArrayListViewItem* row = CurrentRow();
  switch (id) {
    case kCopy:
      if (row != nullptr && row->GetDevice() != nullptr) {
        // Another clone, so later edits to the row do not reach the copied settings. It is taken
        // from the working copy and includes edits not yet applied. The label is kept for the
        // question asked when pasting.
        m_pCopiedRelayArrayObj.reset(AsRelay(row->GetDevice()->Clone()));
        m_strCopiedLabel = row->text(0);
      }
      break;
    case kPaste:
      PasteRelayArrayObjSettings(row);
      break;
    case kReset:
      RestoreRelayArrayObjSettings(row);
      break;
    default:
      break;
  }
}

void CDeviceRelayArrayCtrls::PasteRelayArrayObjSettings(QTreeWidgetItem* pItem) {
  auto* row = dynamic_cast<CRelayArrayListViewItem*>(pItem);
  if (row == nullptr || row->GetDevice() == nullptr || m_pCopiedRelayArrayObj == nullptr ||
      m_pAdminDeviceTab == nullptr)
    return;
  // The two-argument form of arg fills both places in one pass, so a "%2" inside a label is not
  // taken for a placeholder.
  const QString question = m_pAdminDeviceTab->GetPasteSettingNameTxt().arg(m_strCopiedLabel, row->text(0));
  if (ZtMessageBox::question(nullptr, QLatin1String(kCaption), question, kYes, kNo) != kYes) return;
  // The question ran events: the rows may have been rebuilt meanwhile.
  if (!IsRow(row) || m_pCopiedRelayArrayObj == nullptr) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  COnlineRelayDeviceObj* relay = row->GetDevice();
  SetName(relay, m_pCopiedRelayArrayObj->GetDeviceName());
  SetCopyLocation(relay, CopyLocation(m_pCopiedRelayArrayObj.get()));
  CopySettings(relay, m_pCopiedRelayArrayObj.get());
  // Shows the pasted values in the widgets. Their change slots are muted during this, which is why
  // both kinds of change are reported by hand below.
  InitRelayArrayControls(row);
  row->setText(0, RowLabel(relay->GetDeviceName(), row->Position()));
  m_pAdminDeviceTab->AttrChangedSlot();
  m_pAdminDeviceTab->CfgChangedSlot();
  QApplication::restoreOverrideCursor();
}

// Brings a row's working copy back to what the array's own output holds, after asking the user.
// Nothing is sent to the device.
void CDeviceRelayArrayCtrls::RestoreRelayArrayObjSettings(QTreeWidgetItem* pItem) {
  auto* row = dynamic_cast<CRelayArrayListViewItem*>(pItem);
  if (row == nullptr || row->GetDevice() == nullptr || m_pAdminDeviceTab == nullptr ||
      m_pAdminDeviceTab->CurrentDevice() == nullptr)
    return;
  const QString question = m_pAdminDeviceTab->GetRestoreDeviceTxt().arg(row->text(0));
  if (ZtMessageBox::question(nullptr, QLatin1String(kCaption), question, kYes, kNo) != kYes) return;
  // Read again after the question, because the current device may have changed while it was open.
  COnlineDeviceObj* array = m_pAdminDeviceTab->CurrentDevice();
  if (!IsRow(row) || !IsArray(array)) return;
  const std::vector<std::shared_ptr<COnlineDeviceObj>> outputs = Outputs(array);
  const auto position = static_cast<size_t>(row->Position());
  if (position < outputs.size() && outputs[position] != nullptr) {
    auto* output = AsRelay(outputs[position].get());
    SetName(row->GetDevice(), output->GetDeviceName());
    SetCopyLocation(row->GetDevice(), OutputLocation(array, row->Position()));
    CopySettings(row->GetDevice(), output);
  }
  InitRelayArrayControls(row);
  row->setText(0, RowLabel(QString(), row->Position()));
}

// Writes the rows to the array in two independent parts: names and locations, then relay settings.
// Each runs if its changes are marked, or bSaveAlways is set, and its box is usable. Returns true
// when there is nothing to save, and false if any step was refused or failed.
bool CDeviceRelayArrayCtrls::SaveRelayArrayDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr || !IsArray(pDevice) || m_pRelayArrayLV == nullptr) return true;
  bool result = true;
  const std::vector<std::shared_ptr<COnlineDeviceObj>> outputs = Outputs(pDevice);
  // The rows by the position of their output. They are the shown array's: a save for another
  // array (a paste's) takes that array's own values.
  std::vector<CRelayArrayListViewItem*> rows(outputs.size(), nullptr);
  // With a count of 0 all entries stay null, so the first part then sends nothing and the second
  // sends the outputs' own settings.
  const int rowCount = pDevice->GetDeviceUDN() == m_strRowsUdn ? m_pRelayArrayLV->topLevelItemCount() : 0;
  for (int i = 0; i < rowCount; ++i) {
    auto* row = dynamic_cast<CRelayArrayListViewItem*>(m_pRelayArrayLV->topLevelItem(i));
    // Rows are sorted into place by position before any label is rewritten, because changing a
    // label can move its row in the sorted list. If two rows share a position, the first one found
    // is kept.
    if (row != nullptr && row->GetDevice() != nullptr && row->Position() < static_cast<int>(rows.size()) &&
        rows[static_cast<size_t>(row->Position())] == nullptr)
      rows[static_cast<size_t>(row->Position())] = row;
  }
  const QString udn = pDevice->GetDeviceUDN();
  try {
    if ((bSaveAlways || tab->AttributesChanged()) && Usable(m_pRelayArrayAttrBox)) {
      CZtAutoRef<IZtPlugin> dm(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
      if (dm.IsEmpty() == 0) {
        IDMAbstract* manager = AsDeviceManager(&*dm);
        // A refused value is reported and fails the whole save, but the loop carries on with the
        // remaining values.
        const auto refused = [&] {
          CMsgLogger::Instance()->DisplayMessage(
              MessageText(MSG_ERROR_DEVICE_ATTRIBUTE_1, pDevice->GetDeviceName().toUtf8()),
              QLatin1String(kCaption));
          result = false;
        };
        for (size_t i = 0; i < outputs.size(); ++i) {
          CRelayArrayListViewItem* row = rows[i];
          if (row == nullptr || outputs[i] == nullptr) continue;
          const int position = static_cast<int>(i);
          COnlineRelayDeviceObj* copy = row->GetDevice();
          const QString name = copy->GetDeviceName();
          // The new name is stored locally only after the manager accepted it: on the relay
          // object, on the array as "friendlyName_<position>" and in the row's label. After a
          // refusal all three keep the old name.
          if (manager->SetDeviceAttributeValue(udn, MemberKey("friendlyName", position), name)) {
            SetName(outputs[i].get(), name);
            pDevice->AddAttribute(MemberKey("friendlyName", position), name);
            row->setText(0, RowLabel(name, position));
          } else {
            refused();
          }
          // The location is converted to text by the manager and then kept on the array alone,
          // which is where OutputLocation reads it.
          const QString location = manager->ConvertStringListToString(CopyLocation(copy));
          if (manager->SetDeviceAttributeValue(udn, MemberKey("SYS_PERM_Location", position), location))
            pDevice->AddAttribute(MemberKey("SYS_PERM_Location", position), location);
          else
            refused();
        }
      } else {
        tab->LogMissingPlugin("DMAbstract");
        result = false;
      }
    }
    if ((bSaveAlways || tab->ConfigurationChanged()) && Usable(m_pRelayArrayCfgBox)) {
      std::vector<std::pair<COnlineRelayDeviceObj*, COnlineDeviceObj::RelayOutputConfig>> before;
      QList<unsigned int> periods, cycles, pulses, modes;
      for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i] == nullptr) continue;
        auto* output = AsRelay(outputs[i].get());
        // Recorded before the row's values are copied in, so that a failed send can be undone. The
        // raw pointers stay valid because outputs holds the relays until the method ends.
        before.emplace_back(output, output->GetRelayOutputConfig());
        // An output without a row sends what it holds, so that entry k stays output k.
        if (rows[i] != nullptr) CopySettings(output, rows[i]->GetDevice());
        // The four lists run in parallel: with periods 10 and 20 in the first two outputs, periods
        // starts 10, 20, and the other lists have their values at the same indexes.
        periods.append(output->GetRelayPeriod());
        cycles.append(output->GetRelayCycles());
        pulses.append(output->GetRelayPulses());
        modes.append(output->GetRelayMode());
      }
      // Stays false if the agent is missing, refuses or throws, so all three cases lead to the
      // same rollback.
      bool sent = false;
      try {
        CAdminPluginAs<IGuiRelayCfgAgAdmin> agent;
        agent = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
        if (agent.IsEmpty() != 0)
          tab->LogMissingPlugin(STR_RELAYCFG_AGENT);
        else
          sent = agent->SendArrayConfiguration(pDevice, periods, cycles, pulses, modes);
      } catch (const CRkException& e) {
        // Caught here and not by the outer handler, because that one would skip the rollback and
        // leave the unsent settings in the outputs.
        CMsgLogger::Instance()->LogException(e, 1);
      }
      if (!sent) {
        // What the array did not take must not read as its settings.
        for (const auto& [output, config] : before) output->SetRelayOutputConfig(config);
        result = false;
      }
    }
  } catch (const CRkException& e) {
    // An exception from the names and locations part ends up here, so the relay settings are not
    // sent in that call. Values accepted before it stay stored.
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  }
  return result;
}
