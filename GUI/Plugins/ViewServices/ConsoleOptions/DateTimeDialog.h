// DateTimeDialog.h: the date and time dialog: the system date and time (set with "date" and copied
// to the hardware clock), the time zone chosen by region and zone, and the display formats of dates
// and times. A clock or zone change offers a reboot, which the console asks for with the exit code
// 40. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_DATETIMEDIALOG_H
#define ZT_CONSOLEOPTIONS_DATETIMEDIALOG_H

#include "System/LMXEventFilter.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"
#include "ZtTimeZone.h"

#include <ctime>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTimeEdit;

class LMXDateTimeConfigDlg : public ZtDlgBase, public LMXEventFilter {
 public:
  explicit LMXDateTimeConfigDlg(QWidget* parent);
  ~LMXDateTimeConfigDlg() override;
  LMXDateTimeConfigDlg(const LMXDateTimeConfigDlg&) = delete;
  LMXDateTimeConfigDlg& operator=(const LMXDateTimeConfigDlg&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once; on every call reads the clock and the stored formats again. True always.
  RK_BOOL Initialize();

  void handleOkButton();
  void handleCancelButton();
  void DateTimeFormatChanged();
  void TimeZoneRegionChanged();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

  /// The `date` argument MMDDhhmmYYYY.ss of a local date and time.
  static QString DateArgument(const std::tm& time);

  int DateFormat() const { return m_dateFormat; }
  int TimeFormat() const { return m_timeFormat; }
  bool Exited() const { return m_bExit; }

 private:
  void setupControls();
  void LoadAndMapTimeZonesToRegions();
  void GetSystemTimeZone(QByteArray& region, QByteArray& zone);
  void fillRegions();
  void selectSystemRegion();
  bool isTimeZoneDifferent();
  bool setTimeZone();
  bool setDate();
  void LoadDateTimeFormat();
  void SaveDateTimeFormat();
  void readClock();
  void showClock();
  void hideDlg();

  WidgetMap m_pMap;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QComboBox* m_pTimeFormatBox = nullptr;
  QComboBox* m_pDateFormatBox = nullptr;
  QGroupBox* m_pGroupBoxSystemClock = nullptr;
  QComboBox* m_pComboTimeZone2 = nullptr;
  QComboBox* m_pComboTimeZone = nullptr;
  QTimeEdit* m_pDateEditSystemTime = nullptr;
  QDateEdit* m_pDateEditSystemDate = nullptr;
  std::unique_ptr<ZtTimeZone> m_tzInfo;
  std::time_t m_rawTime = 0;
  std::tm m_timeInfo{};
  ZtRegionMap m_mapTimeZonesToRegion;
  int m_dateFormat = 0;
  int m_timeFormat = 0;
  int m_dateFormat_prev = 0;
  int m_timeFormat_prev = 0;
  QString m_strTZ;
  bool m_bExit = false;
  bool m_mayChange = false;
};

#endif
