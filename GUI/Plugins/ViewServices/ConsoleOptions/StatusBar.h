// StatusBar.h: the console's floating status bar: a status text, the clock (or the frame time of
// the selected tile) refreshed once a second and the selected camera; or, in its message form, only
// a centred text. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_STATUSBAR_H
#define ZT_CONSOLEOPTIONS_STATUSBAR_H

#include "System/ConsoleOptionsPlugin.h"

class QLabel;
class QTimer;

class LMXStatusBarDlg : public LMXStatusBar {
 public:
  static constexpr int kRefreshMs = 1000;
  static constexpr int kAboveBottom = 100;

  explicit LMXStatusBarDlg(QWidget* parent);
  ~LMXStatusBarDlg() override;
  LMXStatusBarDlg(const LMXStatusBarDlg&) = delete;
  LMXStatusBarDlg& operator=(const LMXStatusBarDlg&) = delete;

  RK_BOOL Initialize() override;
  int Show() override;
  RK_BOOL Hide() override;
  RK_BOOL ToggleVisibility() override;
  RK_BOOL IsShowing() override { return m_fShowing ? 1 : 0; }
  void SetLMXStatusBarType(LMXStatusBarType type) override { m_statusBarType = type; }
  void SetLMXStatusBarDisplayTime(long milliseconds) override;
  E_RESULT SetDevice(COnlineDeviceObj* device) override;
  E_RESULT SetStatusText(QString& text, LMXStatusTextOptions options) override;
  void SetPctComplete(int /*percent*/) override {}
  E_RESULT ShowControl(LMXStatusBarCtrls control) override;
  E_RESULT HideControl(LMXStatusBarCtrls control) override;

  void timerHandler() { updateDateTime(); }
  void timerDisplayHandler() { Hide(); }
  void hide() { Hide(); }

  QTimer* UpdateTimer() const { return m_timer; }
  QTimer* DisplayTimer() const { return m_displaytimer; }

 private:
  void updateDateTime();
  void updateCameraName();
  // (L + R) / 2 - W / 2 and B - 100 of a screen rectangle.
  void Place(const QRect& screen);

  bool m_fShowing = false;
  COnlineDeviceObj* m_pCurrentDevice = nullptr;
  QTimer* m_timer = nullptr;
  QTimer* m_displaytimer = nullptr;
  LMXStatusTextOptions m_statusTextFlag = kDefaultText;
  long m_displaytime = 0;
  QLabel* m_lblStatus = nullptr;
  QLabel* m_lblDateTime = nullptr;
  QLabel* m_lblCamera = nullptr;
  LMXStatusBarType m_statusBarType = EXPORTSTATUSBAR;
};

#endif
