// SystemInfo.h: the system information page (version, model, user, date, time, zone, on the
// LMX2600 the addresses, and with the diagnostic right the console's temperature) and the text
// information page; both modal, both closed by their button, Return, Enter or F3. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_SYSTEMINFO_H
#define ZT_CONSOLEOPTIONS_SYSTEMINFO_H

#include "RkHALManager.h"
#include "System/ConsoleServices.h"
#include "System/ZtAutoRef.h"
#include "System/ZtDlgBase.h"

class QAbstractButton;
class QFrame;
class QTextBrowser;
class WidgetMap;

/// Closes either page: shared by both.
bool InfoPageEvent(ZtDlgBase* page, QObject* watched, QEvent* event, const char* buttonName);

/// Holds the console's device plug-in and, when the installation has one, the hardware manager
/// (its network component prepared) for its whole life.
class LMXSystemInfo : public ZtDlgBase {
 public:
  explicit LMXSystemInfo(QWidget* parent);
  ~LMXSystemInfo() override;
  LMXSystemInfo(const LMXSystemInfo&) = delete;
  LMXSystemInfo& operator=(const LMXSystemInfo&) = delete;
  using ZtDlgBase::Show;

  /// Fills the page afresh and runs it modally; 0 always.
  int Show();
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// The values without running the page (Show runs it).
  void Fill();

 private:
  void fillTemperature();
  void fillModel();
  CZtAutoRef<CRkHALManager> m_halManager;
  CZtAutoRef<CAppDevice> m_AppDevice;
  bool m_loaded = false;
};

class LMXTextInfo : public ZtDlgBase {
 public:
  explicit LMXTextInfo(QWidget* parent);
  ~LMXTextInfo() override;
  LMXTextInfo(const LMXTextInfo&) = delete;
  LMXTextInfo& operator=(const LMXTextInfo&) = delete;
  using ZtDlgBase::Show;

  int Show();
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// True when the frame, the browser and the button were all found.
  bool Bind();

 private:
  WidgetMap* m_pMap = nullptr;
  QFrame* m_pTextFrame = nullptr;
  QTextBrowser* m_pTextBrowser = nullptr;
  QAbstractButton* m_pButton = nullptr;
};

#endif
