// DateTimeRangeDlg.h: the console's start and end date-time dialog, six keypad fields each, kept
// inside its bounds while the operator edits and showing the length of the range.
#ifndef ZT_TIMESEARCH_DATETIMERANGEDLG_H
#define ZT_TIMESEARCH_DATETIMERANGEDLG_H

#include "System/LMXDateTimeRangeDialog.h"
#include "System/ZtDlgBase.h"

#include <QDateTime>
#include <QString>

class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace LMXDateTimeRangeUI {
extern const char* const UIFileName;
extern const char* const ID_DIALOG;
extern const char* const ID_OKAY_BUTTON;
extern const char* const ID_CANCEL_BUTTON;
}  // namespace LMXDateTimeRangeUI

/// Made by the engine's range-dialog maker while the time-search plug-in is loaded. All times are
/// local. GUI thread.
class CDateTimeRangeDlg : public ZtDlgBase, public LMXDateTimeRangeDialog {
 public:
  /// Builds the form and fills it with the last 100 hours; the bounds are 50 years either side of
  /// now.
  explicit CDateTimeRangeDlg(QWidget* parent);
  ~CDateTimeRangeDlg() override;
  CDateTimeRangeDlg(const CDateTimeRangeDlg&) = delete;
  CDateTimeRangeDlg& operator=(const CDateTimeRangeDlg&) = delete;

  using ZtDlgBase::Initialize;
  using ZtDlgBase::Show;

  bool eventFilter(QObject* object, QEvent* event) override;
  /// The form file name is taken as it is: the dialog has no video-standard variant.
  void initializeUIFileName(RK_BUFFER uiFileNameBase) override;

  /// Builds the form once; false when it cannot be loaded or lacks a control.
  virtual bool Build();
  void Initialize() override { Build(); }
  /// Runs modally: 1 accepted, 0 otherwise (also when the window was closed another way).
  int Show() override;
  void setTitle(const QString& title) override;
  QString title() const;
  void setStartDateTime(const QDateTime& start) override;
  void setEndDateTime(const QDateTime& end) override;
  /// Without a form: the current date-time.
  QDateTime startDateTime() const override;
  QDateTime endDateTime() const override;

  int result() const { return m_InternalResult; }
  void setMaxRange(int seconds) { m_MaxSeconds = seconds; }
  int maxRange() const { return m_MaxSeconds; }
  void setMinDateTime(const QDateTime& minimum) { m_MinDateTime = minimum; }
  QDateTime minDateTime() const { return m_MinDateTime; }
  void setMaxDateTime(const QDateTime& maximum) { m_MaxDateTime = maximum; }
  QDateTime maxDateTime() const { return m_MaxDateTime; }

  void acceptDialog();
  void cancelDialog();
  /// Corrects the fields into the bounds and shows the length of the range.
  void durationChanged();
  void initializeValidation();

 protected:
  virtual void setupKeypad();
  virtual void updateLineEditBorder(QLineEdit* edit);
  virtual void incrementEditField(QWidget* widget);
  virtual void decrementEditField(QWidget* widget);
  bool handleNavLeft(QObject* object) override;
  bool handleNavRight(QObject* object) override;

 private:
  enum Part { Day, Month, Year, Hour, Minute, Second, PartCount };
  static void Write(QLineEdit* const* fields, const QDateTime& value);
  static QDateTime Read(QLineEdit* const* fields);
  void Close(int result);
  bool MoveFocus(QObject* object, bool right);

  QPushButton* m_OkayButton = nullptr;
  QPushButton* m_CancelButton = nullptr;
  QLineEdit* m_Start[PartCount] = {};
  QLineEdit* m_End[PartCount] = {};
  QLabel* m_DurationLabel = nullptr;
  QLabel* m_Title = nullptr;
  QIntValidator* m_MonthValidator = nullptr;
  QIntValidator* m_DayValidator = nullptr;
  QIntValidator* m_YearValidator = nullptr;
  QIntValidator* m_HourValidator = nullptr;
  QIntValidator* m_MinSecValidator = nullptr;
  qint32 m_InternalResult = 0;
  int m_MaxSeconds = 360000;
  QDateTime m_MinDateTime;
  QDateTime m_MaxDateTime;
  bool m_ControlsInitialized = false;
  // Set while the rules write fields, whose change signals would otherwise re-enter them.
  bool m_Correcting = false;
};

#endif
