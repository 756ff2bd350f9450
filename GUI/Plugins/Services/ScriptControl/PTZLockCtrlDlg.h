// PTZLockCtrlDlg.h: the PTZ lock dialog of the script control service: lock a camera's PTZ control
// for a time in seconds, minutes or hours, unlock it, or cancel.
#ifndef ZT_SERVICES_PTZLOCKCTRLDLG_H
#define ZT_SERVICES_PTZLOCKCTRLDLG_H

#include "System/LMXEventFilter.h"
#include "System/ZtDlgBase.h"

#include <QString>

#include <memory>

class QComboBox;
class QPushButton;
class QSpinBox;
class WidgetMap;

/// Built on first use and reused: a later opening keeps the operator's last time and unit. GUI
/// thread; modal.
class CPTZLockCtrlDlg : public ZtDlgBase, public LMXEventFilter {
  Q_OBJECT

 public:
  /// The longest lock, 72 hours, in each unit (seconds, minutes, hours).
  static constexpr int kMaxSeconds = 259200;
  static constexpr int kMaxMinutes = 4320;
  static constexpr int kMaxHours = 72;

  CPTZLockCtrlDlg();
  ~CPTZLockCtrlDlg() override;
  CPTZLockCtrlDlg(const CPTZLockCtrlDlg&) = delete;
  CPTZLockCtrlDlg& operator=(const CPTZLockCtrlDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Shows the dialog for the camera until a button closes it: true then, false when it closed
  /// otherwise or could not be built.
  bool Initialize(QWidget* parent, QString strCameraUID);
  /// The system's default lock time in seconds.
  static int GetQuickLockTime();
  void GetSystemPTZLockSettings();

  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  void updateKeyboardLights();

  // What the tests drive.
  QSpinBox* TimeField() const { return m_pPTZLockSpinBox; }
  QComboBox* UnitField() const { return m_pPTZLockCB; }
  QPushButton* LockButton() const { return m_pLockBtn; }
  /// The lock time of the controls, in seconds.
  int LockSeconds() const;

 public slots:
  void LockPTZSlot();
  void CancelBtnSlot();
  void UnlockBtnSlot();
  void LockTimeModified();
  void PTZLockComboSlot();

 private:
  bool Build();
  void BackToVideoControl();

  QString m_strCameraUID;
  QComboBox* m_pPTZLockCB = nullptr;
  QSpinBox* m_pPTZLockSpinBox = nullptr;
  QPushButton* m_pLockBtn = nullptr;
  QPushButton* m_pCancelBtn = nullptr;
  bool m_bExit = false;
  QPushButton* m_pUnlockBtn = nullptr;
  std::unique_ptr<WidgetMap> m_pMap;
};

#endif
