// SearchTab.cpp: the search dialog's form, filters, device lists, keys and lights.
#include "SearchTab.h"

#include "DUIList.h"
#include "DUISearchResults.h"
#include "EnhancedSearchResultItem.h"
#include "QueryHandler.h"
#include "SearchSelectDialogs.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiVideoOutputStream.h"
#include "System/InfoBar.h"
#include "System/LMXStyle.h"
#include "System/MediaEvents.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>

// Checked once per camera: MaySearch passes it together with the camera's UDN. kExportRight is
// asked for with two empty strings and so holds for the whole dialog.
const char* const CSearchTab::kSearchRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
const char* const CSearchTab::kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";

namespace {

// Compared with GetClassName(). IsCamera and IsRecorder rest on these names, and loadCameraNames
// casts to the camera class on the strength of that test, so the text must stay equal to what the
// devices report.
const char* const kCameraClass = "COnlineCameraDeviceObj";
const char* const kRecorderClass = "COnlineNVRDeviceObj";
const char* const kSearchButtonStyle =
    "QPushButton { border: 2px solid blue; } QPushButton:focus { outline: none; border:2px solid #ffff96; }";

// The values are positions in the time range list. The first three also index kDays in
// TimeRangeListSlot, so a new preset needs a place before kUserDefined, an entry in kDays and a
// row in the form.
enum TimeRange { kLastDay = 0, kLastThreeDays = 1, kLastWeek = 2, kUserDefined = 3 };

// Key-light colours and templates of the console keyboard.
constexpr unsigned char kOff = 0;
// These three are ids for ApplyLightTemplate, not colours. UpdateKeyBoardBtns applies them before
// it lights single keys.
constexpr RK_UINT16 kJogPadOff = 7;
constexpr RK_UINT16 kNumPadOff = 5;
constexpr RK_UINT16 kJoyPadOff = 9;
constexpr unsigned char kBrightness = 175;

Ostrel::KeyType Key(int qtKey) { return static_cast<Ostrel::KeyType>(qtKey); }

/// The session store's devices of the kind named by `key` ("CAMERA", "NVR") or of `className`.
QList<COnlineDeviceObj*> DevicesOfKind(const char* key, const char* className) {
  // The store's mutex is held only while its list is walked; the caller gets a list of plain
  // pointers and owns none of the devices.
  QList<COnlineDeviceObj*> found;
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QString::fromLatin1(key));
  QMutexLocker<QRecursiveMutex> held(store->GetOnlineListMutex());
  for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
    if (device == nullptr) continue;
    // The isEmpty test matters because every string starts with the empty one: without it, a key
    // the store has no type for would match all devices. The class name still finds the devices
    // then.
    const bool ofType = !type.isEmpty() && device->GetDeviceType().startsWith(type);
    if (ofType || device->GetClassName() == QLatin1String(className)) found.append(device);
  }
  return found;
}

bool IsCamera(const COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kCameraClass);
}
bool IsRecorder(const COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kRecorderClass);
}

// Null when the form has no child of that name or the child is not a T, so each caller tests the
// result before using it.
template <class T>
T* Child(IZtUIBase* base, QObject* parent, const char* name) {
  return qobject_cast<T*>(base->SlotGetChildObject(parent, QString::fromLatin1(name)));
}

// The lock column holds one small icon.
constexpr int kLockColumnWidth = 45;

