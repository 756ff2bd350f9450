// SearchResults.cpp: result rows, their sort order, and the tip of a results tree.
#include "SearchResults.h"

#include "System/DataStore.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtDataStream.h"
#include "System/ZtTrans.h"

#include <QCursor>
#include <QPixmap>
#include <QToolTip>

#include <utility>

// Builds the rows of a search result, orders them, and shows a tip for the row under the pointer.
// Each row copies a recorder's state into a device object of its own and sets the result's stream
// parameters on it; the tip later reads names and the user comment back through that object. Cell
// texts are for display, while a map of hidden keys per column decides the order when the tree
// sorts. Clip rows and event rows put different things in the same columns, so a flag set at
// construction picks the tip's layout.
const char* const CSearchResultsItem::m_strLockPixmap = "Packages/Resources/DUI/Thumbnails/lockVideo.png";
const char* const CSearchResultsItem::m_strUnlockPixmap = "Packages/Resources/DUI/Thumbnails/unlockVideo.png";
const char* const CSearchResultsItem::m_strAlarmSeverity0Png =
    "Packages/Resources/Alarms/minor_severity_16x32.png";
const char* const CSearchResultsItem::m_strAlarmSeverity1Png =
    "Packages/Resources/Alarms/normal_severity_16x32.png";
const char* const CSearchResultsItem::m_strAlarmSeverity2Png =
    "Packages/Resources/Alarms/major_severity_16x32.png";
const char* const CSearchResultsItem::m_strAlarmSeverity3Png =
    "Packages/Resources/Alarms/critical_severity_16x32.png";

// CreateSearchTreeView makes the tip a child of this tree's viewport. Deleting it here, before the
// base class destructor takes the viewport down, removes it from its parent, so it is not deleted
// a second time.
CSearchResultsTree::~CSearchResultsTree() {
  delete m_pTip;
  m_pTip = nullptr;
}

namespace {

// A recorder object of the row's own: a copy of `from`'s whole state, or empty; online either way.
COnlineDeviceObj* RecorderCopy(const COnlineDeviceObj* from) {
  COnlineDeviceObj* copy = CreateDeviceObjOfClass(QStringLiteral("COnlineNVRDeviceObj"));
  if (from != nullptr) {
    QByteArray state;
    {
      // The inner block ends the writing stream before the same bytes are opened for reading.
      ZtDataStream out(&state, QIODevice::WriteOnly);
      from->WriteStateToStream(out);
    }
    ZtDataStream in(state);
    copy->ReadStateFromStream(in);
  }
  // Must follow the read, which may bring in the source's own state.
  copy->SetState(ONLINE);
  return copy;
}

QIcon CachedIcon(const char* file) {
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(file), pixmap);
  return QIcon(pixmap);
}

}  // namespace

CSearchResultsItem::CSearchResultsItem(const QString& strNVRUID, StreamParameters* pStreamParam,
                                       OwnTexts /*tag*/)
    : CTreeViewItem(nullptr, kSearchRowType), m_bVideoResult(true) {
  m_bSearchDrag = true;
  m_pDevice = RecorderCopy(CDataStore::Instance()->GetOnlineDevice(strNVRUID));
  SetSortList(0, QString());
  if (pStreamParam != nullptr) {
    m_pDevice->SetStreamParameters(pStreamParam);
    SetLockedIcon(pStreamParam);
  }
}

CSearchResultsItem::CSearchResultsItem(const QString& strNVRUID, const QString& strStartTime,
                                       const QString& strHiddenISODate, const QString& strStopTime,
                                       const QString& duration, StreamParameters* pStreamParam)
    : CSearchResultsItem(strNVRUID, pStreamParam, OwnTexts{}) {
  // The delegated constructor has already stored an empty key for column 0; this insert replaces
  // it. The column shows strStartTime but sorts by this key: as text "10:00" comes before "9:05",
  // while keys "T09:05" and "T10:00" keep the order of time.
  SetSortList(0, strHiddenISODate);
  setText(0, strStartTime);
  m_strEndTime = strStopTime;
  m_strStartTime = strStartTime;
  setText(1, duration);
  if (pStreamParam != nullptr) {
    setText(2, CUtility::GetCameraFriendlyName(pStreamParam));
    setText(3, CUtility::GetSearchEventText(QString::fromLatin1(pStreamParam->GetEventType().c_str())));
  }
}

