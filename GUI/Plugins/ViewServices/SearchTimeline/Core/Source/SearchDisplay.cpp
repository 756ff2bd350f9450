// SearchDisplay.cpp: the search timeline's layout, graph, slider and ruler.
#include "System/SearchDisplay.h"

#include "System/DataStore.h"
#include "System/Preferences.h"
#include "System/SearchData.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimeEdit>

#include <cstdint>

// Coarsest first; the last row ends the table.
const TimeDisplayThreshold TimeDisplayThresholds[24] = {
    {TIMEDISPLAYSIZE_SHORT, TIMESCALE_MONTHS, 1, TIMESCALE_YEARS, 1, TIMESCALE_YEARS},
    {TIMEDISPLAYSIZE_SHORT, TIMESCALE_MONTHS, 1, TIMESCALE_MONTHS, 1, TIMESCALE_YEARS},
    {TIMEDISPLAYSIZE_TICKS, TIMESCALE_DAYS, 7, TIMESCALE_MONTHS, 1, TIMESCALE_YEARS},
    {TIMEDISPLAYSIZE_SHORT, TIMESCALE_DAYS, 1, TIMESCALE_DAYS, 1, TIMESCALE_MONTHS},
    {TIMEDISPLAYSIZE_MEDIUM, TIMESCALE_HOURS, 6, TIMESCALE_DAYS, 1, TIMESCALE_MONTHS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_HOURS, 6, TIMESCALE_DAYS, 1, TIMESCALE_MONTHS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_HOURS, 3, TIMESCALE_HOURS, 6, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_HOURS, 1, TIMESCALE_HOURS, 6, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_HOURS, 1, TIMESCALE_HOURS, 3, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 30, TIMESCALE_HOURS, 3, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 15, TIMESCALE_HOURS, 1, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 10, TIMESCALE_HOURS, 1, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 5, TIMESCALE_MINUTES, 30, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 5, TIMESCALE_MINUTES, 15, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 3, TIMESCALE_MINUTES, 15, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_MINUTES, 1, TIMESCALE_MINUTES, 5, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 30, TIMESCALE_MINUTES, 5, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 15, TIMESCALE_MINUTES, 1, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 10, TIMESCALE_MINUTES, 1, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 10, TIMESCALE_SECONDS, 30, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 5, TIMESCALE_SECONDS, 15, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 3, TIMESCALE_SECONDS, 15, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 1, TIMESCALE_SECONDS, 5, TIMESCALE_DAYS},
    {TIMEDISPLAYSIZE_LONG, TIMESCALE_SECONDS, 0, TIMESCALE_SECONDS, 0, TIMESCALE_DAYS},
};

namespace {

const QColor kTrack(208, 207, 207);
const QColor kSeparator(188, 190, 192);
const QColor kSliderPen(21, 106, 191);
const QColor kBand(246, 247, 246);
// In drawing order: yesterday, today and tomorrow.
const QColor kDays[3] = {QColor(180, 220, 195), QColor(255, 255, 153), QColor(216, 229, 234)};
constexpr const char* kMarkIcon = "Packages/Resources/16x16VideoWidgetIcons/mark_event_16x16.png";
constexpr const char* kLockIcon = "Packages/Resources/16x16VideoWidgetIcons/quickSearchLock_16x16.png";

// Square caps extend a line by half its width at both ends, so the wide lines reach fully to the
// edges.
QPen Pen(const QColor& colour, int width) {
  return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

TIMESCALE Scale(int value) { return static_cast<TIMESCALE>(value); }

/// The first widget named `name` under the application's windows, or null.
template <class T>
T* FindEdit(const char* name) {
  // The edits belong to the application's windows and not to this display, so the search starts at
  // each top-level widget. Callers have to cope with null.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* found = top->findChild<T*>(QLatin1String(name))) return found;
  }
  return nullptr;
}

}  // namespace

// Limits a value to min and max, both included: with 40 and 760, 5 gives 40, 300 stays and 900
// gives 760.
qint64 CZtSearchDisplay::forceRange(qint64 value, qint64 min, qint64 max) {
  if (value < min) return min;
  if (value < max) return value;
  return max;
}