// The camera and type columns take the width of the names they show and the start and end that of a
// whole date and time, its half of the day included; the dialog widens to the list as far as the
// screen allows. Only where the screen is too narrow do the camera and then the type column give up
// what is missing, never below their headings, so that the times stay whole: a camera's name is the
// one that runs long, the types are a few short words. The dialog only grows: it does not jump
// narrower when a later search finds shorter names.
void FitResultList(QTreeWidget* list) {
  if (list == nullptr) return;
  QWidget* window = list->window();
  // Measured in the font the style sheet gives.
  window->ensurePolished();
  using Row = LMXEnhancedSearchResultItem;
  QHeaderView* header = list->header();
  // The hidden assumption here is that the cells already hold their final texts. ResizeToContents
  // measures what is there now, which is why this runs after rows are inserted and again after a
  // change of formats.
  for (int column : {Row::NameColumn, Row::TypeColumn}) list->resizeColumnToContents(column);
  const int time = CDataStore::Instance()->DateTimeColumnWidth(list->fontMetrics());
  for (int column : {Row::StartColumn, Row::EndColumn})
    list->setColumnWidth(column, std::max(time, header->sectionSizeHint(column)));
  // The width at which nothing is cut: both frame edges, the lock column at its fixed width, the
  // text columns and the scroll bar. The loop counts the columns from NameColumn up to the one
  // before LockedColumn, so a new text column must lie between the two in the enum.
  int wanted = 2 * list->frameWidth() + kLockColumnWidth;
  for (int column = Row::NameColumn; column < Row::LockedColumn; ++column)
    wanted += header->sectionSize(column);
  if (list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    wanted += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  // The room around the list, from a dialog laid out down to it.
  QList<QLayout*> layouts;
  // Climbs from the list to its window, the window included, and stops there. Prepending puts the
  // outermost layout first, so that each one is laid out before those inside it.
  for (QWidget* w = list->parentWidget(); w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->layout() != nullptr) layouts.prepend(w->layout());
  for (QLayout* layout : std::as_const(layouts)) layout->activate();
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int frame = window->frameGeometry().width() - window->width();
  // The widest the list can get on this screen. With 1920 available, a frame of 16, a window of
  // 800 and a list of 760, the 40 beside the list stay as they are and room is 1920 - 16 - 40 =
  // 1864.
  const int room = area.width() - frame - (window->width() - list->width());
  if (wanted > room) {
    int missing = wanted - room;
    for (int column : {Row::NameColumn, Row::TypeColumn}) {
      // A column can spare what it has beyond its heading. If 36 are missing and the name column
      // is 400 wide with a heading of 120, it gives 36 and the type column nothing. If 300 are
      // missing, it gives its 280 and the type column is asked for the other 20.
      const int spare = std::max(0, header->sectionSize(column) - header->sectionSizeHint(column));
      const int given = std::min(spare, missing);
      list->setColumnWidth(column, header->sectionSize(column) - given);
      missing -= given;
    }
    // What the headings cannot give, the lock column's icon at the far end loses.
    wanted = room;
  }
  // A list that is already wide enough leaves the dialog alone, which is what makes it grow only.
  if (wanted <= list->width()) return;
  // The form's frame around the list has a minimum of its own, which rules over the list's: the
  // dialog is widened itself, and its layout hands the width down to the list.
  window->resize(window->width() + wanted - list->width(), window->height());
  // The resize alone may leave the inner layouts for a later event. Activating them now, outermost
  // first, gives the list its new width before the outline is cut and the position checked.
  for (QLayout* layout : std::as_const(layouts)) layout->activate();
  // Its rounded outline is cut to the size it had: it would hide what the dialog gained.
  if (!window->mask().isEmpty()) LMXStyle::roundCorners(window);
  // A dialog widened on the screen stays on it.
  const QRect outer = window->frameGeometry();
  // Moves left by just the part that sticks out, but not past the left edge of the screen: a right
  // edge at 1950 where the screen ends at 1919 moves the dialog by 31.
  if (window->isVisible() && outer.right() > area.right())
    window->move(std::max(area.left(), window->x() - (outer.right() - area.right())), window->y());
}

}  // namespace

// A key without a translation comes back as it is, so a gap in the texts shows up as the key's
// name and not as an empty label.
QString SearchViewText(const char* key) {
  QString text;
  const QString name = QString::fromLatin1(key);
  return CZtTrans::Instance()->GetText(name, &text) ? text : name;
}

CSearchTab::CSearchTab()
    : _pQueryHandler(new CQueryHandler(this)),
      _SearchTimeout(QDateTime::currentDateTimeUtc()),
      _searchResults(new DUISearchResults(this)) {}

CSearchTab::~CSearchTab() {
  // The widgets outlive this loop and go only with the dialog below. Without the filter, their
  // last events no longer reach a tab whose members are being deleted. Entries are null when the
  // form was not created or lacked the widget.
  QObject* filtered[] = {_pCustomSearchList, _pCameraFilterList, _pTypeFilterList, _pTimeRangeList,
                         _pSearchButton,     _pPlayButton,       _pExportButton,   _pCancelButton};
  for (QObject* object : filtered) {
    if (object != nullptr) object->removeEventFilter(this);
  }
  // Every agent drops the sink before the sink goes.
  for (qsizetype i = _AgentList.count() - 1; i >= 0; --i) {
    const RecorderAgent& agent = _AgentList.at(i);
    agent.stream->ClearControlAsync();
    agent.plugin->Release(-1);
  }
  _AgentList.clear();
  // Goes before the dialog, because it was given the dialog's list as its view and that list must
  // still exist here.
  delete _searchResults;
  // Answers still queued for the tab hold catalogues: they go with their events.
  ZtMediaEvents::Arrived();
  // Comes after the agents have let go of the tab, so that the queue is emptied once nothing they
  // send can refill it.
  QCoreApplication::removePostedEvents(this);
  delete _pQueryHandler;
  delete _pDlg;
  // The map owns its parameters, which loadCameraNames creates. The devices they point to belong
  // to the store and are not deleted here.
  qDeleteAll(_deviceMap);
  if (_InfoBar != -1) LMXInfoBar::close(_InfoBar);
  RestoreCursor();
}

bool CSearchTab::OnGuiThread() const { return QThread::currentThread() == thread(); }

