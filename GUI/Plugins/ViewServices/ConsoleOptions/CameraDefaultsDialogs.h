// CameraDefaultsDialogs.h: two small camera dialogs: the PTZ defaults (how long an operator's PTZ
// lock lasts, its unit, and the PTZ dwell time), kept by the system manager; and the thermal
// settings, the colour palette of the thermal camera in the selected tile. Both modeless, GUI thread.
#ifndef ZT_CONSOLEOPTIONS_CAMERADEFAULTSDIALOGS_H
#define ZT_CONSOLEOPTIONS_CAMERADEFAULTSDIALOGS_H

#include "System/LMXEventFilter.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"

#include <QString>
#include <QStringList>

#include <memory>

class COnlineDeviceObj;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTimer;

class LMXPTZSettingsDlg : public ZtDlgBase, public LMXEventFilter {
 public:
  static constexpr const char* m_strLMXPTZSettingsUI = "LMXLockDwellDefaults";
  static constexpr const char* m_strLMXPTZSettingsDlg = "LMXLockDwellDefaultsDlg";
  static constexpr const char* m_strPTZLockSpinBox = "ptzLockSpinBox";
  static constexpr const char* m_strPTZDwellSpinBox = "ptzDwellSpinBox";
  static constexpr const char* m_strPTZLockCB = "ptzLockCb";
  static constexpr const char* m_strOKButton = "okBtn";
  static constexpr const char* m_strCancelButton = "cancelBtn";
  static constexpr int kMaxDwell = 259200;

  explicit LMXPTZSettingsDlg(QWidget* parent);
  ~LMXPTZSettingsDlg() override = default;
  LMXPTZSettingsDlg(const LMXPTZSettingsDlg&) = delete;
  LMXPTZSettingsDlg& operator=(const LMXPTZSettingsDlg&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once, sets the lights and shows the stored values; false without the form.
  bool Initialize();
  void handleOkButton();
  void handleCancelButton();
  void PTZLockComboSlot();
  void ConfigModified();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool updateKeyboardLights();

  /// The lock time's maximum for unit entry `unit`.
  static int MaxLockTime(int unit);
  /// The keys the last save could not store, in the order they were written.
  QStringList FailedKeys() const { return m_failedKeys; }
  bool Exited() const { return m_bExit; }

 private:
  void InitializeControls();
  void GetData();
  /// False when a key the system manager was asked to store was refused.
  bool SaveLockDwellDefaultsToDM();

  WidgetMap m_pMap;
  bool m_bDMIsOnline = false;
  bool m_bMayChange = false;
  bool m_bExit = false;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QSpinBox* m_pPTZLockSpinBox = nullptr;
  QSpinBox* m_pPTZDwellSpinBox = nullptr;
  QComboBox* m_pPTZLockCB = nullptr;
  QStringList m_failedKeys;
};

/// The F2 light of the overlays and thermal dialogs after their events: one light and one apply per
/// turn of the event loop, however many events came in that turn.
class ZtF2LightAfterEvents {
 public:
  explicit ZtF2LightAfterEvents(QObject* owner);
  /// An event reached the dialog's filter.
  void Touch();
  int Applies() const { return m_applies; }

 private:
  QTimer* m_timer;
  int m_applies = 0;
};

class LMXThermalSettingsDlg : public ZtDlgBase, public LMXEventFilter {
 public:
  /// The right asked of the tile's camera.
  static constexpr const char* kSetPositionRight =
      "urn:schemas-varno-com#action#Camera#PositioningControl#SetPosition";

  explicit LMXThermalSettingsDlg(QWidget* parent);
  ~LMXThermalSettingsDlg() override = default;
  LMXThermalSettingsDlg(const LMXThermalSettingsDlg&) = delete;
  LMXThermalSettingsDlg& operator=(const LMXThermalSettingsDlg&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once; false without it.
  bool Initialize();
  void handleApplyButton();
  void handleOkButton();
  void handleCancelButton();
  /// Sets the F2 light again and applies it.
  void UpdateKeyBoardLights();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF2Key(QObject* object) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

  /// The palette code the camera is sent for list entry `entry`; -1 for none.
  static int PaletteCode(int entry);
  /// Whether the camera takes a colour palette: it offers the imaging configuration service.
  static bool IsThermalCamera(const COnlineDeviceObj* device);
  bool Exited() const { return m_bExit; }
  int LightApplies() const { return m_lights ? m_lights->Applies() : 0; }

 private:
  void initializeControls();

  WidgetMap m_pMap;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QPushButton* m_pApplyButton = nullptr;
  QComboBox* m_pThermalSettingsBox = nullptr;
  std::unique_ptr<ZtF2LightAfterEvents> m_lights;
  bool m_bExit = false;
};

#endif
