// LMXAdminMonitorTab.cpp: the spot-monitor page: the sequence list, the cameras that may join it,
// the dwell times and the interleave switch.
#include "LMXAdminMonitorTab.h"

#include "AdminCommon.h"
#include "AdminRights.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

using LMXADMINMONITOR::SequenceListItem;

namespace {
// Edits the spot-monitor sequence on copies: LoadPage fills both lists from m_Model with rows that
// own their camera records, the buttons and spin boxes change those records, and Save gathers them
// back into the model. A record's zero-based ordinal is both its place in the sequence and the
// sort key, so adding, removing and moving rows must keep the ordinals gapless. The default dwell
// time lives in m_Model, and m_oldDwellTime remembers its previous value so that rows still on the
// default can follow a change. InitializeControls has to run before LoadPage does anything, and
// Save returns at once while m_Dirty is false.
const char* const kFormName = "LMXAdminMonitorTab";
const char* const kTabName = "DUIAdminMonitorDlg";
}  // namespace

namespace LMXADMINMONITOR {
SequenceListItem::SequenceListItem(QTreeWidget* list) : QTreeWidgetItem(list) {}

// The row owns `camera` from here on, so it must come from new and belong to no other row.
SequenceListItem::SequenceListItem(QTreeWidget* list, SpotMonitorCamera* camera) : QTreeWidgetItem(list) {
  setCamera(camera);
}

// Deleting a row, or clearing its list, frees the camera record too; pointers taken from camera()
// end with the row.
SequenceListItem::~SequenceListItem() { delete m_Camera; }

void SequenceListItem::setCamera(SpotMonitorCamera* camera) {
  // Setting the same record again must not free it, hence the comparison.
  if (camera != m_Camera) delete m_Camera;
  m_Camera = camera;
  // A read-only camera's row is disabled, so the user cannot select it and the buttons cannot act
  // on it. A null camera leaves the row's state as it was.
  if (camera != nullptr) setDisabled(camera->readonly);
}

// Compares ordinals as numbers, whatever the sort column: by text, row "10" would come before row
// "2". Rows without a camera fall back on Qt's own comparison.
bool SequenceListItem::operator<(const QTreeWidgetItem& other) const {
  const auto* row = dynamic_cast<const SequenceListItem*>(&other);
  if (row == nullptr || row->m_Camera == nullptr || m_Camera == nullptr)
    return QTreeWidgetItem::operator<(other);
  return m_Camera->ordinal - row->m_Camera->ordinal < 0;
}
}  // namespace LMXADMINMONITOR

const char* const CLMXAdminMonitorTab::kMonitorWallRight =
    "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration";

CLMXAdminMonitorTab::CLMXAdminMonitorTab() : LMXTabBase(nullptr) {
  m_strUIFileName = kFormName;
  m_strTabName = kTabName;
  setObjectName(QString::fromLatin1(kTabName));
  SetReadOnly(false);
  m_Dirty = false;
  m_isInitialized = false;
}

CLMXAdminMonitorTab::~CLMXAdminMonitorTab() = default;

QWidget* CLMXAdminMonitorTab::InitializeTab(QTabWidget* tabs, QPushButton* applyButton) {
  Report(QStringLiteral("tab:monitor:init"));
  m_strUIFileName = kFormName;
  // While this is set, Load fills the page without its report, so a Load made from inside the base
  // call stays quiet.
  m_bBuilding = true;
  QWidget* page = LMXTabBase::InitializeTab(tabs, applyButton, QStringLiteral("admin"), QString());
  m_bBuilding = false;
  return page;
}