void CSearchTab::CreateSearchTab(QWidget* /*unused*/) {
  // The form is built once; later calls change nothing, so that the widgets are not connected
  // twice.
  if (_pDlg != nullptr) return;
  QWidget* form =
      SlotLoadDialog(QStringLiteral("fDUI_SearchDialog.ui"), nullptr, QStringLiteral("DUISearchDialog"),
                     QStringLiteral("dui_searchtab"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(form);
  // A form that is not a QDialog is dropped and _pDlg stays null. ShowDlg, HideDlg, IsShown and
  // the two pickers' slots test for that and then do nothing.
  if (dialog == nullptr) {
    delete form;
    return;
  }
  _pDlg = dialog;
  CUtility::ReparentDlg(nullptr, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), true);

  const QFont font = dialog->font();
  if (_pTimeRangeList == nullptr) {
    _pTimeRangeList = Child<QComboBox>(this, dialog, "timeRangeList");
    // QComboBox emits activated only for a choice the user makes. The many setCurrentIndex calls
    // in this class therefore do not run TimeRangeListSlot, and code that wants it must call it.
    if (_pTimeRangeList != nullptr)
      connect(_pTimeRangeList, QOverload<int>::of(&QComboBox::activated), this,
              &CSearchTab::TimeRangeListSlot);
  }
  if (_pStartTimeEdit == nullptr) {
    _pStartTimeEdit = Child<QTimeEdit>(this, dialog, "startTimeEdit");
    if (_pStartTimeEdit != nullptr) {
      _pStartTimeEdit->setFont(font);
      _pStartTimeEdit->updateGeometry();
      connect(_pStartTimeEdit, &QTimeEdit::timeChanged, this, &CSearchTab::StartTimeChangedSlot);
    }
  }
  if (_pStartDateEdit == nullptr) {
    _pStartDateEdit = Child<QDateEdit>(this, dialog, "startDateEdit");
    if (_pStartDateEdit != nullptr) {
      _pStartDateEdit->setFont(font);
      _pStartDateEdit->updateGeometry();
      // Keeps later days from being picked. The limit is fixed at the moment it is set, so ShowDlg
      // sets it again for a program that has run past midnight.
      _pStartDateEdit->setMaximumDate(CUtility::Now().date());
      connect(_pStartDateEdit, &QDateEdit::dateChanged, this, &CSearchTab::StartDateChangedSlot);
    }
  }
  if (_pEndTimeEdit == nullptr) {
    _pEndTimeEdit = Child<QTimeEdit>(this, dialog, "stopTimeEdit");
    if (_pEndTimeEdit != nullptr) {
      _pEndTimeEdit->setFont(font);
      _pEndTimeEdit->updateGeometry();
      connect(_pEndTimeEdit, &QTimeEdit::timeChanged, this, &CSearchTab::EndTimeChangedSlot);
    }
  }
  if (_pEndDateEdit == nullptr) {
    _pEndDateEdit = Child<QDateEdit>(this, dialog, "stopDateEdit");
    if (_pEndDateEdit != nullptr) {
      _pEndDateEdit->setFont(font);
      _pEndDateEdit->updateGeometry();
      _pEndDateEdit->setMaximumDate(CUtility::Now().date());
      connect(_pEndDateEdit, &QDateEdit::dateChanged, this, &CSearchTab::EndDateChangedSlot);
    }
  }
  // The editors show dates and times as the result list does, not as the form was drawn.
  CDataStore::Instance()->SetUpDateTimeEdits(_pStartDateEdit, _pStartTimeEdit);
  CDataStore::Instance()->SetUpDateTimeEdits(_pEndDateEdit, _pEndTimeEdit);
  // Pairs of a member's address and a form name, so that one loop body can look up and fill both
  // members.
  for (auto [member, name] : {std::pair<QComboBox**, const char*>{&_pTypeFilterList, "filterList1"},
                              std::pair<QComboBox**, const char*>{&_pCameraFilterList, "filterList2"}}) {
    if (*member != nullptr) continue;
    *member = Child<QComboBox>(this, dialog, name);
    if (*member != nullptr) {
      (*member)->setMaxVisibleItems(6);
      (*member)->setFont(font);
    }
  }
  if (_pListFrame == nullptr) _pListFrame = Child<QFrame>(this, dialog, "listFrame");
  if (_pSearchButton == nullptr) {
    _pSearchButton = Child<QPushButton>(this, dialog, "searchButton");
    if (_pSearchButton != nullptr) {
      _pSearchButton->setStyleSheet(QString::fromLatin1(kSearchButtonStyle));
      _pSearchButton->setFocus(Qt::OtherFocusReason);
    }
  }
  if (_pPlayButton == nullptr) _pPlayButton = Child<QPushButton>(this, dialog, "btnPlay");
  if (_pExportButton == nullptr) _pExportButton = Child<QPushButton>(this, dialog, "btnExport");
  if (_pCancelButton == nullptr) {
    _pCancelButton = Child<QPushButton>(this, dialog, "cancelButton");
    if (_pCancelButton != nullptr)
      connect(_pCancelButton, &QPushButton::clicked, this, &CSearchTab::CloseSlot);
  }
  if (_pCameraSelectionButton == nullptr) {
    _pCameraSelectionButton = dialog->findChild<QPushButton*>(QStringLiteral("CameraSelectionButton"));
    if (_pCameraSelectionButton != nullptr)
      connect(_pCameraSelectionButton, &QPushButton::clicked, this, &CSearchTab::PopupCameraSelection);
  }
  if (_pTypeSelectionButton == nullptr) {
    _pTypeSelectionButton = dialog->findChild<QPushButton*>(QStringLiteral("TypeSelectionButton"));
    if (_pTypeSelectionButton != nullptr)
      connect(_pTypeSelectionButton, &QPushButton::clicked, this, &CSearchTab::PopupTypeSelection);
  }
  if (_pLockLabel == nullptr) _pLockLabel = Child<QLabel>(this, dialog, "lockLabel");
  if (_pLockButton == nullptr) {
    _pLockButton = Child<QPushButton>(this, dialog, "lockButton");
    if (_pLockButton != nullptr)
      connect(_pLockButton, &QPushButton::clicked, this, &CSearchTab::lockClipSlot);
  }

  if (_pListFrame != nullptr) {
    auto* layout = new QHBoxLayout(_pListFrame);
    layout->setContentsMargins(2, 2, 2, 2);
    _pCustomSearchList = new CDUIList(_pListFrame, CDUIList::SearchVariant{});
    _pCustomSearchList->setObjectName(QStringLiteral("customSearchList"));
    layout->addWidget(_pCustomSearchList);
    _searchResults->View(_pCustomSearchList);
    _pCustomSearchList->header()->setSectionsMovable(false);
    _pCustomSearchList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _pCustomSearchList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _pCustomSearchList->setAllColumnsShowFocus(true);
    // Four columns with headings and the lock column, whose heading is the empty string added
    // below. The count must agree with the columns of LMXEnhancedSearchResultItem.
    _pCustomSearchList->setColumnCount(5);
    _pCustomSearchList->header()->setDefaultAlignment(Qt::AlignLeft);
    _pCustomSearchList->installEventFilter(this);
    connect(_pCustomSearchList, &QTreeWidget::currentItemChanged, this, &CSearchTab::currentItemChanged);
    connect(_pCustomSearchList, &QTreeWidget::itemSelectionChanged, this, &CSearchTab::updateLockButtonSlot);
    const char* const kHeaders[] = {"SEARCH_CAMERA", "LMX_SEARCH_START", "LMX_SEARCH_END", "LMX_SEARCH_TYPE"};
    QStringList headers;
    for (const char* key : kHeaders)
      headers << SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
    headers << QString();
    _pCustomSearchList->setHeaderLabels(headers);
    _pCustomSearchList->setColumnWidth(LMXEnhancedSearchResultItem::LockedColumn, kLockColumnWidth);
    // Gathers many insertions into one fit. The first new row starts the timer, further rows find
    // it active, and it fires when control is back in the event loop: 200 rows added in one go are
    // measured once, not 200 times.
    auto* fit = new QTimer(_pCustomSearchList);
    fit->setSingleShot(true);
    fit->setInterval(0);
    CDUIList* list = _pCustomSearchList;
    connect(fit, &QTimer::timeout, list, [list] { FitResultList(list); });
    connect(list->model(), &QAbstractItemModel::rowsInserted, fit, [fit] {
      if (!fit->isActive()) fit->start();
    });
    // The rows found before a change of the formats, and the editors, read as those after it.
    CDataStore::Instance()->WhenFormatsChange(this, [this, list = QPointer<CDUIList>(list)] {
      // The editors live in the list's dialog.
      if (list.isNull()) return;
      CDataStore::Instance()->SetUpDateTimeEdits(_pStartDateEdit, _pStartTimeEdit);
      CDataStore::Instance()->SetUpDateTimeEdits(_pEndDateEdit, _pEndTimeEdit);
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // The cast skips rows of another class, and the null a missing item would give.
        if (auto* row = dynamic_cast<LMXEnhancedSearchResultItem*>(list->topLevelItem(i))) row->ShowTimes();
      }
      // Called directly, since new texts in old rows insert nothing and so would not start the
      // timer.
      FitResultList(list);
    });
  }

  loadLockIcons();
  for (QComboBox* list : {_pTimeRangeList, _pTypeFilterList, _pCameraFilterList}) {
    if (list != nullptr) list->setCurrentIndex(0);
  }
  // Setting the index above emits no activated, so the range is put into the editors by hand. With
  // entry 0 they open on the last day up to now.
  TimeRangeListSlot();
  updateLockButtonSlot();
  if (_pSearchButton != nullptr)
    connect(_pSearchButton, &QPushButton::clicked, this, &CSearchTab::SearchButtonSlot);
  if (_pPlayButton != nullptr) connect(_pPlayButton, &QPushButton::clicked, this, &CSearchTab::SlotPlay);

  // Without the right, the button and its label are hidden and the button gets neither the event
  // filter nor its connection.
  if (CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight), QString(), QString())) {
    if (_pExportButton != nullptr) {
      _pExportButton->installEventFilter(this);
      connect(_pExportButton, &QPushButton::clicked, this, &CSearchTab::SlotExport);
    }
  } else {
    if (_pExportButton != nullptr) _pExportButton->hide();
    if (auto* label = dialog->findChild<QWidget*>(QStringLiteral("exportLabel"))) label->hide();
  }

  // The numbers read as row, column, row span and column span on a grid of four columns, following
  // the form's layout: the search button starts at column 2 of row 2 and covers two columns, the
  // result list fills all four of row 3. A widget moved in the form must be moved here too.
  _Map.add(_pTimeRangeList, 0, 0, 1, 2);
  _Map.add(_pCameraFilterList, 0, 2, 1, 1);
  _Map.add(_pCameraSelectionButton, 0, 3, 1, 1);
  _Map.add(_pStartTimeEdit, 1, 0, 1, 1);
  _Map.add(_pStartDateEdit, 1, 1, 1, 1);
  _Map.add(_pTypeFilterList, 1, 2, 1, 1);
  _Map.add(_pTypeSelectionButton, 1, 3, 1, 1);
  _Map.add(_pEndTimeEdit, 2, 0, 1, 1);
  _Map.add(_pEndDateEdit, 2, 1, 1, 1);
  _Map.add(_pSearchButton, 2, 2, 1, 2);
  _Map.add(_pCustomSearchList, 3, 0, 1, 4);
  _Map.add(_pExportButton, 4, 0, 1, 1);
  _Map.add(_pLockButton, 4, 1, 1, 1);
  _Map.add(_pPlayButton, 4, 2, 1, 1);
  _Map.add(_pCancelButton, 4, 3, 1, 1);
  addWidgetMap(&_Map);
  installMappedWidgets(this);
  LMXStyle::setChildColorPalettes(dialog, 1);
}

