// OverlaysDialog.h: the monitor overlays dialog: for the date and time, the camera name and the
// alert text stamps over the monitors' video, whether each is shown, in which corner and at which
// font size. It shows the main window's settings of the current board; Apply hands the new ones to
// the main window as one monitor channel configuration per screen. Modeless, GUI thread.
#ifndef ZT_CONSOLEOPTIONS_OVERLAYSDIALOG_H
#define ZT_CONSOLEOPTIONS_OVERLAYSDIALOG_H

#include "CameraDefaultsDialogs.h"
#include "System/LMXEventFilter.h"
#include "System/MonitorEnums.h"
#include "System/VWOverlays.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

class LMXMonitorOverlaysConfigDlg : public ZtDlgBase, public LMXEventFilter {
 public:
  /// The overlays by number: 1 date and time, 2 camera name, 3 alert text.
  static constexpr int kDateTime = 1;
  static constexpr int kCameraName = 2;
  static constexpr int kAlertText = 3;
  static constexpr int kOverlays = 6;

  explicit LMXMonitorOverlaysConfigDlg(QWidget* parent);
  ~LMXMonitorOverlaysConfigDlg() override = default;
  LMXMonitorOverlaysConfigDlg(const LMXMonitorOverlaysConfigDlg&) = delete;
  LMXMonitorOverlaysConfigDlg& operator=(const LMXMonitorOverlaysConfigDlg&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once and shows the settings in force; false without the form.
  bool Initialize();
  void handleApplyButton();
  void handleOkButton();
  void handleCancelButton();
  void UpdateKeyBoardLights();

  static int StampLocationToComboBoxIndex(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  MONITOR_CONFIGURATION::STAMP_LOCATION ComboBoxIndexToStampLocation(int overlay) const;
  static int FontSizeToComboBoxIndex(MONITOR_CONFIGURATION::FONT_SIZE size);
  MONITOR_CONFIGURATION::FONT_SIZE ComboBoxIndexToFontSize(int overlay) const;

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF2Key(QObject* object) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

  QCheckBox* Shown(int overlay) const { return Valid(overlay) ? m_pOverlayEnableBoxes[overlay] : nullptr; }
  QComboBox* Corner(int overlay) const { return Valid(overlay) ? m_pOverlayLocationBoxes[overlay] : nullptr; }
  QComboBox* Size(int overlay) const { return Valid(overlay) ? m_pOverlaySizeBoxes[overlay] : nullptr; }
  const CRemoteUIMonitorConfig& Record() const { return m_RemoteUIConfig; }
  bool Exited() const { return m_bExit; }
  int LightApplies() const { return m_lights ? m_lights->Applies() : 0; }

 private:
  static bool Valid(int overlay) { return overlay >= 0 && overlay < kOverlays; }
  void initializeControls();
  void getData();

  WidgetMap m_pMap;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QPushButton* m_pApplyButton = nullptr;
  QCheckBox* m_pCameraNameCBox = nullptr;
  QCheckBox* m_pAlertTextCBox = nullptr;
  QCheckBox* m_pDateTimeCBox = nullptr;
  QComboBox* m_pAlertTextBox = nullptr;
  QComboBox* m_pDateTimeBox = nullptr;
  QComboBox* m_pCameraNameBox = nullptr;
  QComboBox* m_pAlertTextSize = nullptr;
  QComboBox* m_pDateTimeSize = nullptr;
  QComboBox* m_pCameraNameSize = nullptr;
  QComboBox* m_pOverlayLocationBoxes[kOverlays] = {};
  QCheckBox* m_pOverlayEnableBoxes[kOverlays] = {};
  QComboBox* m_pOverlaySizeBoxes[kOverlays] = {};
  CRemoteUIMonitorConfig m_RemoteUIConfig;
  std::unique_ptr<ZtF2LightAfterEvents> m_lights;
  bool m_bExit = false;
};

#endif
