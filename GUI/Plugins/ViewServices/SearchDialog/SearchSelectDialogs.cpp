// SearchSelectDialogs.cpp: the record-type and camera pickers.
#include "SearchSelectDialogs.h"

#include "System/ConsolePlugins.h"
#include "System/Utility.h"

#include <QDialog>
#include <QListWidget>

namespace {

// Only the type is adapted to the base class's parameter. The argument is a string literal, so
// nothing may write through the result.
unsigned char* FormName(const char* name) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(name));
}

const char* const kTypeForm = "SearchTypeSelect";
const char* const kCameraForm = "SearchCameraSelect";
const char* const kTranslations = "dui_searchtab";
constexpr RK_UINT16 kOkCancelOn = 14;
constexpr unsigned char kKeyColour = 7;

/// The type flags by row of the type list.
bool* TypeOfRow(TypeSearchParameters* types, int row) {
  switch (row) {
    // The rows follow the list in the form, not the order of the struct: "locked" is row 0 here
    // but the sixth field there. A change to the form's list needs the same change here, or ticks
    // would land on the wrong type.
    case 0:
      return &types->locked;
    case 1:
      return &types->continuous;
    case 2:
      return &types->motion;
    case 3:
      return &types->alarm;
    case 4:
      return &types->manual;
    case 5:
      return &types->marked;
    case 6:
      return &types->analytic;
    // A row without a flag gives null, and both callers skip it.
    default:
      return nullptr;
  }
}

// Shared by both pickers. The template is set first and the three extra keys are lit on top of it,
// before Apply. Returns 0 when there is no HID manager.
RK_BOOL PickerLights(HIDManager* hid) {
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(kOkCancelOn);
  for (int key : {Qt::Key_Enter, Qt::Key_Plus, Qt::Key_Minus})
    hid->SetLightOn(static_cast<Ostrel::KeyType>(key), kKeyColour, false);
  hid->Apply();
  return 1;
}

// Appends to `out` without clearing it and returns its total size. With 2 texts already in it and
// 3 rows selected, the result is 5, so callers who want the number of selected rows pass an empty
// list.
int SelectedTexts(const QListWidget* list, QList<QString>& out) {
  if (list != nullptr) {
    for (const QListWidgetItem* item : list->selectedItems()) out.append(item->text());
  }
  return static_cast<int>(out.size());
}

}  // namespace

SearchTypeSelectDialog::SearchTypeSelectDialog(QWidget* parent)
    : LMXBasicDialog(parent, FormName(kTypeForm), QString::fromLatin1(kTranslations), QString()) {}

// Keeps the pointer and makes no copy, so `types` must outlive its use by the dialog. It may be
// called before the form exists: updateListBox then does nothing, and initializeControls fills the
// list later.
void SearchTypeSelectDialog::SetTypes(TypeSearchParameters* types) {
  _types = types;
  updateListBox();
}

// The base class has to build the form first, as the list box is looked up in it. Without a form
// the base result is returned and _listBoxTypes is left as it was.
bool SearchTypeSelectDialog::initializeControls() {
  const bool result = LMXBasicDialog::initializeControls();
  if (dialogPtr() == nullptr) return result;
  _listBoxTypes = getListBoxPtr("listBoxSearchTypes");
  // Filled before the signal is connected: filling must not write back into the tab's types.
  updateListBox();
  if (_listBoxTypes != nullptr) {
    _listBoxTypes->installEventFilter(this);
    // UniqueConnection keeps a repeated call from connecting the slot twice.
    connect(_listBoxTypes, &QListWidget::itemSelectionChanged, this,
            &SearchTypeSelectDialog::selectionChanged, Qt::UniqueConnection);
    _listBoxTypes->setFocus(Qt::OtherFocusReason);
    _listBoxTypes->setSelectionMode(QAbstractItemView::MultiSelection);
  }
  CUtility::ResizeDlg(dialogPtr());
  return result;
}

void SearchTypeSelectDialog::updateListBox() {
  if (_listBoxTypes == nullptr || _types == nullptr) return;
  // Has to come before the rows are selected: in single selection mode each setSelected(true)
  // would deselect the row before it, leaving just the last ticked type.
  _listBoxTypes->setSelectionMode(QAbstractItemView::MultiSelection);
  _listBoxTypes->clearSelection();
  for (int row = 0; row < _listBoxTypes->count(); ++row) {
    const bool* flag = TypeOfRow(_types, row);
    if (flag != nullptr && *flag) _listBoxTypes->item(row)->setSelected(true);
  }
}

// Writes the state of every row, so deselected types are cleared as well. The flags belong to the
// caller and change at once, while the dialog is still open.
void SearchTypeSelectDialog::selectionChanged() {
  if (_listBoxTypes == nullptr || _types == nullptr) return;
  for (int row = 0; row < _listBoxTypes->count(); ++row) {
    if (bool* flag = TypeOfRow(_types, row)) *flag = _listBoxTypes->item(row)->isSelected();
  }
}

int SearchTypeSelectDialog::getNumSelectedTypes() const {
  return _listBoxTypes != nullptr ? static_cast<int>(_listBoxTypes->selectedItems().size()) : 0;
}