// Brings the members and the editors into line. A preset first computes both times from now; with
// kUserDefined, without a list or with no current entry, the members stay as they are and are only
// shown.
void CSearchTab::TimeRangeListSlot() {
  const int index = _pTimeRangeList != nullptr ? _pTimeRangeList->currentIndex() : kUserDefined;
  if (index >= kLastDay && index <= kLastWeek) {
    // Indexed by the preset: entry 2, the last week, gives a start seven days before now.
    static const int kDays[] = {1, 3, 7};
    const QDateTime now = CUtility::Now();
    _StartTime = now.addDays(-kDays[index]);
    _EndTime = now;
  }
  // Copies: each write below runs a slot that may change the members.
  const QDateTime start = _StartTime;
  const QDateTime end = _EndTime;
  if (_pStartTimeEdit != nullptr && _pStartTimeEdit->time() != start.time())
    _pStartTimeEdit->setTime(start.time());
  if (_pStartDateEdit != nullptr && _pStartDateEdit->date() != start.date())
    _pStartDateEdit->setDate(start.date());
  if (_pEndTimeEdit != nullptr && _pEndTimeEdit->time() != end.time()) _pEndTimeEdit->setTime(end.time());
  if (_pEndDateEdit != nullptr && _pEndDateEdit->date() != end.date()) _pEndDateEdit->setDate(end.date());
}