// The per-request base makes its widget without a parent: the host's parent is given here.
CZtSearchDisplay::CZtSearchDisplay(QWidget* parent) {
  if (parent != nullptr) setParent(parent);
  setObjectName(QStringLiteral("ZtSearchDisplay"));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  m_dtMinQT = QDateTime::fromString(QStringLiteral("1975-01-01T00:00:00"), Qt::ISODate);
  m_dtMaxQt = QDateTime::fromString(QStringLiteral("2037-12-31T23:59:59"), Qt::ISODate);
  m_MinSliderTime = m_dtMinQT;
  m_MaxSliderTime = m_dtMaxQt;
  m_pParent = parent;
  // Created before setMSecPerPx, which reads the visible span from it.
  m_pData = new CZtSearchData();
  m_FontTitle = QFont(QStringLiteral("Arial"), 10);
  m_FontTickMarks = QFont(QStringLiteral("Arial"), 7);
  setMSecPerPx();
  m_nSliderXPos = width() / 2;
  CUtility::GetCachedPixmapFullPath(QLatin1String(kMarkIcon), marked_pixmap);
  marked_pixmap_width = marked_pixmap.width();
  // The slider's place and the buffer below depend on the width, so the size is set first.
  if (parent != nullptr) resize(parent->size());
  m_BackBuffer = QPixmap(size());
  SetDragOfflineCameras(true);
  m_nSliderXPos = width() - 40;
  m_DisplaySliderTime = now;
  // Computed from the slider's time and place, so both must be set before. The slider shows the
  // present 40 pixels from the right edge, and the left edge follows from that.
  m_DisplayStartTime = GetNextPrevTimeAt(0);
  m_pSearchDate = FindEdit<QDateEdit>("searchDateEdit");
  if (m_pSearchDate != nullptr) {
    m_pSearchDate->setFont(m_FontTitle);
    m_pSearchDate->setMinimumDate(m_MinSliderTime.date());
    m_pSearchDate->setMaximumDate(m_MaxSliderTime.date());
  }
  m_pSearchTime = FindEdit<QTimeEdit>("searchTimeEdit");
  if (m_pSearchTime != nullptr) m_pSearchTime->setFont(m_FontTitle);
  setFocusPolicy(Qt::TabFocus);
  setAcceptDrops(true);
  SetCanBeCurrentMediaWidget(0);
  QPalette palette = this->palette();
  palette.setColor(QPalette::All, backgroundRole(), QColor(214, 223, 247));
  setPalette(palette);
  // Remembers which model the display made itself: LoadData deletes only this one, and the
  // destructor stops only its queries.
  m_pOwnData = m_pData;
  Connect(m_pData);
  // paintEvent copies the whole damaged area from the buffer, so Qt need not clear the background
  // first, which would flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  installEventFilter(this);
  connect(&m_scrollTimer, &QTimer::timeout, this, &CZtSearchDisplay::ScrollView);
  connect(&m_zoomTimer, &QTimer::timeout, this, &CZtSearchDisplay::ZoomView);
  // Comes last, so that the snapshot getters have the finished starting values.
  Publish();
}

// The model is not deleted here: hosts share it beyond the display's life (they delete it themselves).
// A query of the display's own model is stopped and joined, though: nothing stops it later, and a
// thread still asking a recorder when the console unloads its plug-ins runs into freed code.
CZtSearchDisplay::~CZtSearchDisplay() {
  // Null once LoadData has replaced the display's own model; a host's model keeps its queries
  // running.
  if (m_pOwnData != nullptr) m_pOwnData->CancelQuery();
}

// Returns the published copy and not m_pData, so that another thread does not read the member
// while the GUI thread changes it.
CZtSearchData* CZtSearchDisplay::GetData() {
  QMutexLocker lock(&m_snapshotMutex);
  return m_pPublishedData;
}

QDateTimePlus CZtSearchDisplay::GetSelectedTimeUTC() {
  QMutexLocker lock(&m_snapshotMutex);
  return m_publishedSlider;
}

// Copies the slider time, the mark and the model under one lock. It has to be called after each
// change of one of them, or the snapshot getters go on returning the old value.
void CZtSearchDisplay::Publish() {
  QMutexLocker lock(&m_snapshotMutex);
  m_publishedSlider = m_DisplaySliderTime;
  m_publishedMark = m_markStartTime;
  m_pPublishedData = m_pData;
}

void CZtSearchDisplay::Connect(CZtSearchData* data) {
  connect(data, &CZtSearchData::NewSearchResults, this, &CZtSearchDisplay::OnNewSearchResults);
}

// Reads the live slider time without the lock, unlike GetSelectedTimeUTC, so it belongs on the GUI
// thread.
QDateTimePlus CZtSearchDisplay::GetSelectedTime() { return QDateTimePlus(m_DisplaySliderTime.toLocalTime()); }

