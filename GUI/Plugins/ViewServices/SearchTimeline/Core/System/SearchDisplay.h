// SearchDisplay.h: the search timeline: one camera's recorded, locked and marked stretches on a zoomable
// time scale under a calendar ruler, with the slider at the selected instant.
#ifndef ZT_SEARCHCORE_SEARCHDISPLAY_H
#define ZT_SEARCHCORE_SEARCHDISPLAY_H

#include "SearchCoreExport.h"
#include "System/SearchCommon.h"
#include "System/ZtMediaWidget.h"

#include <QFont>
#include <QLabel>
#include <QMutex>
#include <QPixmap>
#include <QRect>
#include <QTimer>

#include <functional>

class CInterval;
class CZtSearchData;
class COnlineDeviceObj;
class QDateEdit;
class QMimeData;
class QPainter;
class QPushButton;
class QTimeEdit;

/// One row of the ruler's scale table: a tick every `tickStep` units of
/// `tickScale`, a labelled tick every `dispStep` units of `dispScale`, full
/// ticks and top-line captions at `topScale` boundaries.
struct TimeDisplayThreshold {
  int size;
  int tickScale, tickStep;
  int dispScale, dispStep;
  int topScale;
};

/// The 24 rows, coarsest first; the last (dispStep 0) ends the table.
SEARCHCORE_EXPORT extern const TimeDisplayThreshold TimeDisplayThresholds[24];

/// The timeline of one camera, drawn from a search data model: a ruler band
/// (day shading, ticks, two caption lines), the slider track and handle,
/// four record-type rows of bars (locked ones bracketed), mark icons, the
/// hatching of a mark being made and the slider line. Pixel x shows
/// `m_DisplayStartTime` + x × `m_MSecPerPx` ms; the slider sits at
/// `m_nSliderXPos` showing `m_DisplaySliderTime`. Every paint redraws the
/// whole back buffer and copies only the damaged rectangle. A picked instant is played by the
/// search graph plug-in ("VSrvSearchGraphPlugin").
///
/// Changes run on the GUI thread. The selected instant, the mark start and
/// the model are also read by export workers: they read a copy kept under
/// a small mutex, written on the GUI thread.
class SEARCHCORE_EXPORT CZtSearchDisplay : public ZtPerRequestPlugin<CZtSearchDisplay, IZtMediaWidget> {
  Q_OBJECT

 public:
  static constexpr int TickBoxHeight = 24;
  static constexpr int textTopPos = 0;
  static constexpr int textBottomPos = 10;
  static constexpr int GraphDecHeight = 10;
  static constexpr int m_nLeftOffset = 5;
  static constexpr int m_nRightOffset = 5;
  static constexpr int m_SLIDER_UPDATE_TIMER = 1000;
  static constexpr int SECONDS_PER_MINUTE = 60;
  static constexpr int SECONDS_PER_HOUR = 3600;
  static constexpr int SECONDS_PER_DAY = 86400;
  /// Positions are held between these pixels; the right one moves out with a display wider than
  /// 750 pixels, to 250 beyond its width (RightLimit).
  static constexpr qint64 kLeftLimit = -250;
  static constexpr qint64 kRightLimit = 1000;

  explicit CZtSearchDisplay(QWidget* parent = nullptr);
  ~CZtSearchDisplay() override;
  CZtSearchDisplay(const CZtSearchDisplay&) = delete;
  CZtSearchDisplay& operator=(const CZtSearchDisplay&) = delete;