// Finds the controls by name, wires those that exist and sets m_isInitialized last, which opens
// the way for LoadPage. Any control may be null, so the other methods check before use.
bool CLMXAdminMonitorTab::InitializeControls() {
  m_pGroupBoxSpotMonitor = getGroupBoxPtr("groupBoxSpotMonitor");
  m_pButtonAddToSequence = getButtonPtr("buttonAddToSequence");
  m_pButtonRemoveFromSequence = getButtonPtr("buttonRemoveFromSequence");
  m_pListInSequence = getListViewPtr("listInSequence");
  m_pListNotInSequence = getListViewPtr("listNotInSequence");
  m_pEditDwellTime = getSpinBoxPtr("editDwellTime");
  m_pButtonApplyToAll = getButtonPtr("buttonApplyToAll");
  m_pCheckInterleaveVideoOnAlarm = getCheckBoxPtr("checkInterleaveVideoOnAlarm");
  m_pEditCameraDwellTime = getSpinBoxPtr("editCameraDwellTime");
  m_pButtonMoveUp = getButtonPtr("buttonMoveUp");
  m_pButtonMoveDown = getButtonPtr("buttonMoveDown");
  m_pLabelCameraDwellTime = getLabelPtr("labelCameraDwellTime");

  const std::pair<QPushButton*, void (CLMXAdminMonitorTab::*)()> buttons[] = {
      {m_pButtonAddToSequence, &CLMXAdminMonitorTab::ButtonAddToSequenceSlot},
      {m_pButtonRemoveFromSequence, &CLMXAdminMonitorTab::ButtonRemoveFromSequenceSlot},
      {m_pButtonMoveUp, &CLMXAdminMonitorTab::ButtonMoveUpSlot},
      {m_pButtonMoveDown, &CLMXAdminMonitorTab::ButtonMoveDownSlot},
      {m_pButtonApplyToAll, &CLMXAdminMonitorTab::ButtonApplyToAllSlot}};
  for (const auto& [button, slot] : buttons) {
    if (button == nullptr) continue;
    // Qt runs slots in the order they were connected, so DirtySlot comes before the button's own
    // action and runs even when that action finds nothing to do.
    connect(button, &QPushButton::clicked, this, &LMXTabBase::DirtySlot);
    connect(button, &QPushButton::clicked, this, slot);
  }
  if (m_pEditDwellTime != nullptr) {
    connect(m_pEditDwellTime, qOverload<int>(&QSpinBox::valueChanged), this, &LMXTabBase::DirtySlot);
    connect(m_pEditDwellTime, qOverload<int>(&QSpinBox::valueChanged), this,
            &CLMXAdminMonitorTab::EditDwellTimeSlot);
  }
  // `clicked` fires only for the user, so the setChecked call in LoadPage does not mark the page
  // as changed.
  if (m_pCheckInterleaveVideoOnAlarm != nullptr)
    connect(m_pCheckInterleaveVideoOnAlarm, &QCheckBox::clicked, this, &LMXTabBase::DirtySlot);
  if (m_pEditCameraDwellTime != nullptr) {
    connect(m_pEditCameraDwellTime, qOverload<int>(&QSpinBox::valueChanged), this, &LMXTabBase::DirtySlot);
    connect(m_pEditCameraDwellTime, qOverload<int>(&QSpinBox::valueChanged), this,
            &CLMXAdminMonitorTab::EditCameraDwellTimeSlot);
  }
  if (m_pListInSequence != nullptr) {
    connect(m_pListInSequence, &QTreeWidget::itemSelectionChanged, this,
            [this] { ListInSequenceSelectionChangedSlot(SelectedSequenceItem()); });
    m_pListInSequence->installEventFilter(this);
    m_pListInSequence->header()->hide();
    m_pListInSequence->setRootIsDecorated(false);
    m_pListInSequence->setAllColumnsShowFocus(true);
    // With sorting on, the tree may reorder rows as they are added or their text changes, so code
    // must not rely on a row's index staying put.
    m_pListInSequence->setSortingEnabled(true);
    m_pListInSequence->sortByColumn(0, Qt::AscendingOrder);
  }
  if (m_pListNotInSequence != nullptr) {
    m_pListNotInSequence->installEventFilter(this);
    m_pListNotInSequence->header()->hide();
    m_pListNotInSequence->setColumnWidth(0, 0);
    m_pListNotInSequence->setRootIsDecorated(false);
    m_pListNotInSequence->setSortingEnabled(true);
    m_pListNotInSequence->sortByColumn(0, Qt::AscendingOrder);
  }
  // Nothing is selected yet: this disables the camera's dwell box and empties its caption.
  ListInSequenceSelectionChangedSlot(nullptr);
  m_isInitialized = true;
  // Applied again because a state set before the group box was found could only be stored.
  SetReadOnly(m_ReadOnly);
  return true;
}