QDateTimePlus CZtSearchDisplay::GetSelectedMarkTimeUTC() {
  QMutexLocker lock(&m_snapshotMutex);
  return m_publishedMark;
}

// Spreads the visible span over the width: 3600 seconds on 800 pixels give 4500 ms per pixel. The
// product is formed in 64 bits, because thirty days in milliseconds already exceed 32. The result
// is at least 1, even for a width of 0, since other methods divide by it.
void CZtSearchDisplay::setMSecPerPx() {
  const qint64 w = width();
  const qint64 ms = w > 0 ? static_cast<qint64>(m_pData->GetTotalSeconds()) * 1000 / w : 0;
  m_MSecPerPx = ms <= 0 ? 1 : static_cast<int>(std::min<qint64>(ms, INT32_MAX));
}

// The slider is the anchor of the time axis. With the slider at 760 and 4500 ms per pixel, x = 360
// lies 400 pixels to the left, which is 1800 seconds earlier. The result is kept within the
// timeline's first and last date.
QDateTimePlus CZtSearchDisplay::GetNextPrevTimeAt(qint64 x) {
  QDateTimePlus t = m_DisplaySliderTime.addMSecs((x - m_nSliderXPos) * m_MSecPerPx);
  if (t < m_dtMinQT) return m_dtMinQT;
  if (t > m_dtMaxQt) return m_dtMaxQt;
  return t;
}

// Measures from the left edge and is not limited, so it can be negative or far beyond the width.
// At coarse scales it counts in whole seconds: with 500000 ms per pixel, a time 50000 seconds
// after the left edge falls on pixel 100.
qint64 CZtSearchDisplay::RawPosFromTime(const QDateTimePlus& utc) const {
  if (m_MSecPerPx > 400000) return m_DisplayStartTime.secsTo(utc) / (m_MSecPerPx / 1000);
  return m_DisplayStartTime.msecsTo(utc) / m_MSecPerPx;
}

// As far beyond a display wider than 750 pixels as the left limit lies before it: a limit at 1000
// gave the right part of a wider display one place, and in a dock across the screen the recordings
// of the last hours were drawn there as one thin mark.
qint64 CZtSearchDisplay::RightLimit() const { return std::max<qint64>(kRightLimit, width() - kLeftLimit); }

// Positions a little outside the widget stay exact, so that bars and captions crossing an edge are
// placed correctly; farther ones collapse to a limit. The comparison is made on times, before the
// conversion.
qint64 CZtSearchDisplay::GetPosFromTime(const QDateTimePlus& utc) {
  if (utc < GetNextPrevTimeAt(kLeftLimit)) return kLeftLimit;
  const qint64 right = RightLimit();
  if (utc > GetNextPrevTimeAt(right)) return right;
  return RawPosFromTime(utc);
}

qint64 CZtSearchDisplay::GetNextPrevPosFromTime(const QDateTimePlus& utc) { return GetPosFromTime(utc); }

qint64 CZtSearchDisplay::GetPosFromLocalTime(const QDateTimePlus& local) {
  QDateTime utc;
  CUtility::ConvertToUTC(local, &utc, true);
  return GetPosFromTime(QDateTimePlus(utc));
}

// Moves only the slider while the time lies at least 40 pixels inside both edges; otherwise the
// slider stops there and the view scrolls under it. On 800 pixels, a time at 900 puts the slider
// at 760 and gives a new left edge.
void CZtSearchDisplay::SetPosFromTime(const QDateTimePlus& utc) {
  // Must come before the slider time changes, since the limits in GetPosFromTime are computed from
  // the old slider time and place.
  const qint64 p = GetPosFromTime(utc);
  m_DisplaySliderTime = utc;
  m_nSliderXPos = forceRange(p, 40, width() - 40);
  if (m_nSliderXPos != p) m_DisplayStartTime = GetNextPrevTimeAt(0);
  update();
  EmitDateTime();
}

void CZtSearchDisplay::EmitDateTime() {
  // The lock test may move the slider into a recording's first millisecond: the signal shows where it stands.
  QDateTime t = m_DisplaySliderTime;
  // The call may change t, which is why a local copy goes in and is stored back afterwards.
  const bool locked = m_pData->InLockedInterval(t);
  m_DisplaySliderTime = QDateTimePlus(t);
  // Published before the signal, so that a receiver asking for the selected time gets the new one.
  Publish();
  emit DateTimeChanged(GetSelectedTime(), locked);
}