CSearchResultsItem::CSearchResultsItem(QTreeWidget* parent, COnlineDeviceObj* pDevice,
                                       const QString& strAlarmName, const QString& strStartTime,
                                       const QString& strHiddenISODate, int nSeverity,
                                       const QString& strEventType, StreamParameters* pStreamParam,
                                       bool bHasAccess)
    : CTreeViewItem(parent, kSearchRowType), m_bVideoResult(false) {
  m_bSearchDrag = true;
  // A device counts as a recorder by its class name or by its device type. For any other device,
  // and for null, the row still gets a recorder object, but an empty one, so m_pDevice can take
  // the stream parameters below.
  const bool recorder =
      pDevice != nullptr && (pDevice->GetClassName() == QLatin1String("COnlineNVRDeviceObj") ||
                             CDataStore::Instance()->IsDeviceObjClass(QStringLiteral("COnlineNVRDeviceObj"),
                                                                      pDevice->GetDeviceType()));
  m_pDevice = RecorderCopy(recorder ? pDevice : nullptr);
  SetSortList(0, strHiddenISODate);
  setText(0, strStartTime);
  setText(1, strAlarmName);
  if (pStreamParam != nullptr) {
    setIcon(1,
            CachedIcon(bHasAccess ? "Packages/Resources/16x16ListIcons/fixedCamera_16x16_trans.png"
                                  : "Packages/Resources/16x16ListIcons/fixedCamera_offline_16x16_trans.png"));
  }
  SetSeverity(nSeverity, 2);
  setText(3, strEventType);
  if (pStreamParam != nullptr) m_pDevice->SetStreamParameters(pStreamParam);
}

// The row owns its copy. The pointer is cleared because the base class destructor still runs after
// this body.
CSearchResultsItem::~CSearchResultsItem() {
  delete m_pDevice;
  m_pDevice = nullptr;
}

// The key is stored for any severity, the icon is set only for 0 to 3. Keys compare as text, which
// agrees with the order of numbers for these single digits. The column gets no text here.
void CSearchResultsItem::SetSeverity(int nSeverity, int nCol) {
  SetSortList(nCol, QString::number(nSeverity));
  static const char* const icons[] = {m_strAlarmSeverity0Png, m_strAlarmSeverity1Png, m_strAlarmSeverity2Png,
                                      m_strAlarmSeverity3Png};
  if (nSeverity >= 0 && nSeverity <= 3) setIcon(nCol, CachedIcon(icons[nSeverity]));
}

// Sets only the m_bLocked flag; no icon changes here. The flag is cleared first, so a row without
// parameters or without a session counts as unlocked.
void CSearchResultsItem::SetLockedIcon(StreamParameters* pStreamParam) {
  m_bLocked = false;
  if (pStreamParam == nullptr) return;
  StreamSession* session = pStreamParam->GetStreamSession();
  if (session == nullptr) return;
  m_bLocked = session->GetDeletionPriority() == MEDIA::LOCK;
  // The session is released only after its priority has been read.
  session->Release(-1);
}

bool CSearchResultsItem::operator<(const QTreeWidgetItem& other) const {
  QTreeWidget* tree = treeWidget();
  // The hidden keys count only while the row is in a tree that sorts and has a key for the sorted
  // column; otherwise the base class compares the rows.
  if (tree != nullptr && tree->isSortingEnabled()) {
    const int column = tree->sortColumn();
    const auto mine = m_sortList.constFind(column);
    if (mine != m_sortList.constEnd()) {
      const CSearchResultsItem* o = From(const_cast<QTreeWidgetItem*>(&other));
      // Stays empty when the other row is not a search row or has no key for this column, and an
      // empty key sorts before any other.
      QString theirs;
      if (o != nullptr) theirs = o->m_sortList.value(column);
      // Without regard to case, and strict: equal keys fall back to the column's text, so that
      // sorting stays well defined.
      const int order = mine->compare(theirs, Qt::CaseInsensitive);
      if (order != 0) return order < 0;
      return text(column) < other.text(column);
    }
  }
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the plain text order of the row
  return QTreeWidgetItem::operator<(other);
}

namespace {
// One seam shared by all tips, built on first use. While it is empty, Show() uses the real
// tooltip.
CSearchResultTip::ShowSeam& TipSeam() {
  static CSearchResultTip::ShowSeam seam;
  return seam;
}
QString Line(const QString& label, const QString& value) {
  return QStringLiteral("<b>") + label + QStringLiteral(": </b>") + value + QStringLiteral("<br>");
}
}  // namespace

void CSearchResultTip::SetShowSeam(ShowSeam seam) { TipSeam() = std::move(seam); }

CSearchResultTip::CSearchResultTip(QWidget* parent, QTreeWidget* lv) : QWidget(parent), m_pTreeView(lv) {
  if (lv != nullptr) {
    // Without mouse tracking Qt emits itemEntered only while a button is held down, so hovering
    // alone would bring up no tip.
    if (!lv->hasMouseTracking()) lv->setMouseTracking(true);
    connect(lv, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item, int) { showTip(item); });
  }
}