// Either key works from either list: plus adds the camera selected on the available side, minus
// removes the one selected in the sequence. Returning true keeps the key from the tree view, which
// would use it to expand or collapse a row.
bool CLMXAdminMonitorTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == m_pListInSequence || watched == m_pListNotInSequence)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Plus) {
      ButtonAddToSequenceSlot();
      return true;
    }
    if (key == Qt::Key_Minus) {
      ButtonRemoveFromSequenceSlot();
      return true;
    }
  }
  return LMXTabBase::eventFilter(watched, event);
}

bool CLMXAdminMonitorTab::handlePlus(QObject* /*object*/) {
  ButtonAddToSequenceSlot();
  return true;
}

bool CLMXAdminMonitorTab::handleMinus(QObject* /*object*/) {
  ButtonRemoveFromSequenceSlot();
  return true;
}

// The reporting entry point; the class itself calls SetReadOnly, which changes the state without a
// report.
void CLMXAdminMonitorTab::ReadOnly(bool readOnly) {
  Report(readOnly ? QStringLiteral("tab:monitor:readonly 1") : QStringLiteral("tab:monitor:readonly 0"));
  SetReadOnly(readOnly);
}

void CLMXAdminMonitorTab::SetReadOnly(bool readOnly) {
  m_ReadOnly = readOnly;
  // Disabling the group box disables everything inside it. Controls that LoadPage disabled one by
  // one stay disabled when the box is enabled again.
  if (m_pGroupBoxSpotMonitor != nullptr) m_pGroupBoxSpotMonitor->setEnabled(!readOnly);
}

void CLMXAdminMonitorTab::Load() {
  if (!m_bBuilding) Report(QStringLiteral("tab:monitor:load"));
  LoadPage();
}

void CLMXAdminMonitorTab::LoadPage() {
  if (!m_isInitialized) return;
  admincommon::WaitCursor wait;
  if (!adminrights::Holds(kMonitorWallRight)) {
    // These controls are only ever disabled here, not enabled again.
    // ListInSequenceSelectionChangedSlot later reads the move-up button's state to decide whether
    // the camera's dwell box may be enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pButtonAddToSequence, m_pButtonRemoveFromSequence, m_pEditDwellTime,
             m_pCheckInterleaveVideoOnAlarm, m_pEditCameraDwellTime, m_pButtonMoveUp, m_pButtonMoveDown}) {
      if (control != nullptr) control->setEnabled(false);
    }
  }
  m_Model.Load();
  if (m_pCheckInterleaveVideoOnAlarm != nullptr)
    m_pCheckInterleaveVideoOnAlarm->setChecked(m_Model.InterleaveVideoOnAlarm());
  // The slots follow the box; the entries that kept the old default take the new one.
  if (m_pEditDwellTime != nullptr) m_pEditDwellTime->setValue(m_Model.DwellTime());
  // Needed besides the slot: setValue emits nothing when the box already holds the value, and the
  // box may be missing.
  m_oldDwellTime = m_Model.DwellTime();
  if (m_pListInSequence != nullptr) m_pListInSequence->clear();
  if (m_pListNotInSequence != nullptr) {
    m_pListNotInSequence->clear();
    // Every camera is listed, including those already in the sequence. Each row gets its own copy,
    // so freeing a row does not touch the model's vector.
    for (const SpotMonitorCamera& camera : *m_Model.AllCameras()) {
      auto* item = new SequenceListItem(m_pListNotInSequence, new SpotMonitorCamera(camera));
      item->setText(0, camera.name);
    }
    m_pListNotInSequence->sortItems(0, Qt::AscendingOrder);
  }
  if (m_pListInSequence != nullptr) {
    // The rows are numbered in the vector's order, whatever ordinals the records carry, and keep
    // their own dwell times.
    for (const SpotMonitorCamera& camera : *m_Model.SpotMonitorCameras())
      AppendSequenceItem(m_pListInSequence, &camera, false);
    m_pListInSequence->sortItems(0, Qt::AscendingOrder);
  }
  UpdateApplyToAll();
  // Has to come last: filling the spin boxes emits valueChanged, which is wired to DirtySlot.
  m_Dirty = false;
}