void CZtSearchDisplay::SetBounds(const QDateTimePlus& start, const QDateTimePlus& end, bool /*unused*/) {
  m_DisplayStartTime = start;
  // The span must reach the model first: both the milliseconds per pixel and the reported scale
  // are derived from it.
  m_pData->SetTotalSeconds(static_cast<int>(start.secsTo(end)));
  setMSecPerPx();
  emit ScaleChanged(m_pData->GetCurrentScale());
  update();
}

void CZtSearchDisplay::SetMarkStart(const QDateTimePlus& utc) {
  m_bMarking = true;
  m_markStartTime = utc;
  Publish();
  update();
}

void CZtSearchDisplay::MarkStart() { SetMarkStart(m_DisplaySliderTime); }

// Only ends the marking. The start time stays, so GetSelectedMarkTimeUTC still returns it
// afterwards.
void CZtSearchDisplay::MarkStop() {
  m_bMarking = false;
  update();
}

void CZtSearchDisplay::MarkCancel() { MarkStop(); }

bool CZtSearchDisplay::isMarking() { return m_bMarking; }

void CZtSearchDisplay::LoadData(CZtSearchData* data) {
  m_IsDataShared = true;
  ReleaseDevice(false);
  // Without a model the display cannot draw: a null one keeps the current.
  if (data != nullptr && data != m_pData) {
    // Removes the old model's connections first; a host's model lives on and would otherwise keep
    // updating this display.
    disconnect(m_pData, nullptr, this, nullptr);
    // Only the constructor's model is the display's; a handed-in one stays its host's.
    if (m_pData == m_pOwnData) {
      // The model's destructor detaches its queries, so this does not wait for a recorder. m_pData
      // is replaced and published right after.
      delete m_pOwnData;
      m_pOwnData = nullptr;
    }
    m_ownData = false;
    m_pData = data;
    Publish();
    Connect(m_pData);
  }
  // The new model brings its own visible span, so the scale is computed again even if the width is
  // unchanged.
  setMSecPerPx();
  // The model may have been filled before it was connected, and no signal would then come for
  // those results.
  OnNewSearchResults(true, 1);
}

// A quarter of the height left below the header, for the four record types. At y = 0 and a height
// of 244 the bottom is 243, and (44 - 243) / 4 gives -49, so 49 pixels. The subtraction is
// negative for an ordinary size, hence the abs.
int CZtSearchDisplay::RowHeight() const {
  const int bottom = geometry().y() + height() - 1;
  return std::abs((44 - bottom) / 4);
}

void CZtSearchDisplay::resizeEvent(QResizeEvent* event) {
  IZtMediaWidget::resizeEvent(event);
  // The slider returns to 40 pixels from the right edge and keeps its time. The scale has to
  // follow the new width before the left edge is computed from both.
  m_nSliderXPos = width() - 40;
  setMSecPerPx();
  m_DisplayStartTime = GetNextPrevTimeAt(0);
}

// The order is the stacking order: the graph fills the whole buffer, then come the tick band and
// the slider. DrawTickMarks also needs m_GraphRect, which DrawGraph sets.
void CZtSearchDisplay::RenderBackBuffer() {
  if (m_BackBuffer.size() != size()) m_BackBuffer = QPixmap(size());
  DrawGraph();
  DrawTickMarks();
  DrawTitle();
}

void CZtSearchDisplay::paintEvent(QPaintEvent* event) {
  RenderBackBuffer();
  QPainter painter(this);
  painter.drawPixmap(event->rect(), m_BackBuffer, event->rect());
}

