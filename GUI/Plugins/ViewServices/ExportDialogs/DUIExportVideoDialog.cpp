// DUIExportVideoDialog.cpp: the export video dialog.
#include "DUIExportVideoDialog.h"

#include "EstimationWorker.h"
#include "ExportModel.h"

#include "System/ConsolePlugins.h"
#include "System/ConsoleServices.h"
#include "System/DMAbstractSlots.h"
#include "System/DVDUtility.h"
#include "System/DataStore.h"
#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/MainWindow.h"
#include "System/InfoBar.h"
#include "System/LMXStyle.h"
#include "System/MainViewNeighbours.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelDevice.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <string>

// Lets the user choose a time range of a camera's recordings, see its duration and size, play it
// and export it. Show loads the timeline and ends in SetUpShow; afterwards updateDateTime carries
// changes from the timeline to the edits and updateGraph carries them back, with m_dateTimeLock
// breaking the circle. Two worker threads read the timeline and post events, which customEvent
// passes to updateEstimationResults and continueExport. The form has to be built by initialize
// before anything is loaded, and the workers have to end before the timeline is deleted.
bool DUIExportVideoDialog::m_bUserChoseDefaults = false;
// Shared by all dialogs for as long as the program runs. Once m_bUserChoseDefaults is set,
// SetUpShow uses these two instead of the values stored for the user.
int DUIExportVideoDialog::m_UserChosenDestination = 0;
int DUIExportVideoDialog::m_UserChosenFormat = 0;

namespace {

// Ten minutes: the length of the range offered when the caller gives no range of its own.
constexpr int kLastSeconds = 600;
// The search reaches an hour past both ends: a range from 10:00 to 10:10 is searched from 09:00 to
// 11:10.
constexpr int kSearchMarginSeconds = 3600;
constexpr int kCameraNameWidth = 200;
constexpr int kKeptTailCharacters = 5;
constexpr int kInfoBarMessage = 0;
constexpr int kSearchPriority = 20;
constexpr int kPreparePriority = 60;
constexpr int kNoticePriority = 50;
constexpr int kNoticeSeconds = 3;
constexpr int kCheckingSeconds = 6;
// The entry has no end of its own, so each path through continueExport has to reach CloseEntries.
constexpr int kUntilClosed = -1;
// These positions hold only while the box has both entries. Without the disc entry the removable
// drive moves to 0, which is why the export code also looks at count().
constexpr int kDestinationDisc = 0;
constexpr int kDestinationDrive = 1;
// Position of the format whose export carries the player along, which adds to the size shown.
constexpr int kPlayerFormatIndex = 0;
constexpr int kTimelineWidth = 100;
constexpr int kTimelineHeight = 75;
constexpr int kKeyLightEnter = 7;
constexpr unsigned char kKeyBrightness = 175;
const char* const kRecorderClass = "COnlineNVRDeviceObj";
const char* const kAlarmDialog = "DUI_AlarmDlg";

/// One reference on the plug-in `name` as `T`, released when it goes; empty when there is none.
/// The factory's exceptions pass to the caller.
template <class T>
CZtAutoRef<T> Plugin(const char* name) {
  // The cast below is unchecked, so the name and T have to belong together. The 0 takes over the
  // reference the factory gave, without adding another.
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(name, &plugin) != 1) plugin = nullptr;
  return CZtAutoRef<T>(static_cast<T*>(plugin), 0);
}

// Keeps whole seconds only: 10:00:00.900 becomes 10:00:00.
CZtTime ToZtTime(const QDateTime& utc) {
  CZtTime t;
  t.SetUTC(utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString());
  return t;
}

QString UserName() { return CDataStore::Instance()->GetPreferences()->GetUserName(); }

/// The environment's word on the disc drive: unset or empty, "yes", or anything else.
enum class DiscDrive { None, Yes, Other };
// The comparison is exact, so "YES" or "1" count as Other. The variable is read anew at each call.
DiscDrive DiscDriveSetting() {
  const QByteArray value = qgetenv("VARNO_DVD");
  if (value.isEmpty()) return DiscDrive::None;
  return value == "yes" ? DiscDrive::Yes : DiscDrive::Other;
}

/// The date and time edits show the console's formats.
void SetUpEdits(QDateEdit* date, QTimeEdit* time) {
  if (date == nullptr || time == nullptr) return;
  CDataStore::Instance()->SetUpDateTimeEdits(date, time);
}

/// The instant the tile's picture shows (UTC); invalid when the tile cannot tell.
QDateTime FrameTime(IZtMediaWidget* tile) {
  QDateTime frame;
  // The method is called by name, so a tile without it only makes the call fail and leaves frame
  // invalid. The direct connection is needed for the return value, which a queued call cannot
  // deliver.
  QMetaObject::invokeMethod(tile, "GetCurrentFrameTime", Qt::DirectConnection,
                            Q_RETURN_ARG(QDateTime, frame));
  return frame;
}

}  // namespace