bool CLMXAdminMonitorTab::Save() {
  Report(QStringLiteral("tab:monitor:save"));
  if (!m_Dirty) return false;
  admincommon::WaitCursor wait;
  if (m_pCheckInterleaveVideoOnAlarm != nullptr)
    m_Model.InterleaveVideoOnAlarm(m_pCheckInterleaveVideoOnAlarm->isChecked());
  if (m_pEditDwellTime != nullptr) m_Model.DwellTime(m_pEditDwellTime->value());
  SpotMonitorVector sequence;
  // The rows are read from top to bottom, which is ordinal order, so the saved vector has the
  // order shown.
  for (const SequenceListItem* item : SequenceItems()) {
    if (item->camera() != nullptr) sequence.push_back(*item->camera());
  }
  m_Model.SpotMonitorCameras(std::move(sequence));
  const bool saved = m_Model.Save();
  m_Dirty = false;
  return saved;
}

// Builds a new record for the row, so `camera` stays with the caller and may be a row of the other
// list or an element of the model's vector.
void CLMXAdminMonitorTab::AppendSequenceItem(QTreeWidget* list, const SpotMonitorCamera* camera,
                                             bool useDefaultDwell) {
  if (list == nullptr || camera == nullptr) return;
  auto* record = new SpotMonitorCamera;
  record->udn = camera->udn;
  record->name = camera->name;
  record->channel = camera->channel;
  record->readonly = camera->readonly;
  record->sequenced = true;
  // Taken before the row is created, since its constructor already adds it to the list. With three
  // rows present the new ordinal is 3, shown as "4".
  record->ordinal = m_pListInSequence != nullptr ? m_pListInSequence->topLevelItemCount() : 0;
  record->dwellTime = useDefaultDwell ? m_Model.DwellTime() : camera->dwellTime;
  auto* item = new SequenceListItem(list, record);
  SetSequenceItemText(item);
}

void CLMXAdminMonitorTab::SetSequenceItemText(SequenceListItem* item) {
  if (item == nullptr || item->camera() == nullptr) return;
  // Shown counting from one: ordinal 0 reads "1".
  item->setText(0, QString::number(item->camera()->ordinal + 1));
  item->setText(1, item->camera()->name);
}

SequenceListItem* CLMXAdminMonitorTab::SelectedSequenceItem() const {
  if (m_pListInSequence == nullptr) return nullptr;
  const QList<QTreeWidgetItem*> selected = m_pListInSequence->selectedItems();
  return selected.isEmpty() ? nullptr : dynamic_cast<SequenceListItem*>(selected.first());
}

// Returns a snapshot of the rows, so a caller can change texts or re-sort the tree while walking
// it. The pointers stay valid only until a row is deleted.
std::vector<SequenceListItem*> CLMXAdminMonitorTab::SequenceItems() const {
  std::vector<SequenceListItem*> items;
  if (m_pListInSequence == nullptr) return items;
  for (int i = 0; i < m_pListInSequence->topLevelItemCount(); ++i) {
    if (auto* item = dynamic_cast<SequenceListItem*>(m_pListInSequence->topLevelItem(i)))
      items.push_back(item);
  }
  return items;
}