QString CSearchResultTip::Label(QString& cached, const char* key) {
  // The text is looked up once per tip object and kept in the member passed in. A lookup that
  // leaves it empty is tried again at the next call.
  if (cached.isEmpty()) {
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                          QStringLiteral("text"), &cached, QStringLiteral("Resources"),
                                          QString());
  }
  return cached;
}

void CSearchResultTip::Show(const QString& text) {
  if (TipSeam()) {
    TipSeam()(text);
    return;
  }
  QToolTip::showText(QCursor::pos(), text);
}

void CSearchResultTip::showTip(QTreeWidgetItem* lvItem) {
  if (parentWidget() == nullptr || m_pTreeView == nullptr || lvItem == nullptr) return;
  CSearchResultsItem* row = CSearchResultsItem::From(lvItem);
  if (row == nullptr) return;
  if (row->IsVideoResult()) {
    VideoSearchTip(row);
  } else {
    EventSearchTip(row);
  }
}

namespace {
struct TipValues {
  QString recorder;
  QString camera;
  QString comment;
};
// Without a device, parameters or media quality, all three strings stay empty, and the tips treat
// an empty string as "not known". What was obtained is released after the last read from it.
TipValues ValuesOf(CSearchResultsItem* row) {
  TipValues v;
  COnlineDeviceObj* device = row->GetDevice();
  if (device == nullptr) return v;
  StreamParameters* params = device->GetStreamParameters();
  if (params == nullptr) return v;
  MediaQuality* quality = params->GetMediaQuality();
  if (quality != nullptr) {
    v.recorder = CUtility::GetNvrFriendlyName(params);
    v.camera = CUtility::GetCameraFriendlyName(params);
    v.comment = QString::fromUtf8(params->GetUserComment().c_str());
    quality->Release(-1);
  }
  params->Release(-1);
  return v;
}
}  // namespace

// Takes the clip layout of the columns: 0 start, 1 duration, 2 camera. Apart from the comment,
// each line is written even when its value is empty, so the tip keeps its shape.
void CSearchResultTip::VideoSearchTip(CSearchResultsItem* pItem) {
  const TipValues v = ValuesOf(pItem);
  const bool hasDevice = pItem->hasDevice();
  Label(m_strFPS, "SEARCH_FPS");
  Label(m_strResolution, "SEARCH_RESOLUTION");
  QString text = Line(Label(m_strCamera, "SEARCH_CAMERA"), hasDevice ? pItem->text(2) : QString());
  text += Line(Label(m_strNVR, "SEARCH_NVR"), v.recorder);
  text += Line(Label(m_strStartTime, "SEARCH_START_TIME"), hasDevice ? pItem->text(0) : QString());
  text += Line(Label(m_strEndTime, "SEARCH_END_TIME"), hasDevice ? pItem->GetEndTime() : QString());
  text += Line(Label(m_strDuration, "SEARCH_DURATION"), hasDevice ? pItem->text(1) : QString());
  if (!v.comment.isEmpty()) text += Line(Label(m_strUserComment, "SEARCH_COMMENT"), v.comment);
  Show(text);
}

// Takes the event layout, where column 1 holds the alarm's name. Empty values get no line, and if
// nothing is left no tip is shown.
void CSearchResultTip::EventSearchTip(CSearchResultsItem* pItem) {
  const TipValues v = ValuesOf(pItem);
  const bool hasDevice = pItem->hasDevice();
  const QString name = hasDevice ? pItem->text(1) : QString();
  const QString start = hasDevice ? pItem->text(0) : QString();
  Label(m_strFPS, "SEARCH_FPS");
  Label(m_strResolution, "SEARCH_RESOLUTION");
  QString text;
  if (!name.isEmpty()) text += Line(Label(m_strDevice, "SEARCH_DEVICE"), name);
  // An alarm named like its camera would list the same name twice: with both "Gate", only the
  // device line appears.
  if (!v.camera.isEmpty() && v.camera != name) text += Line(Label(m_strCamera, "SEARCH_CAMERA"), v.camera);
  if (!v.recorder.isEmpty()) text += Line(Label(m_strNVR, "SEARCH_NVR"), v.recorder);
  if (!start.isEmpty()) text += Line(Label(m_strStartTime, "SEARCH_START_TIME"), start);
  if (!v.comment.isEmpty()) text += Line(Label(m_strUserComment, "SEARCH_COMMENT"), v.comment);
  if (!text.isEmpty()) Show(text);
}
