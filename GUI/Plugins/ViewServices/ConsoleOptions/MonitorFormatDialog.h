// MonitorFormatDialog.h: the monitor resolution dialog: each screen's offered resolutions with the
// configured one selected; OK switches the screens that changed, then a confirmation counts down
// from 15: accepted, the store script makes the new resolutions the configured ones; rejected or run
// out, every screen goes back to its configured resolution. The main window reloads its display
// modes after the change and again after a revert. GUI thread; the waits after each switch and the
// confirmation's own loop block it by design.
#ifndef ZT_CONSOLEOPTIONS_MONITORFORMATDIALOG_H
#define ZT_CONSOLEOPTIONS_MONITORFORMATDIALOG_H

#include "System/LMXEventFilter.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"

#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QTimer;

class LMXMonitorFormatConfigDlg : public ZtDlgBase, public LMXEventFilter {
 public:
  /// The dialog's delays, in milliseconds; the defaults are the dialog's own.
  struct Delays {
    int okMs = 250;
    int afterSwitchMs = 2000;
    int countdownTickMs = 1000;
    int reloadMs = 1500;
  };
  /// The delays of every dialog made afterwards (tests run them short).
  static void SetDelays(const Delays& delays);
  static constexpr int kScreens = 4;
  static constexpr int kCountdown = 15;

  explicit LMXMonitorFormatConfigDlg(QWidget* parent);
  ~LMXMonitorFormatConfigDlg() override;
  LMXMonitorFormatConfigDlg(const LMXMonitorFormatConfigDlg&) = delete;
  LMXMonitorFormatConfigDlg& operator=(const LMXMonitorFormatConfigDlg&) = delete;
  using ZtDlgBase::Initialize;
  using ZtDlgBase::Show;

  /// Loads the form once, refreshes the texts and centres the dialog; false without the form.
  bool Initialize();
  /// Fills the lists again and shows the dialog modeless; 0 always.
  virtual int Show();

  void handleOkButton();
  void handleCancelButton();
  void handleOkButtonTimeout();
  void acceptDialog();
  void cancelDialog();
  void refreshCounter();
  void reloadTimeout();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;
  /// The lights of every focus-in: pads dark, F3 and F4 lit.
  void UpdateStatus();

  QComboBox* List(int screen) const { return screen >= 0 && screen < kScreens ? m_list[screen] : nullptr; }
  QDialog* ConfirmationDialog() const { return m_pMonResChangeDlg; }
  int Result() const { return m_Result; }
  int Counter() const { return counter; }
  int Reloads() const { return m_reloads; }
  bool Exited() const { return m_bExit; }

 private:
  void initializeControls();
  void getMonitorRes(int screen);
  bool setDefaultRes(int screen, const QString& res);
  int LoadResChangeDlg();
  /// The screens that have a list, in order.
  int listedScreens() const;
  void disableSecondScreenAlone();

  int m_Result = 0;
  QDialog* m_pMonResChangeDlg = nullptr;
  WidgetMap m_pMap;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QComboBox* m_list[kScreens] = {};
  QLabel* m_pOutputLabels[kScreens] = {};
  QPushButton* m_pApplyResBtn = nullptr;
  QPushButton* m_pCancelResBtn = nullptr;
  QLabel* m_pMsg = nullptr;
  bool m_bExit = false;
  QString msg1;
  QString msg2;
  QString msg3;
  QString msg4;
  int counter = kCountdown;
  QTimer* m_pTimer = nullptr;
  QTimer* m_pOkTimer = nullptr;
  QTimer* m_pReloadTimer = nullptr;
  Delays m_delays;
  int m_reloads = 0;
};

#endif