void CSearchTab::StartDateChangedSlot(const QDate& date) {
  // Also ends the call that TimeRangeListSlot causes by writing to the editor: the member already
  // holds that date, so the preset stays chosen and is not turned into the user-defined entry.
  if (date == _StartTime.date()) return;
  _StartTime.setDate(date);
  // Keeps the range from running backwards. With the end on the 10th, a start moved to the 12th
  // pulls the end to the 12th. That write runs EndDateChangedSlot, which updates _EndTime and
  // finds the dates in order, so the two slots do not chase each other.
  if (_pEndDateEdit != nullptr && _pStartDateEdit != nullptr &&
      _pEndDateEdit->date() < _pStartDateEdit->date())
    _pEndDateEdit->setDate(_pStartDateEdit->date());
  if (_pTimeRangeList != nullptr) _pTimeRangeList->setCurrentIndex(kUserDefined);
}

void CSearchTab::EndDateChangedSlot(const QDate& date) {
  if (!date.isValid() || date.day() == 0 || date == _EndTime.date()) return;
  _EndTime.setDate(date);
  // The mirror of the start's rule: here the date just entered wins and the start is moved back to
  // it.
  if (_pEndDateEdit != nullptr && _pStartDateEdit != nullptr &&
      _pEndDateEdit->date() < _pStartDateEdit->date())
    _pStartDateEdit->setDate(date);
  if (_pTimeRangeList != nullptr) _pTimeRangeList->setCurrentIndex(kUserDefined);
}

void CSearchTab::StartTimeChangedSlot(const QTime& time) {
  if (time == _StartTime.time()) return;
  _StartTime.setTime(time);
  if (_pEndTimeEdit != nullptr && _pStartTimeEdit != nullptr &&
      _pEndTimeEdit->time() < _pStartTimeEdit->time())
    _pEndTimeEdit->setTime(_pStartTimeEdit->time());
  if (_pTimeRangeList != nullptr) _pTimeRangeList->setCurrentIndex(kUserDefined);
}

void CSearchTab::EndTimeChangedSlot(const QTime& time) {
  if (time == _EndTime.time()) return;
  _EndTime.setTime(time);
  // Times are compared only when both dates are the same day. An end of 09:00 against a start of
  // 10:00 moves the start to 09:00 on one day, but is a proper range when the start lies on the
  // day before.
  if (_pStartDateEdit != nullptr && _pEndDateEdit != nullptr && _pStartTimeEdit != nullptr &&
      _pStartDateEdit->date() == _pEndDateEdit->date() && time < _pStartTimeEdit->time())
    _pStartTimeEdit->setTime(time);
  if (_pTimeRangeList != nullptr) _pTimeRangeList->setCurrentIndex(kUserDefined);
}

bool CSearchTab::MaySearch(const QString& cameraUdn) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(kSearchRight),
                                             QStringLiteral("SYS_PERM_DeviceUdn"), cameraUdn);
}