int SearchTypeSelectDialog::getSelectedTypes(QList<QString>& list) const {
  return SelectedTexts(_listBoxTypes, list);
}

// Toggles the current row only when the key was meant for the list, yet reports the event as
// handled in either case.
bool SearchTypeSelectDialog::handleEnterButton(QObject* object, QEvent* /*event*/) {
  if (_listBoxTypes != nullptr) _listBoxTypes->setSelectionMode(QAbstractItemView::MultiSelection);
  if (object != nullptr && object == _listBoxTypes) toggleCurrentListBoxItem(_listBoxTypes);
  return true;
}

RK_BOOL SearchTypeSelectDialog::setKeyboardLightsOnEnter() { return PickerLights(m_pHidMgr); }

SearchCameraSelectDialog::SearchCameraSelectDialog(QWidget* parent)
    : LMXBasicDialog(parent, FormName(kCameraForm), QString::fromLatin1(kTranslations), QString()) {}

// The lists run in parallel: the name at index i belongs to the UID at index i, and that UID is
// the key into `map`. All three pointers are kept without copying and must outlive their use here.
// If one is null the call is ignored and the earlier set stays.
void SearchCameraSelectDialog::SetCameras(QStringList* names, QStringList* uids,
                                          QMap<QString, CameraSearchParameter*>* map) {
  if (names == nullptr || uids == nullptr || map == nullptr) return;
  _deviceNameList = names;
  _deviceUIDList = uids;
  _deviceMap = map;
  updateListBox();
}

bool SearchCameraSelectDialog::initializeControls() {
  const bool result = LMXBasicDialog::initializeControls();
  if (dialogPtr() == nullptr) return result;
  if (_listBoxAvailable == nullptr) _listBoxAvailable = getListBoxPtr("listWidget");
  // Comes before the connect below because clearing and refilling the list changes the selection,
  // which would write back into the cameras' `search` flags.
  updateListBox();
  if (_listBoxAvailable != nullptr) {
    _listBoxAvailable->installEventFilter(this);
    connect(_listBoxAvailable, &QListWidget::itemSelectionChanged, this,
            &SearchCameraSelectDialog::selectionChanged, Qt::UniqueConnection);
    _listBoxAvailable->setFocus(Qt::OtherFocusReason);
  }
  CUtility::ResizeDlg(dialogPtr());
  return result;
}

void SearchCameraSelectDialog::updateListBox() {
  if (_listBoxAvailable == nullptr || _deviceNameList == nullptr || _deviceUIDList == nullptr ||
      _deviceMap == nullptr)
    return;
  _listBoxAvailable->clear();
  for (int i = 0; i < _deviceNameList->size(); ++i) {
    CameraSearchParameter* parameter = _deviceMap->value(_deviceUIDList->value(i), nullptr);
    // A camera without a parameter gets no row, as there would be no flag to show or change.
    if (parameter == nullptr) continue;
    // Passing the list as parent appends the row and gives the list ownership, so clear() deletes
    // it. The row must be in the list before setSelected, which has no effect on an item without a
    // view.
    auto* row = new QListWidgetItem(_deviceNameList->at(i), _listBoxAvailable);
    row->setSelected(parameter->search);
  }
}

// Stores the selection in the `search` flags of the shared parameters, ticked and unticked alike,
// each time it changes; there is no separate step that applies it.
void SearchCameraSelectDialog::selectionChanged() {
  if (_listBoxAvailable == nullptr || _deviceNameList == nullptr || _deviceUIDList == nullptr ||
      _deviceMap == nullptr)
    return;
  for (int i = 0; i < _listBoxAvailable->count(); ++i) {
    CameraSearchParameter* parameter = _deviceMap->value(_deviceUIDList->value(i), nullptr);
    if (parameter != nullptr) parameter->search = _listBoxAvailable->item(i)->isSelected();
  }
}

int SearchCameraSelectDialog::getNumSelectedCameras() const {
  return _listBoxAvailable != nullptr ? static_cast<int>(_listBoxAvailable->selectedItems().size()) : 0;
}

int SearchCameraSelectDialog::getSelectedCameras(QList<QString>& list) const {
  return SelectedTexts(_listBoxAvailable, list);
}

// Returns a row number only when exactly one camera is selected: the third row alone gives 2,
// while no selection or two selected rows give -1.
int SearchCameraSelectDialog::getSelectedCamera() const {
  if (_listBoxAvailable == nullptr) return -1;
  const QList<QListWidgetItem*> selected = _listBoxAvailable->selectedItems();
  return selected.size() == 1 ? _listBoxAvailable->row(selected.first()) : -1;
}

// Unlike the type picker, this toggles the current row whichever object the key was sent to.
bool SearchCameraSelectDialog::handleEnterButton(QObject* /*object*/, QEvent* /*event*/) {
  toggleCurrentListBoxItem(_listBoxAvailable);
  return true;
}

RK_BOOL SearchCameraSelectDialog::setKeyboardLightsOnEnter() { return PickerLights(m_pHidMgr); }