void CZtSearchDisplay::DrawGraph() {
  // A pixmap of zero width or height is null, and a painter cannot work on it.
  if (m_BackBuffer.isNull()) return;
  QPainter p(&m_BackBuffer);
  const int w = width();
  const int h = height();
  // The rectangle is given by its corners, and the second corner is part of it, hence the minus
  // one.
  m_GraphRect = QRect(QPoint(0, 0), QPoint(w - 1, h - 1));
  p.fillRect(m_GraphRect, Qt::lightGray);
  p.setPen(Pen(kTrack, 7));
  p.drawLine(0, 29, w, 29);
  p.drawLine(0, h - 5, w, h - 5);
  p.setPen(Pen(kSeparator, 3));
  p.drawLine(0, 34, w, 34);
  p.drawLine(0, h - GraphDecHeight, w, h - GraphDecHeight);

  const QDateTimePlus s = m_DisplayStartTime;
  const QDateTimePlus e = GetNextPrevTimeAt(w);
  const int rowHeight = RowHeight();
  // Neighbouring recordings whose gap would be narrower than a pixel are joined at this level, so
  // fewer bars are drawn when zoomed out.
  const int level = m_pData->GetSegmentLevel(m_MSecPerPx);
  for (int type = 0; type < 4; ++type) {
    const int top = 34 + type * rowHeight;
    CInterval* head = m_pData->GetIntervalHead(type);
    if (head == nullptr) continue;
    for (CInterval* seg = head->FirstSegLevelOwner(level, s); seg != nullptr;
         seg = seg->NextSegLevelOwner(level)) {
      const QDateTimePlus segStart = seg->SegStartTime(level);
      const QDateTimePlus segStop = seg->SegStopTime(level);
      if ((segStart < s && segStop < s) || (segStart > e && segStop > e)) break;
      // A recording that began before the view starts at the left offset; one that starts within
      // the first few pixels is moved there too.
      qint64 x1 = segStart < s ? m_nLeftOffset : GetPosFromTime(segStart);
      if (x1 > w) break;
      if (x1 <= 4) x1 = m_nLeftOffset;
      qint64 x2 = segStop > e ? w : GetPosFromTime(segStop);
      if (x2 > w) x2 = w - m_nRightOffset;
      // At least 3 pixels, so that a short recording stays visible: at 4500 ms per pixel, one of 3
      // seconds would cover one pixel or none.
      const qint64 barWidth = std::max<qint64>(std::abs(x2 - x1), 3);
      const QRect bar(static_cast<int>(x1), top, static_cast<int>(barWidth), rowHeight);
      p.fillRect(bar, CSearchCommon::getRecordTypeColor(type));
      if (seg->SegLevelOwner(level)->GetDeletionPriority() == MEDIA::LOCK) {
        // Half-open: at the exact end of a locked recording the slider no longer counts as
        // standing on it, and the frame turns white again.
        const bool under = segStart <= m_DisplaySliderTime && m_DisplaySliderTime < segStop;
        p.setPen(Pen(under ? QColor(255, 165, 0) : Qt::white, 2));
        const int middle = (bar.top() + bar.bottom()) / 2;
        p.drawLine(bar.left(), middle, bar.right(), middle);
        p.drawLine(bar.left(), bar.top(), bar.left(), bar.bottom());
        p.drawLine(bar.right(), bar.top(), bar.right(), bar.bottom());
        // Segments inside the same pixels are not drawn again.
        const QDateTimePlus covered = GetNextPrevTimeAt(bar.right());
        // Moves seg itself forward, so the outer loop goes on after the last segment covered by
        // this bar.
        while (seg->NextSegLevelOwner(level) != nullptr &&
               seg->NextSegLevelOwner(level)->SegStopTime(level) < covered)
          seg = seg->NextSegLevelOwner(level);
      }
    }
  }
  // Works on a copy of the list, so the model's mutex is not held while painting.
  for (CInterval* mark : m_pData->MarkedIntervals()) {
    if (!CUtility::IsRunning()) break;
    // Only marks entirely before the view are skipped. One after it gets a position beyond the
    // right edge and so is not visible.
    if (mark->GetStartTimeUTC() < s && mark->GetEndTimeUTC() < s) continue;
    qint64 x = GetPosFromTime(mark->GetStartTimeUTC());
    if (x <= 4) x = m_nLeftOffset;
    p.drawPixmap(static_cast<int>(x - marked_pixmap_width / 2), 35, marked_pixmap);
  }
}

// Draws into the caller's painter and leaves a clip region set, which DrawTickMarks switches off
// again.
void CZtSearchDisplay::DrawSliderLine(QPainter& painter) {
  const int x = static_cast<int>(m_nSliderXPos);
  const int h = height();
  const int w = width();
  painter.setClipRect(m_GraphRect.adjusted(0, -25, 0, 0), Qt::ReplaceClip);
  painter.setPen(Pen(kSeparator, 5));
  painter.drawLine(x, 1, x, h);
  QColor handle = kSeparator;
  if (CDataStore::Instance()->GetPreferences()->IsDUIStyle() && hasFocus()) handle = QColor(255, 255, 0);
  // Both corners belong to the box: from x - 10 to x + 9 are 20 pixels, and 29 to 38 are 10.
  const QRect box(QPoint(x - 10, 29), QPoint(x + 9, 38));
  painter.fillRect(box, handle);
  painter.setPen(Pen(kSliderPen, 2));
  painter.drawRect(box);
  if (m_bMarking) {
    const qint64 p = GetPosFromTime(m_markStartTime);
    // Stays at 1 when the mark lies left of the view, so the hatching then runs from the left edge
    // to the slider.
    qint64 left = 1;
    if (p > 1 && p < w) {
      painter.drawLine(static_cast<int>(p), 1, static_cast<int>(p), h);
      left = p;
    } else if (p >= w) {
      left = w;
    }
    painter.fillRect(QRect(QPoint(static_cast<int>(left), 24), QPoint(x - 1, h - 1)),
                     QBrush(QColor(0, 0, 255), Qt::Dense6Pattern));
  }
}