  virtual CZtSearchData* GetData();
  virtual QDateTimePlus GetSelectedTime();
  virtual QDateTimePlus GetSelectedTimeUTC();
  virtual QDateTimePlus GetNextPrevTimeAt(qint64 x);
  virtual qint64 GetNextPrevPosFromTime(const QDateTimePlus& utc);
  virtual qint64 GetPosFromTime(const QDateTimePlus& utc);
  virtual qint64 GetPosFromLocalTime(const QDateTimePlus& local);
  virtual void SetPosFromTime(const QDateTimePlus& utc);
  virtual void SetMarkStart(const QDateTimePlus& utc);
  virtual void MarkStart();
  virtual void MarkStop();
  virtual void MarkCancel();
  virtual bool isMarking();
  virtual QDateTimePlus GetSelectedMarkTimeUTC();
  /// Shares `data` (the display never deletes a model handed in).
  virtual void LoadData(CZtSearchData* data);
  /// Shows exactly [start, end]; the slider keeps its time and x.
  virtual void SetBounds(const QDateTimePlus& start, const QDateTimePlus& end, bool unused);
  /// Limits the slider to [start, end] of 1975 to 2037 (else ignored), widened to an hour.
  virtual void SetCameraBounds(const QDateTimePlus& start, const QDateTimePlus& end);
  /// Moves the slider to pixel `pos`; false when its time had to stop at a slider bound.
  virtual bool setSliderPos(qint64 pos, bool update);
  virtual void PrevResultBtnClicked();
  virtual void NextResultBtnClicked();
  virtual void EnablePrevNextResultsBtn();
  virtual void SetPrevNextResultBtn(QPushButton* prev, QPushButton* next);
  virtual bool LoadDevice(COnlineDeviceObj* device);
  bool InitDevice(bool flag) override;
  bool ReleaseDevice(bool flag) override;
  bool PauseDevice(bool /*pause*/) override { return true; }
  bool DisconnectDevice() override { return true; }
  bool RestartDevice() override { return true; }
  void Highlight(bool /*on*/) override {}
  void SetAudioDevice(COnlineDeviceObj* /*device*/) override {}
  void AudioDeviceChanged(COnlineDeviceObj* /*device*/) override {}
  /// The display filters its own events: keys and the console's jog and shuttle, while running.
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// The search-and-playback right on the camera's UDN; false for none.
  bool dropHasAccess(COnlineDeviceObj* device) override;
  /// Whether a drag of `data` from `source` may be dropped: a searchable camera, or a URI list.
  bool AcceptsDrag(const QMimeData* data, const QObject* source);
  virtual void CancelQuery();
  virtual void SendSearch() {}
  virtual void SetAutoStartFlag(bool flag) { m_bAutoStartFlag = flag; }
  virtual void SetSearchUnupdateStatus(bool flag) { searchUnupdated = flag; }
  virtual void SetQuickSearchFlag(bool flag) { quickSearchFlag = flag; }
  virtual void UpdateTimerInterval() { setMSecPerPx(); }

  /// Whether a single click plays (0) or only a double click (not 0): the session's preference, which the
  /// quick-search tab owns and tells every timeline of.
  static void SetAutoPlayOff(int off);
  static int GetAutoPlayOff();

  QDateTimePlus MinSliderTime() const { return m_MinSliderTime; }
  QDateTimePlus MaxSliderTime() const { return m_MaxSliderTime; }
  int ScrollDirection() const { return m_nScrollDirection; }
  bool ScrollInProgress() const { return m_nScrollInProgress; }
  bool ScrollTimerActive() const { return m_scrollTimer.isActive(); }
  int ScrollTimerInterval() const { return m_scrollTimer.interval(); }
  bool ZoomTimerActive() const { return m_zoomTimer.isActive(); }
  int ZoomTimerInterval() const { return m_zoomTimer.interval(); }

  QDateTimePlus getDisplayStartTime() const { return m_DisplayStartTime; }
  qint64 SliderX() const { return m_nSliderXPos; }
  int MSecPerPx() const { return m_MSecPerPx; }
  QDateTimePlus TickTimePrev() const { return m_TickTimePrev; }
  QDateTimePlus TickTimeNext() const { return m_TickTimeNext; }
  /// The height of one record row: |(44 − B) / 4| with B the bottom edge in
  /// the parent's coordinates.
  int RowHeight() const;
  /// The row of TimeDisplayThresholds the ruler uses for the current view.
  int ChooseScaleRow();
  /// The width of a ruler caption; the ruler font's by default. Tests fix it.
  void SetCaptionWidth(std::function<int(const QString&)> width) { m_captionWidth = std::move(width); }
  /// The back buffer as the last paint left it.
  const QPixmap& BackBuffer() const { return m_BackBuffer; }
  /// Draws the whole back buffer now, as a paint does.
  void RenderBackBuffer();