// Makes the workers but no widgets: the form is built by initialize at the first Show, so the
// widget members have to be tested before use.
DUIExportVideoDialog::DUIExportVideoDialog(QWidget* parent)
    : ZtDlgBase(parent),
      m_infoBar(LMXInfoBar::INVALID_INFO_BAR_ID),
      m_infoPrepare(LMXInfoBar::INVALID_INFO_BAR_ID),
      m_infoNotice(LMXInfoBar::INVALID_INFO_BAR_ID),
      _playbackTime(QDateTime::currentDateTimeUtc()),
      _estimationThread(new EstimationWorkerThread()),
      _exportThread(new ExportWorkerThread()) {
  _estimationThread->SetEventReceiver(this);
  _exportThread->SetEventReceiver(this);
  // Without an export manager the dialog still opens; GetExportManager tries again at each call
  // while it has none.
  try {
    GetExportManager();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

DUIExportVideoDialog::~DUIExportVideoDialog() {
  // The workers read the timeline: they end before it goes. What they still post finds no
  // dialog to act on.
  m_closing = true;
  // A QThread must not be deleted while it runs, hence the wait before each delete.
  _estimationThread->wait();
  delete _estimationThread;
  _exportThread->wait();
  delete _exportThread;
  if (!m_SearchGraph.isNull()) {
    // The filter and the query are taken off while the timeline is still whole, so neither reaches
    // this dialog during the delete.
    m_SearchGraph->removeEventFilter(this);
    m_SearchGraph->CancelQuery();
    delete m_SearchGraph.data();
  }
  // The data the timeline made for itself. Show(CZtSearchDisplay*) sets the pointer to null when
  // the timeline frees that data by taking another's, so it is not deleted twice.
  delete m_ownSearchData;
  // Delivers what the workers posted before they ended, while m_closing makes customEvent drop it.
  QCoreApplication::processEvents();
  _cameraStreamParameters.Clear();
  m_pExportManager.Clear();
}

// The dialog keeps the reference, so callers must not release the pointer. It may be null, and the
// factory's exceptions pass through.
CExportManager* DUIExportVideoDialog::GetExportManager() {
  if (m_pExportManager.IsEmpty() != 0) m_pExportManager = Plugin<CExportManager>("ExportManager");
  return m_pExportManager.Raw();
}

CZtSearchDisplay* DUIExportVideoDialog::SearchDisplay() { return m_SearchGraph.data(); }

// Gives the device of the recording under the timeline's selected time, or null when there is no
// timeline, no data or no recording at that instant.
COnlineDeviceObj* DUIExportVideoDialog::getCurrentDevice() {
  if (m_SearchGraph.isNull()) return nullptr;
  CZtSearchData* data = m_SearchGraph->GetData();
  if (data == nullptr) return nullptr;
  QDateTime selected = m_SearchGraph->GetSelectedTimeUTC();
  CInterval* interval = data->GetIntervalUTC(selected);
  return interval != nullptr ? interval->GetDevice() : nullptr;
}

// The form is loaded and connected once, guarded by isSet(); only the lines after that block run
// at every Show. A widget the form does not have stays null and is left out from then on.
void DUIExportVideoDialog::initialize() {
  if (isSet() == 0) {
    QByteArray form("LMXExportVideo");
    QByteArray name("ExportVideoDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("dui_export"), QString(), 1);
    // The form could not be loaded: m_SearchGraph stays null, which the Show overloads test before
    // they load anything.
    if (isSet() == 0) return;

    m_BeginExportButton = getButtonPtr("BtnBeginExport");
    m_TimeButton = getButtonPtr("BtnStartTime");
    m_PlayButton = getButtonPtr("PlayButton");
    m_CancelButton = getButtonPtr("BtnCancel");
    if (m_BeginExportButton != nullptr)
      connect(m_BeginExportButton, &QPushButton::clicked, this, &DUIExportVideoDialog::beginExport);
    if (m_TimeButton != nullptr)
      connect(m_TimeButton, &QPushButton::clicked, this, &DUIExportVideoDialog::setStartEndDateTime);
    if (m_PlayButton != nullptr) {
      connect(m_PlayButton, &QPushButton::clicked, this, &DUIExportVideoDialog::play);
      // Play needs a device and a time, which the first estimate with clips brings.
      m_PlayButton->setEnabled(false);
    }
    if (m_CancelButton != nullptr)
      connect(m_CancelButton, &QPushButton::clicked, this, &DUIExportVideoDialog::cancelDialog);

    m_DestinationField = getComboBoxPtr("DestinationField");
    // The signal activated comes only from the user, not from setCurrentIndex. So the values
    // SetUpShow puts into the boxes are not taken for a choice of the user's.
    if (m_DestinationField != nullptr)
      connect(m_DestinationField, qOverload<int>(&QComboBox::activated), this,
              &DUIExportVideoDialog::handleDestinationChange);
    m_VerificationField = getCheckBoxPtr("VerificationField");
    // Without a disc drive only the removable drive is offered; the check box goes only when the
    // drive is not named at all.
    const DiscDrive drive = DiscDriveSetting();
    if (drive != DiscDrive::Yes && m_DestinationField != nullptr && m_DestinationField->count() > 0)
      m_DestinationField->removeItem(0);
    if (drive == DiscDrive::None && m_VerificationField != nullptr) m_VerificationField->hide();

    m_FormatField = getComboBoxPtr("FormatField");
    if (m_FormatField != nullptr)
      connect(m_FormatField, qOverload<int>(&QComboBox::activated), this,
              &DUIExportVideoDialog::handleFormatChange);
    m_CameraLabel = getLabelPtr("CameraLabel");
    m_DurationLabel = getLabelPtr("DurationLabel");
    m_SizeLabel = getLabelPtr("SizeLabel");
    m_StartTimeEdit = qobject_cast<QTimeEdit*>(getItemPtr("StartTime"));
    m_StartDateEdit = qobject_cast<QDateEdit*>(getItemPtr("StartDate"));
    m_EndTimeEdit = qobject_cast<QTimeEdit*>(getItemPtr("EndTime"));
    m_EndDateEdit = qobject_cast<QDateEdit*>(getItemPtr("EndDate"));
    // These signals also come when the program sets an edit; updateDateTime holds m_dateTimeLock
    // meanwhile, so that updateGraph ignores them.
    if (m_StartTimeEdit != nullptr)
      connect(m_StartTimeEdit, &QTimeEdit::timeChanged, this, &DUIExportVideoDialog::updateStart);
    if (m_StartDateEdit != nullptr)
      connect(m_StartDateEdit, &QDateEdit::dateChanged, this, &DUIExportVideoDialog::updateStart);
    if (m_EndTimeEdit != nullptr)
      connect(m_EndTimeEdit, &QTimeEdit::timeChanged, this, &DUIExportVideoDialog::updateEnd);
    if (m_EndDateEdit != nullptr)
      connect(m_EndDateEdit, &QDateEdit::dateChanged, this, &DUIExportVideoDialog::updateEnd);
    SetUpEdits(m_StartDateEdit, m_StartTimeEdit);
    SetUpEdits(m_EndDateEdit, m_EndTimeEdit);

    auto* container = qobject_cast<QWidget*>(SlotGetChildObject(m_pDlg, QStringLiteral("TimelineContainer")));
    if (container != nullptr) {
      auto* layout =
          new QHBoxLayout(container);  // NOLINT(cppcoreguidelines-owning-memory): the container owns it
      layout->setContentsMargins(0, 0, 0, 0);
      m_SearchGraph = new CZtSearchDisplay(container);
      layout->addWidget(m_SearchGraph);
      // Remembered apart from the timeline, because the destructor has to know whether this data
      // is still there to delete.
      m_ownSearchData = m_SearchGraph->GetData();
      connect(m_SearchGraph.data(), &CZtSearchDisplay::DateTimeChanged, this,
              &DUIExportVideoDialog::updateDateTime);
      const QRect at = m_SearchGraph->geometry();
      m_SearchGraph->setGeometry(at.x(), at.y(), kTimelineWidth, kTimelineHeight);
    }

    // Row, column and spans of each widget: the timeline in row 4 spans the five columns that the
    // buttons in row 5 share as 2 + 1 + 1 + 1. The map is a member because addWidgetMap is given
    // its address.
    const struct {
      QWidget* widget;
      int row, column, rowSpan, columnSpan;
    } grid[] = {{m_DestinationField, 0, 0, 1, 1},  {m_VerificationField, 0, 1, 1, 1},
                {m_FormatField, 1, 0, 1, 2},       {m_StartTimeEdit, 2, 0, 1, 1},
                {m_StartDateEdit, 2, 1, 1, 1},     {m_EndTimeEdit, 3, 0, 1, 1},
                {m_EndDateEdit, 3, 1, 1, 1},       {m_SearchGraph.data(), 4, 0, 1, 5},
                {m_BeginExportButton, 5, 0, 1, 2}, {m_TimeButton, 5, 2, 1, 1},
                {m_PlayButton, 5, 3, 1, 1},        {m_CancelButton, 5, 4, 1, 1}};
    for (const auto& cell : grid) {
      if (cell.widget != nullptr)
        m_Map.add(cell.widget, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    addWidgetMap(&m_Map);
    installMappedWidgets(this);

    // The workers can get the timeline only now that it exists; in a form without the container
    // this is null.
    _estimationThread->SetSearchDisplay(m_SearchGraph.data());
    _exportThread->SetSearchDisplay(m_SearchGraph.data());
  }
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  if (m_BeginExportButton != nullptr) m_BeginExportButton->setFocus();
  setKeyboardLightsOnEnter();
  // Holds back the estimates that changes of the timeline, the edits or the format would start
  // while a Show is still loading.
  m_bLoadingDialog = true;
}

// Returns 0 when there is no timeline or loading it fails. Otherwise it returns m_Result as it
// stands right after the dialog appears, since show() does not wait for the user's answer.
int DUIExportVideoDialog::Show(COnlineDeviceObj* device, QDateTime startUTC, QDateTime endUTC,
                               QString eventUrn) {
  initialize();
  if (m_SearchGraph.isNull()) return 0;
  try {
    CZtSearchData* data = m_SearchGraph->GetData();
    StreamQueryConstraints constraints;
    constraints.ConstrainStartTime = true;
    constraints.StartTime = startUTC.addSecs(-kSearchMarginSeconds);
    constraints.ConstrainEndTime = true;
    constraints.EndTime = endUTC.addSecs(kSearchMarginSeconds);
    constraints.EventUrn = eventUrn;
    data->SetConstraints(constraints);
    // The dialog is used again for later calls. Without the disconnect each Show would add a
    // connection, and one search result would be handled several times.
    disconnect(data, &CZtSearchData::NewSearchResults, this, &DUIExportVideoDialog::updateSearchResults);
    connect(data, &CZtSearchData::NewSearchResults, this, &DUIExportVideoDialog::updateSearchResults);

    m_SearchGraph->SetSearchUnupdateStatus(true);
    m_SearchGraph->SetQuickSearchFlag(true);
    // Set before the load, so that results arriving during it can clear the flag again.
    // beginExport reads it to tell a running search from an empty result.
    m_searching = true;
    m_SearchGraph->LoadDevice(device);
    m_SearchGraph->SetBounds(QDateTimePlus(startUTC), QDateTimePlus(endUTC), false);
    for (int i = 0; i < 3; ++i) m_SearchGraph->ZoomOut();
    // The order makes the range: go to the start, set the mark there, then go to the end. Range()
    // reads it back as the span between mark and selected time.
    m_SearchGraph->SetPosFromTime(QDateTimePlus(startUTC));
    m_SearchGraph->MarkStart();
    m_SearchGraph->SetPosFromTime(QDateTimePlus(endUTC));
    m_SearchGraph->repaint();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return 0;
  }
  setCamera(device);
  SetUpShow();
  const int result = m_Result;
  // SetUpShow has just cleared the flag. It is set again so that the timeline starts no estimates
  // of its own until updateSearchResults reports recordings and clears it.
  m_bLoadingDialog = true;
  return result;
}

// Takes the camera and the time from the current tile. Without a tile or a device no dialog
// appears.
int DUIExportVideoDialog::Show() {
  IZtMediaWidget* tile = CDataStore::Instance()->GetCurrentMediaWidget();
  COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
  if (device == nullptr) return m_Result;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QDateTime start;
  QDateTime end;
  // The recorder is known by its device type or by its own class name; either is enough.
  const bool recorded =
      CDataStore::Instance()->IsDeviceObjClass(QLatin1String(kRecorderClass), device->GetDeviceType()) ||
      device->GetClassName() == QLatin1String(kRecorderClass);
  // A tile playing a recording that has shown no picture yet cannot say where it is: it gives its
  // last ten minutes, as live video does, rather than a range that ends where it starts.
  const QDateTime frame = recorded ? FrameTime(tile) : QDateTime();
  if (frame.isValid()) {
    // Whole seconds, as the export manager counts them.
    start = QDateTime::fromSecsSinceEpoch(frame.toSecsSinceEpoch(), Qt::UTC);
    // The range ends ten minutes after the picture, but not later than now. A picture from 5
    // minutes ago gives 5 minutes, one from 30 minutes ago gives the 10 minutes that follow it.
    end = start.secsTo(now) <= kLastSeconds ? now : start.addSecs(kLastSeconds);
  } else {
    start = now.addSecs(-kLastSeconds);
    end = now;
  }
  return Show(device, start, end, QString());
}

int DUIExportVideoDialog::Show(COnlineDeviceObj* device) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  return Show(device, now.addSecs(-kLastSeconds), now, QString());
}

// Takes over the data, the visible span and the selected time of another timeline, and marks ten
// minutes from that time. No search is started. With a null source the dialog is shown with what
// it held before.
int DUIExportVideoDialog::Show(CZtSearchDisplay* source) {
  initialize();
  if (source != nullptr && !m_SearchGraph.isNull()) {
    // The source's recordings are there already.
    m_searching = false;
    try {
      // The data first: taking it rescales the timeline and moves its slider, which would lose a
      // range marked before.
      CZtSearchData* shared = source->GetData();
      // Data that is shared already is not loaded again, so a second Show from the same source
      // skips the exchange.
      if (shared != nullptr && shared != m_SearchGraph->GetData()) {
        // The timeline frees its own data when it takes another's.
        if (m_SearchGraph->GetData() == m_ownSearchData) m_ownSearchData = nullptr;
        m_SearchGraph->LoadData(shared);
      }
      // The times at the source's left and right edges, x = 0 and x = width, become the bounds
      // here, so both timelines show the same span.
      m_SearchGraph->SetBounds(source->GetNextPrevTimeAt(0), source->GetNextPrevTimeAt(source->width()),
                               false);
      const QDateTimePlus selected = source->GetSelectedTimeUTC();
      m_SearchGraph->SetPosFromTime(selected);
      m_SearchGraph->MarkStart();
      m_SearchGraph->SetPosFromTime(selected.addMSecs(static_cast<qint64>(kLastSeconds) * 1000));
      CZtSearchData* data = m_SearchGraph->GetData();
      // The first continuous recording names the camera; without one the label stays as it is.
      CInterval* first = data != nullptr ? data->GetIntervalHead(CONTINUOUS) : nullptr;
      if (first != nullptr) setCamera(first->GetDevice());
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return 0;
    }
  }
  SetUpShow();
  return m_Result;
}

// The common end of the Show overloads: fills the boxes, hides the dialog in front and shows this
// one. The range has to be on the timeline already, because the estimates are asked for first.
void DUIExportVideoDialog::SetUpShow() {
  if (m_pDlg == nullptr) return;
  updateEstimates();
  SetUpEdits(m_StartDateEdit, m_StartTimeEdit);
  SetUpEdits(m_EndDateEdit, m_EndTimeEdit);

  int destination = m_UserChosenDestination;
  // A choice made since the program started wins over the values stored for the user.
  if (m_bUserChoseDefaults) {
    try {
      auto service = Plugin<CSrvVideoExport>("SrvVideoExport");
      if (service.IsEmpty() == 0 && m_FormatField != nullptr) {
        m_FormatField->clear();
        service->InitComboBox(m_FormatField, false);
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    // The index comes after the filling, since clear() drops the current one.
    if (m_FormatField != nullptr) m_FormatField->setCurrentIndex(m_UserChosenFormat);
  } else {
    try {
      QString target;
      QString format;
      auto dm = Plugin<IDMAbstract>("DMAbstract");
      if (dm.IsEmpty() == 0) {
        const QString user = UserName();
        dm->GetUserAttributeValue(user, QStringLiteral("DVRExportTarget"), &target);
        dm->GetUserAttributeValue(user, QStringLiteral("ExportFormat"), &format);
      }
      bool number = false;
      int storedKind = target.toInt(&number, 10);
      // A text that is no number, or no stored value at all, counts as kind 0.
      if (!number) storedKind = 0;
      auto service = Plugin<CSrvVideoExport>("SrvVideoExport");
      if (service.IsEmpty() == 0 && m_FormatField != nullptr) {
        m_FormatField->clear();
        service->InitComboBox(m_FormatField, false);
        service->SetComboBoxSelectedFormat(m_FormatField, &format);
      }
      switch (DiscDriveSetting()) {
        // Both entries are in the box, so the stored kind decides between them; a value other than
        // the disc's means the removable drive.
        case DiscDrive::Yes:
          destination = storedKind == EXPORT_ITEM_TYPE_DVD ? kDestinationDisc : kDestinationDrive;
          break;
        // initialize took the disc entry out in this case, so position 0 is the removable drive.
        case DiscDrive::Other:
          destination = kDestinationDisc;
          break;
        case DiscDrive::None:
          break;
      }
      m_UserChosenDestination = destination;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      destination = m_UserChosenDestination;
    }
  }
  if (m_DestinationField != nullptr) m_DestinationField->setCurrentIndex(destination);
  if (m_VerificationField != nullptr && m_DestinationField != nullptr)
    m_VerificationField->setEnabled(m_DestinationField->currentIndex() == kDestinationDisc);
  setKeyboardLightsOnEnter();

  auto* active = qobject_cast<QDialog*>(QApplication::activeWindow());
  // Only a plain QDialog is hidden, going by the exact class name; classes derived from it stay on
  // the screen.
  if (active != nullptr && active != m_pDlg && qstrcmp(active->metaObject()->className(), "QDialog") == 0) {
    // An alarm being answered keeps the screen.
    if (active->objectName() == QLatin1String(kAlarmDialog)) return;
    active->hide();
    // Kept so that cancelDialog can bring it back.
    m_pHiddenDlg = active;
  }
  CUtility::ResizeDlg(m_pDlg);
  m_pDlg->show();
  // From here on a change of the range starts a new estimate.
  m_bLoadingDialog = false;
}

// Shows the name of the camera behind a recording. The device may stand for a recorded stream, so
// its session's source is looked up among the online devices; when that finds nothing, the
// device's own name is used.
void DUIExportVideoDialog::setCamera(COnlineDeviceObj* device) {
  QString name;
  if (device != nullptr) {
    name = device->GetName();
    CZtAutoRef<StreamParameters> parameters(device->GetStreamParameters(), 0);
    CZtAutoRef<StreamSession> session(parameters.IsEmpty() == 0 ? parameters->GetStreamSession() : nullptr,
                                      0);
    if (parameters.IsEmpty() == 0 && session.IsEmpty() == 0) {
      std::string udn;
      std::string service;
      session->GetSourceURI(udn, service);
      COnlineDeviceObj* source = CDataStore::Instance()->FindOnlineDevice(QString::fromStdString(udn));
      if (source != nullptr) {
        name = source->GetName();
        // The 1 adds a reference for the member, because parameters releases its own when this
        // block ends.
        _cameraStreamParameters = CZtAutoRef<StreamParameters>(parameters.Raw(), 1);
      }
    }
  }
  if (m_CameraLabel == nullptr) return;
  const QFontMetrics metrics(m_CameraLabel->font());
  // The width is measured in pixels with the label's font, so the number of characters that fit
  // varies with the letters.
  if (metrics.horizontalAdvance(name) > kCameraNameWidth) {
    const QString ellipsis = QStringLiteral(" ... ");
    // If "EntranceNorth01" is too wide it becomes "EntranceNo ... rth01". The loop starts at 20 -
    // 5 - 5 - 1 = 9, the "o" before the ellipsis, and works towards the front. A name shorter than
    // five characters gets the ellipsis in front, and nothing is cut.
    name.insert(std::max(0, static_cast<int>(name.size()) - kKeptTailCharacters), ellipsis);
    // The cut runs just before the ellipsis, keeping the name's end readable.
    for (int cut =
             static_cast<int>(name.size()) - kKeptTailCharacters - static_cast<int>(ellipsis.size()) - 1;
         metrics.horizontalAdvance(name) > kCameraNameWidth && cut >= 0; --cut)
      name.remove(cut, 1);
  }
  m_CameraLabel->setText(name);
}

// Mark and selected time may lie either way round: a mark at 10:10 and a selection at 10:00 give
// 10:00 to 10:10. Without a mark the range is empty. The timeline must not be null here; callers
// test it first.
void DUIExportVideoDialog::Range(QDateTime* start, QDateTime* end) {
  const QDateTime selected = m_SearchGraph->GetSelectedTimeUTC();
  if (!m_SearchGraph->isMarking()) {
    *start = selected;
    *end = selected;
    return;
  }
  const QDateTime mark = m_SearchGraph->GetSelectedMarkTimeUTC();
  *start = std::min(selected, mark);
  *end = std::max(selected, mark);
}

void DUIExportVideoDialog::updateDateTime() {
  // A call made while the edits are being set is dropped, or the two directions would call each
  // other without end.
  if (m_dateTimeLock > 0 || m_SearchGraph.isNull()) return;
  ++m_dateTimeLock;
  QDateTime startUTC;
  QDateTime endUTC;
  Range(&startUTC, &endUTC);
  QDateTime start;
  QDateTime end;
  try {
    CUtility::ConvertFromUTC(startUTC, &start);
    CUtility::ConvertFromUTC(endUTC, &end);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // The failing path has to open the lock too, or the edits and the timeline would ignore each
    // other from then on.
    m_dateTimeLock = 0;
    return;
  }
  // Only edits that differ are set, so a field that is right already is left undisturbed.
  if (m_StartTimeEdit != nullptr && m_StartTimeEdit->time() != start.time())
    m_StartTimeEdit->setTime(start.time());
  if (m_StartDateEdit != nullptr && m_StartDateEdit->date() != start.date())
    m_StartDateEdit->setDate(start.date());
  if (m_EndTimeEdit != nullptr && m_EndTimeEdit->time() != end.time()) m_EndTimeEdit->setTime(end.time());
  if (m_EndDateEdit != nullptr && m_EndDateEdit->date() != end.date()) m_EndDateEdit->setDate(end.date());
  if (!m_bLoadingDialog) updateEstimates();
  m_dateTimeLock = 0;
}

void DUIExportVideoDialog::updateStart() { updateGraph(true); }

void DUIExportVideoDialog::updateEnd() { updateGraph(false); }

// Carries the edits over to the timeline; isStart tells which pair the user changed.
void DUIExportVideoDialog::updateGraph(bool isStart) {
  if (m_dateTimeLock >= 1 || isSet() == 0 || m_StartTimeEdit == nullptr || m_StartDateEdit == nullptr ||
      m_EndTimeEdit == nullptr || m_EndDateEdit == nullptr || m_SearchGraph.isNull())
    return;
  // The edits hold local time and the timeline takes UTC. Both ends are read before the timeline
  // moves, because its signal may run updateDateTime and rewrite the edits.
  const QDateTime start(m_StartDateEdit->date(), m_StartTimeEdit->time(), Qt::LocalTime);
  const QDateTime end(m_EndDateEdit->date(), m_EndTimeEdit->time(), Qt::LocalTime);
  if (!start.date().isValid() || !end.date().isValid()) return;
  const QDateTimePlus startUTC(start.toTimeSpec(Qt::UTC));
  const QDateTimePlus endUTC(end.toTimeSpec(Qt::UTC));
  const bool marking = m_SearchGraph->isMarking();
  // With 10:00 to 10:10 set, a start of 10:20 moves both ends to 10:20, and an end of 09:50 moves
  // both to 09:50. While a mark is set, each branch here sets the side the user edited last.
  if (marking && end < start) {
    // Crossing edits leave an empty range at the edit just made.
    const QDateTimePlus at = isStart ? startUTC : endUTC;
    if (isStart) {
      m_SearchGraph->SetPosFromTime(at);
      m_SearchGraph->SetMarkStart(at);
    } else {
      m_SearchGraph->SetMarkStart(at);
      m_SearchGraph->SetPosFromTime(at);
    }
  } else if (marking && isStart) {
    m_SearchGraph->SetPosFromTime(endUTC);
    m_SearchGraph->SetMarkStart(startUTC);
  } else {
    m_SearchGraph->SetMarkStart(startUTC);
    m_SearchGraph->SetPosFromTime(endUTC);
  }
  // Reads the range back, so that the edits show what the timeline really took, and lets the
  // duration and the size follow.
  updateDateTime();
}

// Shows the new duration at once and leaves the size to the worker, whose answer comes to
// updateEstimationResults.
void DUIExportVideoDialog::updateEstimates() {
  if (m_SearchGraph.isNull() || m_DurationLabel == nullptr) return;
  QDateTime startUTC;
  QDateTime endUTC;
  Range(&startUTC, &endUTC);
  CZtTime start = ToZtTime(startUTC);
  CZtTime end = ToZtTime(endUTC);
  QString duration = QStringLiteral("00:00:00");
  CExportManager* manager = nullptr;
  try {
    manager = GetExportManager();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (manager != nullptr) manager->CreateDurationString(start, end, duration);
  // The duration's text tells whether anything changed. When it may be the same although the
  // recordings or the format differ, callers set m_forceEstimate first; the flag serves for one
  // pass.
  if (duration == m_DurationLabel->text() && !m_forceEstimate) return;
  m_forceEstimate = false;
  m_DurationLabel->setText(duration);
  // Until the new pass answers, it is not known whether the range holds any clips, so neither
  // button may be used and no old size may stand.
  if (m_PlayButton != nullptr) m_PlayButton->setEnabled(false);
  if (m_BeginExportButton != nullptr) m_BeginExportButton->setEnabled(false);
  if (m_SizeLabel != nullptr) m_SizeLabel->clear();
  setKeyboardLightsOnEnter();
  m_estimating = true;
  _estimationThread->StartOver();
}

void DUIExportVideoDialog::updateEstimationResults() {
  // A pass of a selection since changed: the pass of the last request follows.
  if (!_estimationThread->AnswersLastRequest()) return;
  // TakeParams hands the list over, and it is deleted at the end of this method.
  ExportParamsList* list = _estimationThread->TakeParams();
  // A completion whose result an earlier one already took: the shown result is the latest.
  if (list == nullptr) return;
  m_estimating = false;
  // play() uses this device and time, so they have to come from the same pass as the list.
  _playbackDevice = _estimationThread->Device();
  _playbackTime = _estimationThread->PlaybackTime();
  const bool clips = list != nullptr && !list->isEmpty();
  if (clips) {
    // The size is worked out from the camera's stream when setCamera found one, otherwise from the
    // first clip's device.
    CZtAutoRef<StreamParameters> video = _cameraStreamParameters;
    if (video.IsEmpty() != 0 && list->at(0)->Device != nullptr)
      video = CZtAutoRef<StreamParameters>(list->at(0)->Device->GetStreamParameters(), 0);
    RK_UINT64 size = ExportModel::GetExportClipSize(video.Raw(), list);
    CExportManager* manager = m_pExportManager.Raw();
    // The player is written along with this format, so its size is added to that of the clips.
    if (m_FormatField != nullptr && m_FormatField->currentIndex() == kPlayerFormatIndex && manager != nullptr)
      size += manager->ExportPlayerSize();
    QString text;
    if (manager != nullptr) manager->BytesToSizeString(size, text);
    if (m_SizeLabel != nullptr) m_SizeLabel->setText(text);
  }
  // A range without clips keeps both buttons off, and the size stays empty as updateEstimates left
  // it.
  if (m_BeginExportButton != nullptr) m_BeginExportButton->setEnabled(clips);
  if (m_PlayButton != nullptr) m_PlayButton->setEnabled(clips);
  delete list;
  setKeyboardLightsOnEnter();
}

void DUIExportVideoDialog::updateSearchResults(bool done, int count) {
  // Results for a dialog that is not on the screen only close the search message.
  if (m_pDlg == nullptr || !m_pDlg->isVisible()) {
    DisplayInfoBar(QString(), 0);
    return;
  }
  if (!done) {
    // The factor makes the message outlast the search: at least 3 s x 300 = 900 s, unless a later
    // message replaces it.
    DisplayInfoBar(QStringLiteral("VIDEO_SEARCH_STATUS"), 300);
    return;
  }
  m_searching = false;
  if (count > 0) {
    // Puts the range from the edits on the timeline again, now that the recordings are loaded.
    updateStart();
    updateEnd();
    m_bLoadingDialog = false;
    if (!m_SearchGraph.isNull() && m_SearchGraph->GetData() != nullptr)
      disconnect(m_SearchGraph->GetData(), &CZtSearchData::NewSearchResults, this,
                 &DUIExportVideoDialog::updateSearchResults);
    DisplayInfoBar(QStringLiteral("VIDEO_SEARCH_DONE"), 1.0F);
  } else {
    DisplayInfoBar(QStringLiteral("LMX_NO_RESULTS"), 2.5F);
  }
  // The range is often the same as before the search, so its duration alone would not start a new
  // pass over the recordings just found.
  m_forceEstimate = true;
  updateEstimates();
}

// A null key only closes the search message; an empty text that is not null would not do so.
void DUIExportVideoDialog::DisplayInfoBar(const QString& key, float factor) {
  if (key.isNull()) {
    if (m_infoBar != LMXInfoBar::INVALID_INFO_BAR_ID) {
      LMXInfoBar::close(m_infoBar);
      m_infoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
    }
    return;
  }
  const QString text = exporttext::Text(key);
  // A tenth of a second per character, but at least three, times the factor, with fractions cut
  // off: 40 characters at 2.5 give 10 s, and 20 characters give 7.5, so 7 s.
  const int seconds = static_cast<int>(std::max(3.0F, static_cast<float>(text.size()) * 0.1F) * factor);
  // The search messages share one entry; it is made afresh, as each message has its own lifetime,
  // which the engine's bar fixes when an entry is made.
  if (m_infoBar != LMXInfoBar::INVALID_INFO_BAR_ID) LMXInfoBar::close(m_infoBar);
  m_infoBar = LMXInfoBar::createInfoBar(kInfoBarMessage, text, kSearchPriority, seconds);
}

void DUIExportVideoDialog::Notice(const char* key) {
  // Presses in a row share one entry, so that the bar does not stack the same message.
  LMXInfoBar::close(m_infoNotice);
  m_infoNotice =
      LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text(key), kNoticePriority, kNoticeSeconds);
}

// Starts the export worker; continueExport does the rest when the worker has posted its
// completion. F1 calls this as well, even with the button disabled, so the button's state is
// tested here.
void DUIExportVideoDialog::beginExport() {
  if (_attemptingExport || m_BeginExportButton == nullptr || m_SearchGraph.isNull()) return;
  // A press that writes nothing says why: an empty range, recordings still being looked for, or
  // none in the range.
  QDateTime start;
  QDateTime end;
  Range(&start, &end);
  if (start == end) {
    Notice("LMX_EXPORT_EMPTY_RANGE");
    return;
  }
  if (!m_BeginExportButton->isEnabled()) {
    Notice(m_searching || m_estimating ? "LMX_EXPORT_ESTIMATING" : "NOTHING_TO_EXPORT_IN_TIME_RANGE");
    return;
  }
  m_infoPrepare = LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text("LMX_PREPARING_EXPORT"),
                                            kPreparePriority, kUntilClosed);
  // Position 0 means the disc only while both entries are in the box; with one entry left it is
  // the removable drive.
  const bool disc = m_DestinationField != nullptr && m_DestinationField->count() >= 2 &&
                    m_DestinationField->currentIndex() == kDestinationDisc;
  _exportThread->Destination(disc ? EXPORT_ITEM_TYPE_DVD : EXPORT_ITEM_TYPE_USB);
  // Until continueExport clears this, pressing export, play, start time or cancel does nothing, so
  // the range and the dialog stay as the worker found them.
  _attemptingExport = true;
  _exportThread->start(QThread::InheritPriority);
}

// Closes the preparing message and the entry the worker names, if its id reads as a number. The
// stored id is reset, so continueExport may call this more than once on one path.
void DUIExportVideoDialog::CloseEntries() {
  bool number = false;
  const int target = _exportThread->TargetInfoId().toInt(&number);
  if (number) LMXInfoBar::close(target);
  if (m_infoPrepare != LMXInfoBar::INVALID_INFO_BAR_ID) {
    LMXInfoBar::close(m_infoPrepare);
    m_infoPrepare = LMXInfoBar::INVALID_INFO_BAR_ID;
  }
}

// The second half of beginExport: passes the worker's clips to the model, checks the disc if one
// is to be written, closes the dialog and starts the export plug-in. Each path ends with the
// messages closed and _attemptingExport cleared.
void DUIExportVideoDialog::continueExport() {
  QString format;
  try {
    auto service = Plugin<CSrvVideoExport>("SrvVideoExport");
    if (service.IsEmpty() == 0 && m_FormatField != nullptr)
      format = service->GetComboBoxSelectedFormat(m_FormatField);
  } catch (const CRkException&) {
    // No format name: the export manager picks its own.
  }
  const bool player = m_FormatField != nullptr && m_FormatField->currentIndex() == kPlayerFormatIndex;
  bool verify = m_VerificationField != nullptr && m_VerificationField->isChecked();
  EXPORT_ITEM_TYPE kind = EXPORT_ITEM_TYPE_DVD;
  // This is the same test as in beginExport, so the kind given to the model agrees with the one
  // the worker was told. Verification goes with discs only, whatever the check box says.
  if (m_DestinationField == nullptr || m_DestinationField->count() < 2 ||
      m_DestinationField->currentIndex() != kDestinationDisc) {
    kind = EXPORT_ITEM_TYPE_USB;
    verify = false;
  }
  // The list belongs to this method from here on; it is deleted on the paths where the model does
  // not accept it.
  ExportParamsList* list = _exportThread->TakeParams();
  // Keeps the dialog open for another attempt, with fresh estimates and key lights.
  const auto retry = [this] {
    setKeyboardLightsOnEnter();
    m_forceEstimate = true;
    updateEstimates();
  };
  if (list == nullptr || list->isEmpty() || m_model == nullptr) {
    LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text("NOTHING_TO_EXPORT_IN_TIME_RANGE"),
                              kNoticePriority, kNoticeSeconds);
    delete list;
  } else if (!m_model->Set(_cameraStreamParameters.Raw(), list, kind, format, player, _exportThread->Start(),
                           _exportThread->End(), m_CameraLabel != nullptr ? m_CameraLabel->text() : QString(),
                           verify)) {
    delete list;
    retry();
  } else {
    bool medium = true;
    if (kind == EXPORT_ITEM_TYPE_DVD) {
      const int checking = LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text("CHECKING_FOR_DVD"),
                                                     kPreparePriority, kCheckingSeconds);
      // Lets the message just made be drawn before the check of the drive begins.
      QCoreApplication::processEvents();
      medium = CheckMediaInDrive();
      LMXInfoBar::close(checking);
      CloseEntries();
      // Without a usable disc the dialog stays open, so the user can insert one and press export
      // again.
      if (!medium) retry();
    }
    if (medium) {
      LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text("LMX_CANCEL_EXPORT"), kNoticePriority,
                                kNoticeSeconds);
      CloseEntries();
      try {
        auto dm = Plugin<IDMAbstract>("DMAbstract");
        // Stored for the user and read by SetUpShow in a later run. A failure here is logged and
        // does not stop the export.
        if (dm.IsEmpty() == 0)
          dm->SetUserAttributeValue(UserName(), QStringLiteral("DVRExportTarget"), QString::number(kind));
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
      m_Result = 1;
      // After an export the dialog hidden by SetUpShow is not brought back, so it is forgotten
      // before this one closes.
      m_pHiddenDlg = nullptr;
      if (m_pDlg != nullptr) m_pDlg->close();
      try {
        auto exporter = Plugin<CVSrvDUIExportPlugin>("VSrvDUIExportPlugin");
        if (exporter.IsEmpty() == 0) exporter->BeginExport();
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  CloseEntries();
  _attemptingExport = false;
}

// Refused while an export is being prepared, because the worker still reads the timeline.
void DUIExportVideoDialog::cancelDialog() {
  if (_attemptingExport) return;
  if (!m_SearchGraph.isNull()) m_SearchGraph->ReleaseDevice(false);
  m_Result = 0;
  // The hidden dialog may have been deleted meanwhile; then the pointer is null and there is
  // nothing to show again.
  if (!m_pHiddenDlg.isNull() && QApplication::topLevelWidgets().contains(m_pHiddenDlg.data()))
    m_pHiddenDlg->show();
  m_pHiddenDlg = nullptr;
  if (m_pDlg != nullptr) m_pDlg->close();
}

// Sets the mark at the selected time, so the range is empty until the timeline moves on: mark at
// 10:00, move to 10:05, and the range is those five minutes.
void DUIExportVideoDialog::setStartEndDateTime() {
  if (_attemptingExport || m_SearchGraph.isNull()) return;
  m_SearchGraph->MarkStart();
  // The mark moves without a signal of the timeline's: the edits and the duration follow it here.
  updateDateTime();
}

// Plays from the point the last estimate gave. F3 gets here with the button disabled too, so the
// device is tested rather than the button.
void DUIExportVideoDialog::play() {
  if (_attemptingExport || m_pDlg == nullptr || !m_pDlg->isVisible() || _playbackDevice == nullptr) return;
  _playbackDeviceCopy = _playbackDevice->Clone();
  if (_playbackDeviceCopy == nullptr) return;
  CZtAutoRef<StreamParameters> parameters(_playbackDeviceCopy->GetStreamParameters(), 0);
  // Playback begins one second after the estimated time: 10:00:00 asks for 10:00:01. The temporary
  // byte array lives until the call returns, so the callee must not be handed the pointer for
  // longer than that.
  if (parameters.IsEmpty() == 0)
    parameters->SetStartTime(_playbackTime.toUTC()
                                 .addSecs(1)
                                 .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                 .toLatin1()
                                 .constData());
  try {
    auto plugin = Plugin<IZtPlugin>("MainWindow");
    if (IDUIMainWindow* main = AsMainWindow(plugin.Raw()))
      main->StartStreaming(_playbackDeviceCopy, false, false, nullptr);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void DUIExportVideoDialog::handleFormatChange(int pos) {
  m_UserChosenFormat = pos;
  m_bUserChoseDefaults = true;
  // Another format leaves the duration alone but can change the size, so the estimate has to be
  // forced.
  m_forceEstimate = true;
  if (!m_bLoadingDialog) updateEstimates();
}

// No new estimate is needed, since the size is worked out without the destination.
void DUIExportVideoDialog::handleDestinationChange(int pos) {
  m_UserChosenDestination = pos;
  m_bUserChoseDefaults = true;
  if (m_VerificationField != nullptr && m_DestinationField != nullptr)
    m_VerificationField->setEnabled(m_DestinationField->currentIndex() == kDestinationDisc);
}

// The workers only post events and leave the widgets alone; their answers are handled here.
void DUIExportVideoDialog::customEvent(QEvent* event) {
  if (m_closing) return;
  switch (static_cast<int>(event->type())) {
    case EstimationCompletedEvent::kType:
      updateEstimationResults();
      break;
    case ExportWorkerCompleteEvent::kType:
      continueExport();
      break;
    case ZtGuiEvent::kAVStreamCreated:
      // A new stream can change what the range holds although its duration stays the same, hence
      // the forced pass. A hidden dialog has no use for it.
      if (m_pDlg != nullptr && m_pDlg->isVisible()) {
        m_forceEstimate = true;
        updateEstimates();
      }
      break;
    default:
      ZtDlgBase::customEvent(event);
  }
}

// F1 to F4 act like the four buttons wherever the focus is among the filtered widgets. The key is
// used up even when the action declines to run, and other events go on to the base filter.
bool DUIExportVideoDialog::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const struct {
      int key;
      QPushButton* button;
      void (DUIExportVideoDialog::*action)();
    } keys[] = {{Qt::Key_F1, m_BeginExportButton, &DUIExportVideoDialog::beginExport},
                {Qt::Key_F2, m_TimeButton, &DUIExportVideoDialog::setStartEndDateTime},
                {Qt::Key_F3, m_PlayButton, &DUIExportVideoDialog::play},
                {Qt::Key_F4, m_CancelButton, &DUIExportVideoDialog::cancelDialog}};
    const int pressed = static_cast<QKeyEvent*>(event)->key();
    for (const auto& k : keys) {
      if (k.key != pressed) continue;
      if (k.button != nullptr) k.button->setFocus();
      (this->*k.action)();
      return true;
    }
  }
  return filter(object, event, true);
}

// Has to be called after each change of the export or play button's state, since the lights of F1
// and F3 follow it. Returns 0 when there is no manager for the keyboard.
RK_BOOL DUIExportVideoDialog::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  // The templates come first and set whole groups of keys; the single lights after them are the
  // exceptions.
  for (const RK_UINT16 light :
       {static_cast<RK_UINT16>(Ostrel::JogPadOff), static_cast<RK_UINT16>(Ostrel::NumPadOff),
        static_cast<RK_UINT16>(Ostrel::JoyPadOff), static_cast<RK_UINT16>(Ostrel::F1toF4On)})
    hid->ApplyLightTemplate(light);
  if (m_BeginExportButton != nullptr && !m_BeginExportButton->isEnabled())
    hid->SetLightOn(Ostrel::Key_F1, 0, false);
  if (m_PlayButton != nullptr && !m_PlayButton->isEnabled()) hid->SetLightOn(Ostrel::Key_F3, 0, false);
  hid->SetLightOn(Ostrel::Key_Enter, kKeyLightEnter, false);
  hid->SetLightOn(Ostrel::Key_Help, 0, false);
  hid->SetLightOn(Ostrel::Key_Aux, 0, false);
  hid->SetDeviceBrightness(kKeyBrightness, -1);
  // Comes last, after every light and the brightness have been set.
  hid->Apply();
  return 1;
}

// Moves the focus from one of the four buttons to the timeline. The result tells the callers that
// the turn was used for this, so only the next turn acts on the timeline.
bool DUIExportVideoDialog::onJogShuttle(QObject* object) {
  const bool button = object != nullptr && (object == m_BeginExportButton || object == m_TimeButton ||
                                            object == m_PlayButton || object == m_CancelButton);
  if (button && !m_SearchGraph.isNull()) m_SearchGraph->setFocus();
  return button;
}

// On the timeline the shuttle zooms. The turn counts as handled in every case here, whatever the
// base class answers, while onShuttleUp passes the base's answer on.
bool DUIExportVideoDialog::onShuttleDown(QObject* object) {
  if (object != nullptr && object == m_SearchGraph.data()) {
    m_SearchGraph->ZoomIn();
    return true;
  }
  if (onJogShuttle(object)) return true;
  LMXEventFilter::onShuttleDown(object);
  return true;
}

bool DUIExportVideoDialog::onShuttleUp(QObject* object) {
  if (object != nullptr && object == m_SearchGraph.data()) {
    m_SearchGraph->ZoomOut();
    return true;
  }
  if (onJogShuttle(object)) return true;
  return LMXEventFilter::onShuttleUp(object);
}

// With the focus on the timeline the jog goes straight to the base class; on a button it first
// moves the focus there.
bool DUIExportVideoDialog::onJogDown(QObject* object) {
  if (object == nullptr || object != m_SearchGraph.data()) {
    if (onJogShuttle(object)) return true;
  }
  return LMXEventFilter::onJogDown(object);
}

bool DUIExportVideoDialog::onJogUp(QObject* object) {
  if (object == nullptr || object != m_SearchGraph.data()) {
    if (onJogShuttle(object)) return true;
  }
  return LMXEventFilter::onJogUp(object);
}