void CZtSearchDisplay::DrawTitle() {
  if (m_pSearchDate == nullptr || m_pSearchTime == nullptr) return;
  // Setting the edits emits their change signals at once. The flag is up meanwhile, to tell these
  // changes from the operator's own.
  m_bIgnoreDateTimeSlots = true;
  const QDateTime local = GetSelectedTime();
  m_pSearchDate->setDate(local.date());
  m_pSearchTime->setTime(local.time());
  m_bIgnoreDateTimeSlots = false;
}

int CZtSearchDisplay::CaptionWidth(const QString& text) const {
  // A measuring function, if one is set, takes the place of the font's own metrics, and so
  // influences which row ChooseScaleRow picks.
  if (m_captionWidth) return m_captionWidth(text);
  return QFontMetrics(m_FontTickMarks).horizontalAdvance(text);
}

void CZtSearchDisplay::DrawTickMarks() {
  if (m_BackBuffer.isNull()) return;
  QPainter p(&m_BackBuffer);
  const int w = width();
  p.setFont(m_FontTickMarks);
  p.setPen(Pen(Qt::black, 1));
  p.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, TickBoxHeight - 1)), kBand);
  p.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, TickBoxHeight - 1)));

  // Yesterday, today and tomorrow of the console's own zone. The local midnights go back to UTC
  // before they are placed: the timeline's positions are UTC instants.
  QDateTime day;
  CUtility::ConvertFromUTC(QDateTime::currentDateTimeUtc().addDays(-1), &day);
  qint64 starts[3];
  for (qint64& start : starts) {
    // Each round cuts the day back to its local midnight before converting it.
    day.setTime(QTime(0, 0));
    QDateTime utc;
    CUtility::ConvertToUTC(day, &utc, true);
    start = GetPosFromTime(QDateTimePlus(utc));
    // Adds 30 hours, not 24: from midnight this lands in the morning of the next day, and the next
    // round cuts it back to midnight. On a day of 25 hours, 24 would stay within the same date.
    day = day.addSecs(108000);
  }
  for (int k = 0; k < 3; ++k) {
    qint64 a = starts[k];
    // A day's band ends where the next one starts; the last one runs to the right edge.
    qint64 b = k < 2 ? starts[k + 1] : w;
    if (a < 1) {
      // Days that end before the view or start after it are left out; those that cross an edge are
      // cut there.
      if (b < 1) continue;
      a = 0;
    }
    if (b > w - 1) {
      if (a > w - 1) continue;
      b = w;
    }
    if (b > a) p.fillRect(QRect(static_cast<int>(a), 0, static_cast<int>(b - a), TickBoxHeight), kDays[k]);
  }
  // Drawn before the ticks, so that tick lines and captions stay readable on top of the slider.
  DrawSliderLine(p);
  DrawNewTickSet(p);
  p.setClipping(false);
  p.drawRect(QRect(QPoint(-1, 0), QPoint(w, TickBoxHeight - 1)));
}