// Rebuilds the camera names, their UDNs and the filter's entries from the store. It touches
// widgets and maps without a lock, so it belongs on the GUI thread; other threads go through
// ReloadCamerasSoon. The argument is the tick given to cameras seen for the first time and leaves
// known ones as they are.
void CSearchTab::loadCameraNames(bool select) {
  QList<COnlineDeviceObj*> cameras;
  for (COnlineDeviceObj* device : DevicesOfKind("CAMERA", kCameraClass)) {
    // DevicesOfKind also returns devices matched by type alone. The class test here is what makes
    // the static_cast below valid.
    if (!IsCamera(device) || device->IsDisabled()) continue;
    if (!MaySearch(device->GetUdn())) continue;
    cameras.append(device);
  }
  // Cameras that went away keep their entry and their tick, but no longer their object: the store
  // deletes it.
  for (CameraSearchParameter* parameter : std::as_const(_deviceMap)) parameter->device = nullptr;
  QStringList names;
  for (COnlineDeviceObj* device : std::as_const(cameras)) {
    const QString udn = device->GetUdn();
    names << device->GetName();
    auto* camera = static_cast<COnlineCameraDeviceObj*>(device);
    // A known camera gets its current object back and keeps the user's tick, which is why entries
    // are updated and not made anew.
    auto found = _deviceMap.find(udn);
    if (found != _deviceMap.end()) {
      found.value()->device = camera;
    } else {
      auto* parameter = new CameraSearchParameter();
      parameter->device = camera;
      parameter->search = select;
      _deviceMap.insert(udn, parameter);
    }
  }
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // The picker and the filter match names to UDNs by position, so the UDNs must follow the sorted
  // names, also when names repeat. With Lobby, Door, Door as cameras 0, 1, 2, the sorted list is
  // Door, Door, Lobby: the first Door takes camera 1, the second finds it taken and gets 2, and
  // Lobby gets 0.
  QList<bool> taken(cameras.size(), false);
  QStringList udns;
  for (const QString& name : std::as_const(sorted)) {
    for (int i = 0; i < cameras.size(); ++i) {
      if (taken[i] || names[i] != name) continue;
      taken[i] = true;
      udns << cameras[i]->GetUdn();
      break;
    }
  }
  _deviceNameList = sorted;
  _deviceUIDList = udns;
  if (_pCameraFilterList != nullptr) {
    const QSignalBlocker quiet(_pCameraFilterList);
    while (_pCameraFilterList->count() > 2) _pCameraFilterList->removeItem(2);
    // Entries 0 and 1 are the form's own, and the names start at 2. CalcDeviceFilters and
    // PopupCameraSelection count on this offset. The signals are blocked so that the rebuild does
    // not look like a choice.
    _pCameraFilterList->insertItems(2, _deviceNameList);
    _pCameraFilterList->adjustSize();
  }
}

// Turns the filter's current entry into UDNs. Entry 0 sets no filter and gives an empty list,
// entry 1 gives the cameras ticked in the picker, and from 2 on it is the single camera at that
// position.
QStringList CSearchTab::CalcDeviceFilters() {
  QStringList udns;
  const int index = _pCameraFilterList != nullptr ? _pCameraFilterList->currentIndex() : 0;
  if (index <= 0) return udns;
  if (index == 1) {
    for (const QString& udn : std::as_const(_deviceUIDList)) {
      CameraSearchParameter* parameter = _deviceMap.value(udn, nullptr);
      // The map also keeps cameras that went away, so a tick alone is not enough: the object must
      // be there, and the right is asked again because it may have changed since the list was
      // loaded.
      if (parameter != nullptr && parameter->search && parameter->device != nullptr && MaySearch(udn))
        udns << udn;
    }
    return udns;
  }
  // Entry 5 is the UDN at position 3. A position beyond the list gives an empty string, which the
  // next line drops.
  const QString udn = _deviceUIDList.value(index - 2);
  if (!udn.isEmpty() && MaySearch(udn)) udns << udn;
  return udns;
}

void CSearchTab::ReloadCamerasSoon() {
  if (OnGuiThread()) {
    loadCameraNames(false);
    return;
  }
  // The camera list is the GUI's: a notice from a device-manager thread reloads it there, once.
  if (_cameraReloadQueued.exchange(true)) return;
  QMetaObject::invokeMethod(this, "ReloadQueuedCameras", Qt::QueuedConnection);
}

void CSearchTab::ReloadQueuedCameras() {
  // Cleared before loading, not after. A notice that comes during the load then queues another
  // reload; with the order reversed it would be swallowed and its change missed.
  _cameraReloadQueued = false;
  loadCameraNames(false);
}

void CSearchTab::DeviceOnline(COnlineDeviceObj* device) {
  if (device == nullptr || device->GetClassName().isEmpty()) return;
  if (IsRecorder(device)) {
    QMutexLocker<QMutex> held(&_NVRListMutex);
    // The same recorder can be announced more than once, as DeviceModified also ends up here and
    // ShowDlg fills the list itself. NVRCount must count it once.
    if (!_NVRList.containsRef(device)) _NVRList.append(device);
  } else if (IsCamera(device)) {
    ReloadCamerasSoon();
  }
}

void CSearchTab::DeviceOffline(COnlineDeviceObj* device, bool /*deleted*/) {
  if (device == nullptr) return;
  if (IsRecorder(device)) {
    QMutexLocker<QMutex> held(&_NVRListMutex);
    _NVRList.removeRef(device);
  } else if (IsCamera(device)) {
    // The store may delete the object after this notice: no entry may keep pointing at it.
    ReloadCamerasSoon();
  }
}

void CSearchTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE /*state*/) {
  if (device == nullptr) return;
  if (IsRecorder(device)) {
    // Any state but ONLINE takes the recorder off the list, so the list holds those that can be
    // reached now.
    if (device->GetState() == ONLINE) {
      DeviceOnline(device);
    } else {
      DeviceOffline(device, true);
    }
  } else if (IsCamera(device)) {
    ReloadCamerasSoon();
  }
}

