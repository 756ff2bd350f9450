// NumberEntry.h: the number entry pad: the operator types a number, then the key that says what the
// number is for; the pad hands both (and whether it is a volume) to the main window. Its groups of
// on-screen keys and its key lights follow the console model and the keyboard's mode. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_NUMBERENTRY_H
#define ZT_CONSOLEOPTIONS_NUMBERENTRY_H

#include "System/ConsolePlugins.h"
#include "System/LMXEventFilter.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class LMXNumberEntry : public ZtDlgBase, public LMXEventFilter {
 public:
  /// Where a finished entry goes: (number, key, volume); -1 for no number.
  using PostFn = std::function<void(int number, int key, bool volume)>;

  explicit LMXNumberEntry(QWidget* parent);
  ~LMXNumberEntry() override;
  LMXNumberEntry(const LMXNumberEntry&) = delete;
  LMXNumberEntry& operator=(const LMXNumberEntry&) = delete;
  using ZtDlgBase::Initialize;
  using ZtDlgBase::Show;

  /// Once; false when the form does not load.
  RK_BOOL Initialize(const QString& title, UI_DEVICE_MODEL model);
  RK_BOOL Initialize() { return Initialize(QString(), LMX2600); }
  /// Opens the pad with `initialValue` in the field; 0 always.
  int Show(int initialValue);
  void Hide();

  bool eventFilter(QObject* watched, QEvent* event) override;

  void handleCancelButton();
  void handleOkButton();
  void textChanged(const QString& text);

  /// Replaces the main window as the receiver of entries (none: the main window again).
  static void SetPostForTests(PostFn post);

  QLineEdit* NumberEdit() const { return m_pNumberEdit; }
  bool Exited() const { return m_bExit; }

 private:
  bool handleKeyPress(QObject* watched, int key);
  bool handleButtonPress(int key);
  bool handleCommon(Ostrel::OstrelDeviceMode mode, int key);
  int readNumber() const;
  void post(int number, int key);
  // The keyboard's mode, or -1 without an input-device manager.
  int currentMode();
  void setControlState();
  void setInitialLights();
  void setActiveLights();
  void setInactiveLights();
  void setExitLights();
  void light(int key, unsigned char colour);

  bool m_bExit = false;
  bool m_dynLightsOn = false;
  bool m_bVolumeControl = false;
  bool m_bEventHandled = false;
  bool m_bHiding = false;
  UI_DEVICE_MODEL m_deviceModel = LMX2600;
  WidgetMap m_map;
  QFrame* m_pAuxGroup = nullptr;
  QFrame* m_pCameraGroup = nullptr;
  QFrame* m_pCancelGroup = nullptr;
  QFrame* m_pVolumeGroup = nullptr;
  QFrame* m_pScriptGroup = nullptr;
  QLabel* m_pTitle = nullptr;
  QLineEdit* m_pNumberEdit = nullptr;
  QPushButton* m_pAuxButton = nullptr;
  QPushButton* m_pCameraButton = nullptr;
  QPushButton* m_pChannelButton = nullptr;
  QPushButton* m_pClockButton = nullptr;
  QPushButton* m_pVolumeButton = nullptr;
  QPushButton* m_pDynButton1 = nullptr;
  QPushButton* m_pDynButton2 = nullptr;
  QPushButton* m_pDynButton3 = nullptr;
  QPushButton* m_pDynButton4 = nullptr;
  QPushButton* m_pMonitorButton = nullptr;
};

#endif