// Goes from coarse to fine and keeps the last row whose ticks are more than 4 pixels apart and
// whose caption fits its step. For one hour on 800 pixels, 30-second ticks are 6 pixels apart and
// 5-minute captions 66, which passes if the text fits; 15-second ticks are only 3 apart, so the
// search stops there.
int CZtSearchDisplay::ChooseScaleRow() {
  const QDateTimePlus e = GetNextPrevTimeAt(width());
  // The last second of the previous year, so its date and time parts have two digits and stand in
  // for a wide caption.
  const QDateTimePlus sample = m_DisplayStartTime.setToFirst(TIMESCALE_YEARS).addUnits(TIMESCALE_SECONDS, -1);
  int chosen = 0;
  for (int row = 0; TimeDisplayThresholds[row].dispStep != 0; ++row) {
    const TimeDisplayThreshold& t = TimeDisplayThresholds[row];
    const QDateTimePlus d = m_DisplayStartTime.addUnits(Scale(t.dispScale), t.dispStep);
    // A row whose caption step is longer than the view is accepted unmeasured, and the search goes
    // on to finer ones.
    if (d < e) {
      const qint64 tick = GetPosFromTime(m_DisplayStartTime.addUnits(Scale(t.tickScale), t.tickStep));
      const QString caption =
          CSearchCommon::makeCaption(sample, Scale(t.dispScale), static_cast<TIMEDISPLAYSIZE>(t.size));
      if (!(tick > 4 && CaptionWidth(caption) + 3 < GetPosFromTime(d))) break;
    }
    chosen = row;
  }
  return chosen;
}

// Walks tick by tick from before the left edge to past the right one. Each tick is a boundary of
// the top scale, of the caption scale or of neither, which decides its line and text. On the way
// it notes the ticks next to the slider.
void CZtSearchDisplay::DrawNewTickSet(QPainter& painter) {
  const int w = width();
  const TimeDisplayThreshold& row = TimeDisplayThresholds[ChooseScaleRow()];
  const TIMESCALE tickScale = Scale(row.tickScale);
  const TIMESCALE dispScale = Scale(row.dispScale);
  const TIMESCALE topScale = Scale(row.topScale);
  const TIMEDISPLAYSIZE size = static_cast<TIMEDISPLAYSIZE>(row.size);
  // Long ticks are stepped on the local calendar, because a day can have 23 or 25 hours when the
  // clock changes. Shorter ones advance by a fixed number of milliseconds.
  const bool calendar = tickScale <= TIMESCALE_DAYS || (tickScale == TIMESCALE_HOURS && row.tickStep > 1);
  qint64 step = static_cast<qint64>(row.tickStep) * 1000;
  if (tickScale == TIMESCALE_MINUTES) step *= 60;
  if (tickScale == TIMESCALE_HOURS) step *= 3600;
  // The step is a divisor below and moves the walk forward, so it must not be 0.
  if (step <= 0) step = 1000;

  const QDateTimePlus l0(m_DisplayStartTime.toLocalTime());
  // Begins before the left edge, so that the day, month or year already running there is known and
  // can be captioned.
  QDateTimePlus c = l0.moveBackward(topScale, 1);
  QDateTimePlus u;
  qint64 x = 0;
  qint64 ms = 0;
  if (calendar) {
    // The division below uses whole seconds per pixel, which would be 0 under 1000 ms.
    if (m_MSecPerPx <= 999) return;
    const qint64 seconds = l0.secsTo(c);
    u = QDateTimePlus(m_DisplayStartTime.addSecs(seconds));
    x = seconds / (m_MSecPerPx / 1000);
  } else {
    ms = static_cast<std::int32_t>(l0.msecsTo(c));
    u = m_DisplayStartTime.addMSecs(ms);
    x = ms / m_MSecPerPx;
  }
  QDateTimePlus prevTop = c;
  QDateTimePlus prevLabel = c;
  if (!calendar && x < -150) {
    // Jumps by whole ticks to just left of -150, so that the grid stays aligned. With 4500 ms per
    // pixel, 30-second ticks and a start 10 hours before the edge, ms is -36000000 and n is 1177;
    // ms then becomes -690000 and x becomes -153 instead of -8000.
    const qint64 n = (static_cast<qint64>(m_MSecPerPx) * -150 - ms) / step;
    u = u.addUnits(tickScale, n * row.tickStep);
    ms += n * step;
    x = ms / m_MSecPerPx;
    c = QDateTimePlus(u.toLocalTime());
  }

  // Negative means that no boundary has been drawn yet; the top caption then starts at pixel 5.
  qint64 lastTop = -20;
  qint64 lastLabel = -20;
  bool nextFound = false;
  // The walk is bounded by the unclamped position: the drawn one stops at the right limit.
  qint64 walked = x;
  // Goes on past the right edge because a caption reaches 40 pixels to the left of its tick and
  // may still be partly visible.
  while (walked <= w + 49) {
    if (calendar) {
      // The step is made in local time and converted afterwards, so a day tick stays on local
      // midnight across a clock change.
      c = c.moveForward(tickScale, row.tickStep);
      u = QDateTimePlus(c.toUTC());
      x = GetPosFromTime(u);
      walked = RawPosFromTime(u);
    } else {
      u = u.addUnits(tickScale, row.tickStep);
      ms += step;
      x = ms / m_MSecPerPx;
      walked = x;
      c = QDateTimePlus(u.toLocalTime());
    }
    if (x < -150) continue;
    // Ends up with the last tick before the slider and the first one after it. A tick exactly at
    // the slider's time is neither.
    if (u < m_DisplaySliderTime) {
      m_TickTimePrev = u;
    } else if (!nextFound && u > m_DisplaySliderTime) {
      m_TickTimeNext = u;
      nextFound = true;
    }
    const int xi = static_cast<int>(x);
    const bool topBoundary = c.rank(topScale, 1);
    if (topBoundary) {
      painter.drawLine(xi, 0, xi, TickBoxHeight);
      // The caption names the unit that ends here, so it stands at that unit's start, 5 pixels
      // after the previous boundary.
      int left = lastTop < 0 ? 5 : static_cast<int>(lastTop) + 5;
      // If less than 80 pixels are left, the text is pushed back to end at the boundary: with the
      // last one at 100 and this one at 150, left changes from 105 to 70.
      if (x <= left + 79) left = xi - 80;
      painter.drawText(QRect(left, textTopPos, 80, 10), Qt::AlignLeft,
                       CSearchCommon::makeCaption(prevTop, topScale, TIMEDISPLAYSIZE_LONG));
      prevTop = c;
      lastTop = x;
    }
    if (c.rank(dispScale, row.dispStep)) {
      // A day or a longer unit is a span, so its caption is centred between its two boundaries and
      // names the one that has just ended. A time of day is a point and stands centred on its
      // tick.
      if (dispScale <= TIMESCALE_DAYS) {
        painter.drawLine(xi, 14, xi, TickBoxHeight);
        painter.drawText(QRect(QPoint(static_cast<int>(lastLabel), textBottomPos), QPoint(xi - 1, 19)),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         CSearchCommon::makeCaption(prevLabel, dispScale, size));
      } else if (!topBoundary) {
        painter.drawLine(xi, 20, xi, TickBoxHeight);
        painter.drawText(QRect(QPoint(xi - 40, textBottomPos), QPoint(xi + 39, 19)),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         CSearchCommon::makeCaption(c, dispScale, TIMEDISPLAYSIZE_LONG));
      }
      prevLabel = c;
      lastLabel = x;
    } else {
      painter.drawLine(xi, 22, xi, TickBoxHeight);
    }
  }
  // The unit still open at the right edge has met no closing boundary in the walk, so its caption
  // is drawn here. If the last tick was a boundary, that has been done already.
  if (x != lastTop) {
    const int left = lastTop < 0 ? 5 : static_cast<int>(lastTop) + 5;
    painter.drawText(QRect(left, textTopPos, 80, 10), Qt::AlignLeft,
                     CSearchCommon::makeCaption(c.moveBackward(topScale, 1), topScale, TIMEDISPLAYSIZE_LONG));
  }
}