int CSearchTab::NVRCount() {
  QMutexLocker<QMutex> held(&_NVRListMutex);
  return _NVRList.count();
}

void CSearchTab::ShowDlg() {
  if (_pDlg == nullptr) return;
  const QDate today = CUtility::Now().date();
  if (_pStartDateEdit != nullptr) _pStartDateEdit->setMaximumDate(today);
  if (_pEndDateEdit != nullptr) _pEndDateEdit->setMaximumDate(today);
  {
    // Device notices may change the list from other threads meanwhile.
    QMutexLocker<QMutex> held(&_NVRListMutex);
    // Fills the list from the store when no notice has done so yet. The store's list mutex is
    // taken inside while _NVRListMutex is held; code that needs both must take them in this order
    // or risk a deadlock.
    if (_NVRList.isEmpty()) {
      for (COnlineDeviceObj* device : DevicesOfKind("NVR", kRecorderClass)) _NVRList.append(device);
    }
  }
  loadCameraNames(false);
  // -1 means that no choice has been remembered yet. Reloading the names comes first, because the
  // index may point at one of them.
  if (_pCameraFilterList != nullptr)
    _pCameraFilterList->setCurrentIndex(_lastCameraIndex == -1 ? 0 : _lastCameraIndex);
  // A preset is counted from now, so it is computed afresh at each opening; a user-defined range
  // comes back as it was left.
  TimeRangeListSlot();
  UpdateKeyBoardBtns();
  // Fitted on the screen it is shown on, before it is centred there.
  FitResultList(_pCustomSearchList);
  LMXStyle::roundCorners(_pDlg);
  LMXStyle::setWidgetOpacity(_pDlg, LMXStyle::Opaque);
  CUtility::ResizeDlg(_pDlg);
  _pDlg->raise();
  _pDlg->show();
  _pDlg->activateWindow();
}

void CSearchTab::HideDlg() {
  if (_pDlg == nullptr) return;
  // The focus goes back to the parent if it still exists, else to the main widget, and does so
  // before the dialog disappears.
  QWidget* back = _pParentWidget != nullptr ? _pParentWidget.data() : CUtility::MainWidget();
  if (back != nullptr) {
    back->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
  }
  if (_InfoBar != -1) LMXInfoBar::close(_InfoBar);
  _InfoBar = -1;
  RestoreCursor();
  _pDlg->hide();
  // Remembered for ShowDlg, which sets the filter back to it.
  if (_pCameraFilterList != nullptr) _lastCameraIndex = _pCameraFilterList->currentIndex();
}

void CSearchTab::CloseSlot() {
  if (_pSearchButton != nullptr) _pSearchButton->setFocus(Qt::OtherFocusReason);
  HideDlg();
}

bool CSearchTab::IsShown() const { return _pDlg != nullptr && !_pDlg->isHidden(); }

void CSearchTab::SetDateTime(QDateTime start, QDateTime end) {
  _StartTime = std::move(start);
  _EndTime = std::move(end);
  if (_pTimeRangeList != nullptr) {
    // Must come before TimeRangeListSlot: with a preset still chosen, that call would overwrite
    // the given times with ones counted from now.
    _pTimeRangeList->setCurrentIndex(kUserDefined);
    TimeRangeListSlot();
  }
}

void CSearchTab::PopupCameraSelection() {
  if (_pDlg == nullptr) return;
  _pDlg->hide();
  SearchCameraSelectDialog picker(nullptr);
  // The picker works on the tab's own lists and map, so the ticks are already changed when Show
  // returns. The result 1 decides only about the switch to the custom entry.
  picker.SetCameras(&_deviceNameList, &_deviceUIDList, &_deviceMap);
  if (picker.Show() == 1 && _pCameraFilterList != nullptr) {
    if (_pCameraFilterList->currentIndex() != 1) _pCameraFilterList->setCurrentIndex(1);
    _lastCameraIndex = 1;
  }
  UpdateKeyBoardBtns();
  _pDlg->raise();
  _pDlg->show();
  _pDlg->activateWindow();
  // Read after OK and Cancel alike, since the ticks hold either way. Exactly one selected camera
  // is shown as itself and not as the custom entry: row 0 becomes entry 2, behind the two fixed
  // ones.
  const int row = picker.getSelectedCamera();
  if (row >= 0 && _pCameraFilterList != nullptr) _pCameraFilterList->setCurrentIndex(row + 2);
}

void CSearchTab::PopupTypeSelection() {
  if (_pDlg == nullptr) return;
  _pDlg->hide();
  SearchTypeSelectDialog picker(nullptr);
  picker.SetTypes(&_types);
  if (picker.Show() == 1 && _pTypeFilterList != nullptr && _pTypeFilterList->currentIndex() != 1)
    _pTypeFilterList->setCurrentIndex(1);
  UpdateKeyBoardBtns();
  _pDlg->show();
  _pDlg->activateWindow();
  if (picker.getNumSelectedTypes() == 1 && _pTypeFilterList != nullptr) {
    QList<QString> selected;
    picker.getSelectedTypes(selected);
    // The entry is found by its exact text, case included, so the picker's rows and the filter's
    // entries must be worded alike.
    _pTypeFilterList->setCurrentIndex(
        _pTypeFilterList->findText(selected.value(0), Qt::MatchExactly | Qt::MatchCaseSensitive));
  }
}