// The key press is queued and handled after the current slot returns; Qt then owns and deletes the
// event. Item views answer Space by selecting the current row, which restores a selection after
// the list has changed.
void CLMXAdminMonitorTab::PostSpace(QTreeWidget* list) {
  if (list != nullptr)
    QCoreApplication::postEvent(list,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString()));
}

void CLMXAdminMonitorTab::ButtonAddToSequenceSlot() {
  if (m_pListNotInSequence == nullptr || m_pListInSequence == nullptr) return;
  const QList<QTreeWidgetItem*> selected = m_pListNotInSequence->selectedItems();
  auto* source = selected.isEmpty() ? nullptr : dynamic_cast<SequenceListItem*>(selected.first());
  if (source == nullptr || source->camera() == nullptr) return;
  // The camera stays in the available list, so it can be added more than once. The new row goes to
  // the end with the default dwell time.
  AppendSequenceItem(m_pListInSequence, source->camera(), true);
  m_pListInSequence->sortItems(0, Qt::AscendingOrder);
  PostSpace(m_pListInSequence);
  PostSpace(m_pListNotInSequence);
  // Covers the plus key, which reaches this slot without a button click.
  DirtySlot();
}

void CLMXAdminMonitorTab::ButtonRemoveFromSequenceSlot() {
  SequenceListItem* item = SelectedSequenceItem();
  if (item == nullptr) return;
  // takeTopLevelItem hands the row over to the caller, so it has to be deleted here; its camera
  // goes with it.
  delete m_pListInSequence->takeTopLevelItem(m_pListInSequence->indexOfTopLevelItem(item));
  PostSpace(m_pListNotInSequence);
  PostSpace(m_pListInSequence);
  // Closes the gap: after removing ordinal 1 from 0, 1, 2, 3, the remaining 0, 2, 3 become 0, 1,
  // 2. AppendSequenceItem and ButtonMoveDownSlot both take the row count as the next free ordinal.
  int ordinal = 0;
  for (SequenceListItem* row : SequenceItems()) {
    if (row->camera() != nullptr) row->camera()->ordinal = ordinal++;
    SetSequenceItemText(row);
  }
  if (m_pListInSequence->topLevelItemCount() == 0) ListInSequenceSelectionChangedSlot(nullptr);
  DirtySlot();
}

// Swaps ordinals with the row just above and re-sorts: moving ordinal 2 up makes it 1 and its
// neighbour 2. The first row stays where it is.
void CLMXAdminMonitorTab::ButtonMoveUpSlot() {
  SequenceListItem* item = SelectedSequenceItem();
  if (item == nullptr || item->camera() == nullptr || item->camera()->ordinal <= 0) return;
  for (SequenceListItem* row : SequenceItems()) {
    if (row->camera() == nullptr || row->camera()->ordinal != item->camera()->ordinal - 1) continue;
    ++row->camera()->ordinal;
    --item->camera()->ordinal;
    SetSequenceItemText(row);
    SetSequenceItemText(item);
    m_pListInSequence->sortItems(0, Qt::AscendingOrder);
    // The search must end here, because the ordinal it compares against has just changed.
    break;
  }
}

// Mirrors ButtonMoveUpSlot with the row below. The last row is refused: with three rows, ordinal 2
// plus 1 equals the count.
void CLMXAdminMonitorTab::ButtonMoveDownSlot() {
  SequenceListItem* item = SelectedSequenceItem();
  if (item == nullptr || item->camera() == nullptr ||
      item->camera()->ordinal + 1 == m_pListInSequence->topLevelItemCount())
    return;
  for (SequenceListItem* row : SequenceItems()) {
    if (row->camera() == nullptr || row->camera()->ordinal != item->camera()->ordinal + 1) continue;
    --row->camera()->ordinal;
    ++item->camera()->ordinal;
    SetSequenceItemText(row);
    SetSequenceItemText(item);
    m_pListInSequence->sortItems(0, Qt::AscendingOrder);
    break;
  }
}