CZtSearchDisplayLegendBox::CZtSearchDisplayLegendBox(QWidget* parent, int boxType, const char* name,
                                                     Qt::WindowFlags flags)
    : QLabel(parent, flags), mBoxType(boxType) {
  if (name != nullptr) setObjectName(QLatin1String(name));
  if (parent != nullptr) setGeometry(0, 0, parent->width(), parent->height());
  CUtility::GetCachedPixmapFullPath(QLatin1String(kMarkIcon), marked_pixmap);
  CUtility::GetCachedPixmapFullPath(QLatin1String(kLockIcon), locked_pixmap);
}

void CZtSearchDisplayLegendBox::paintEvent(QPaintEvent* event) {
  // The box covers its parent and follows its size at each paint; setting an unchanged geometry
  // has no effect.
  if (parentWidget() != nullptr) setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
  QPainter painter(this);
  painter.setClipping(true);
  // -1 stands for the lock icon and is no record type. MARKED has an icon too, and the other types
  // show their bar colour from the graph.
  if (mBoxType == -1) {
    painter.drawPixmap(frameRect().topLeft(), locked_pixmap);
  } else if (mBoxType == MARKED) {
    painter.drawPixmap(frameRect().topLeft(), marked_pixmap);
  } else {
    painter.fillRect(event->rect(), CSearchCommon::getRecordTypeColor(mBoxType));
    painter.setPen(Pen(Qt::white, 2));
    painter.drawRect(event->rect());
  }
}