  static qint64 forceRange(qint64 value, qint64 min, qint64 max);

  QString GetPluginName() override { return QStringLiteral("ZtSearchDisplay"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

 public slots:
  virtual void DrawTickMarks();
  virtual void DrawGraph();
  virtual void DrawTitle();
  virtual void DrawSliderLine(QPainter& painter);
  virtual void OnNewSearchResults(bool done, int count);
  virtual void ZoomIn();
  virtual void ZoomOut();
  virtual void ScrollView();
  virtual void ZoomView();
  virtual void UpdateDate(const QDate& date);
  virtual void UpdateTime(const QTime& time);
  virtual void SlotDateChanges(const QDate& date);
  virtual void SlotTimeChanges(const QTime& time);

 signals:
  void NewDevice(COnlineDeviceObj* device);
  void ScaleChanged(TIMESCALE scale);
  void DateTimeChanged(QDateTime local, bool locked);
  void NewSearchResults(bool done, int count);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;

 private:
  void zoomZoom(int step);
  void EndDrag();
  void PickAndPlay(const QPoint& pos, bool play);
  void EmitDateTime();
  /// Copies the fields export workers read, under m_snapshotMutex.
  void Publish();
  void Connect(CZtSearchData* data);
  void setMSecPerPx();
  void DrawNewTickSet(QPainter& painter);
  int CaptionWidth(const QString& text) const;
  /// The position of `utc` without the clamp of GetPosFromTime.
  qint64 RawPosFromTime(const QDateTimePlus& utc) const;
  /// The rightmost position GetPosFromTime gives: 1000, or 250 beyond a wider display's width.
  qint64 RightLimit() const;

  bool m_bIgnoreDateTimeSlots = false;
  qint64 m_nSliderXPos = 0;
  QRect m_GraphRect;
  QFont m_FontTitle;
  QFont m_FontTickMarks;
  QDateTimePlus m_DisplaySliderTime;
  QDateTimePlus m_DisplayStartTime;
  int m_MSecPerPx = 1;
  bool m_IsDataShared = false;
  CZtSearchData* m_pData = nullptr;
  QPixmap m_BackBuffer;
  QWidget* m_pParent = nullptr;
  QTimer m_scrollTimer;
  QTimer m_zoomTimer;
  int m_nScrollDirection = 0;
  bool m_nScrollInProgress = false;
  QPushButton* m_pPrevResultBtn = nullptr;
  QPushButton* m_pNextResultBtn = nullptr;
  bool m_bAutoStartFlag = false;
  int m_LastShuttleValue = 0;
  QDateEdit* m_pSearchDate = nullptr;
  QTimeEdit* m_pSearchTime = nullptr;
  QDateTimePlus m_TickTimeNext;
  QDateTimePlus m_TickTimePrev;
  QPixmap marked_pixmap;
  int marked_pixmap_width = 0;
  bool searchUnupdated = false;
  bool quickSearchFlag = true;
  QDateTimePlus m_dtMinQT;
  QDateTimePlus m_dtMaxQt;
  QDateTimePlus m_MinSliderTime;
  QDateTimePlus m_MaxSliderTime;
  bool m_bMarking = false;
  QDateTimePlus m_markStartTime;
  bool m_ownData = true;
  CZtSearchData* m_pOwnData = nullptr;
  mutable QMutex m_snapshotMutex;
  QDateTimePlus m_publishedSlider;
  QDateTimePlus m_publishedMark;
  CZtSearchData* m_pPublishedData = nullptr;
  std::function<int(const QString&)> m_captionWidth;
};

/// One square of the timeline's colour key: a record type's colour (0 to
/// 3), the mark icon (4) or the lock icon (-1), filling its parent.
class SEARCHCORE_EXPORT CZtSearchDisplayLegendBox : public QLabel {
  Q_OBJECT

 public:
  CZtSearchDisplayLegendBox(QWidget* parent, int boxType, const char* name = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int mBoxType;
  QPixmap marked_pixmap;
  QPixmap locked_pixmap;
};

#endif