void CSearchTab::UpdateKeyBoardBtns() {
  // Gives up when the mutex is not free at once. Waiting is not worth it for lights, and this runs
  // on every focus change the filter sees, so the next one brings them up to date.
  if (!_keyboardMutex.tryLock()) return;
  // Declared outside the try so that the release below is reached after an exception too. Each
  // plugin fetched here is given back once.
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("HIDManager");
    auto* hid = static_cast<HIDManager*>(plugin);
    const bool rows = _pCustomSearchList != nullptr && _pCustomSearchList->topLevelItemCount() > 0;
    const bool mayExport =
        CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight), QString(), QString());
    if (hid != nullptr) {
      for (RK_UINT16 id : {kJogPadOff, kNumPadOff, kJoyPadOff}) hid->ApplyLightTemplate(id);
    }
    // Does nothing without an input-device manager. The rest of the method still runs then,
    // because it also enables and disables the dialog's buttons.
    auto light = [hid](int key, unsigned char colour) {
      if (hid != nullptr) hid->SetLightOn(Key(key), colour, false);
    };
    if (!rows) {
      light(Qt::Key_F1, kOff);
      light(Qt::Key_F2, kOff);
    } else {
      light(Qt::Key_F1, 6);
      light(Qt::Key_F2, 3);
      light(Qt::Key_Plus, 7);
      light(Qt::Key_Minus, 7);
    }
    // Play needs rows and nothing more, while export further down needs the right as well.
    if (_pPlayButton != nullptr) _pPlayButton->setEnabled(rows);
    // A focus change must not make a row without an end lockable again.
    if (_pLockButton != nullptr) _pLockButton->setEnabled(rows && LockAllowed());
    if (rows && mayExport) {
      light(Qt::Key_F3, 2);
      if (_pExportButton != nullptr) _pExportButton->setEnabled(true);
    } else {
      light(Qt::Key_F1, kOff);
      if (_pExportButton != nullptr) _pExportButton->setEnabled(false);
    }
    if (_pPlayButton != nullptr && _pPlayButton->isEnabled()) light(Qt::Key_F3, 2);
    light(Qt::Key_F4, 1);
    light(Ostrel::Key_LMenu, 4);
    light(Qt::Key_M, 4);
    light(Qt::Key_Plus, 7);
    light(Qt::Key_Minus, 7);
    if (hid != nullptr) {
      hid->SetDeviceBrightness(kBrightness, -1);
      hid->Apply();
    }
  } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): the lights are not worth a message
  }
  if (plugin != nullptr) plugin->Release(-1);
  _keyboardMutex.unlock();
}

// Sees events before the widgets do. Focus and activation are only watched and passed on with
// false; the two menu keys are handled here, and everything else is left to the base class's
// filter. Once the program is no longer running, nothing is touched.
bool CSearchTab::eventFilter(QObject* object, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  if (event->type() == QEvent::FocusIn) {
    UpdateKeyBoardBtns();
    return false;
  }
  if (event->type() == QEvent::WindowActivate) {
    if (_pSearchButton != nullptr) _pSearchButton->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (event->type() == QEvent::Resize) return onResize(object);
  if (event->type() == QEvent::KeyPress) {
    // The console keyboard's two menu keys, which the base filter does not know.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Ostrel::Key_LMenu || key == Ostrel::Key_RMenu) return onMenuPressed(object);
  }
  return filter(object, event, true);
}

// The function keys run the same slots as the buttons: F1 export, F2 lock, F3 play, F4 close. The
// menu keys start the search. Each handler returns true to report the key as used up.
bool CSearchTab::onF1Pressed(QObject* /*object*/) {
  SlotExport();
  return true;
}

bool CSearchTab::onF2Pressed(QObject* /*object*/) {
  lockClipSlot();
  return true;
}

bool CSearchTab::onF3Pressed(QObject* /*object*/) {
  SlotPlay();
  return true;
}

bool CSearchTab::onF4Pressed(QObject* /*object*/) {
  CloseSlot();
  return true;
}

bool CSearchTab::onMenuPressed(QObject* /*object*/) {
  SearchButtonSlot();
  return true;
}

bool CSearchTab::onResize(QObject* object) {
  // The rounded outline is cut for one size, so it has to be cut again after each resize. The
  // false returned below lets the widget go on with its own handling.
  if (auto* widget = qobject_cast<QWidget*>(object)) LMXStyle::roundCorners(widget);
  return false;
}

void CSearchTab::ShowInfo(const QString& text, int priority, int seconds) {
  // One bar at a time: the old one is closed before its id is overwritten, as it could not be
  // closed afterwards. -1 stands for no bar.
  if (_InfoBar != -1) LMXInfoBar::close(_InfoBar);
  _InfoBar = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, text, priority, seconds);
}

void CSearchTab::RestoreCursor() {
  // Qt keeps override cursors on a stack, and restoring takes off the top one. The flag makes sure
  // that the tab removes only a cursor it has set, and only once, although both HideDlg and the
  // destructor call this.
  if (!_cursorSet) return;
  _cursorSet = false;
  QApplication::restoreOverrideCursor();
}