// Ignores its argument and reads the list's selection, so passing null does not by itself mean
// that nothing is selected.
void CLMXAdminMonitorTab::ListInSequenceSelectionChangedSlot(QTreeWidgetItem* /*item*/) {
  SequenceListItem* selected = SelectedSequenceItem();
  if (selected != nullptr && selected->camera() != nullptr) {
    if (m_pEditCameraDwellTime != nullptr) {
      // The move-up button's state stands for the right to edit: it is disabled by LoadPage
      // without the right, and through the group box while the page is read-only.
      if (m_pButtonMoveUp != nullptr && m_pButtonMoveUp->isEnabled())
        m_pEditCameraDwellTime->setEnabled(true);
      // When this changes the box, EditCameraDwellTimeSlot runs and writes to the same row, which
      // is already the selected one.
      m_pEditCameraDwellTime->setValue(selected->camera()->dwellTime);
    }
    if (m_pLabelCameraDwellTime != nullptr) {
      const QString caption = SlotGetResource(
          QStringLiteral("Labels"), QStringLiteral("ADMIN_SPOT_MON_CAM_DWELL"), QStringLiteral("text"));
      // Both values go in through one arg call, so a percent sign and digit in a camera's name are
      // not taken for a placeholder.
      m_pLabelCameraDwellTime->setText(caption.arg(selected->text(0), selected->text(1)));
    }
    return;
  }
  if (m_pEditCameraDwellTime != nullptr) m_pEditCameraDwellTime->setEnabled(false);
  if (m_pLabelCameraDwellTime != nullptr) m_pLabelCameraDwellTime->setText(QString());
}

// Rows whose time equals the old default follow the new one: going from 5 to 8 turns 5, 5, 12 into
// 8, 8, 12. A row set by hand to the default's value counts as following it.
void CLMXAdminMonitorTab::EditDwellTimeSlot(int value) {
  m_Model.DwellTime(value);
  for (SequenceListItem* row : SequenceItems()) {
    if (row->camera() != nullptr && row->camera()->dwellTime == m_oldDwellTime)
      row->camera()->dwellTime = value;
  }
  UpdateApplyToAll();
  SequenceListItem* selected = SelectedSequenceItem();
  if (selected != nullptr && selected->camera() != nullptr && m_pEditCameraDwellTime != nullptr)
    m_pEditCameraDwellTime->setValue(selected->camera()->dwellTime);
  // Updated only after the loop, which still needs the previous default for its comparison.
  m_oldDwellTime = value;
}

void CLMXAdminMonitorTab::EditCameraDwellTimeSlot(int value) {
  SequenceListItem* selected = SelectedSequenceItem();
  if (selected != nullptr && selected->camera() != nullptr) selected->camera()->dwellTime = value;
  UpdateApplyToAll();
}

// Enables the button when at least one row differs from the default; an empty sequence disables
// it.
void CLMXAdminMonitorTab::UpdateApplyToAll() {
  if (m_pButtonApplyToAll == nullptr) return;
  bool differs = false;
  for (const SequenceListItem* row : SequenceItems()) {
    if (row->camera() != nullptr && row->camera()->dwellTime != m_Model.DwellTime()) differs = true;
  }
  m_pButtonApplyToAll->setEnabled(differs);
}

void CLMXAdminMonitorTab::ButtonApplyToAllSlot() {
  const int value = m_pEditDwellTime != nullptr ? m_pEditDwellTime->value() : m_Model.DwellTime();
  for (SequenceListItem* row : SequenceItems()) {
    if (row->camera() != nullptr) row->camera()->dwellTime = value;
  }
  // Every row now has the same time, so no new comparison is made.
  if (m_pButtonApplyToAll != nullptr) m_pButtonApplyToAll->setEnabled(false);
}
