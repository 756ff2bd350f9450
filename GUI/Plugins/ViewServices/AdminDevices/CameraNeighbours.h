// CameraNeighbours.h: the two plug-ins outside the installation that the camera page asks for by
// name, as the page relies on them: the video-analytics page "QuellmarkDlg" and the stream
// configuration agent "GuiStreamConfigurationAg". The page works without either.
#ifndef ZT_ADMINDEVICES_CAMERANEIGHBOURS_H
#define ZT_ADMINDEVICES_CAMERANEIGHBOURS_H

#include "System/OnlineDeviceObj.h"
#include "System/ZtPlugin.h"

class CAdminDevicesTab;
class QComboBox;
class QTabWidget;
class QWidget;

inline constexpr const char* kQuellmarkDlg = "QuellmarkDlg";
inline constexpr const char* kStreamConfigurationAg = "GuiStreamConfigurationAg";

/// The video-analytics page of a camera. GUI thread.
class IZtQuellmarkDlg : public IZtPlugin {
 public:
  /// Adds the camera's analytics page to `pTabs` when the camera has one; whether a page is shown.
  virtual bool AddAnalyticsTab(COnlineDeviceObj* pCamera, QTabWidget* pTabs, CAdminDevicesTab* pTab) = 0;
  virtual void SetAnalyticsActive(bool bActive) = 0;
  virtual void ApplyAnalyticsChanges() = 0;
  virtual void CancelAnalyticsChanges() = 0;
  virtual bool IsAnalyticsActive() = 0;
  /// The page it added, or none.
  virtual QWidget* GetAnalyticsPage() = 0;
};

/// A camera's stream presets. GUI thread; each call may ask the camera.
class IZtStreamConfigurationAg : public IZtPlugin {
 public:
  /// True when the camera took the preset.
  virtual bool ApplyStreamPreset(COnlineDeviceObj* pCamera, CZtStreamPreset* pPreset) = 0;
  /// Fills `presets` with the camera's presets and `current` with the name of the one it uses.
  virtual bool GetStreamPresets(COnlineDeviceObj* pCamera, COnlineCameraDeviceObj::StreamPresetMap& presets,
                                QString* current) = 0;
  /// Adds the camera's preset names to `pCombo`; true when it did.
  virtual bool FillStreamPresetCombo(COnlineDeviceObj* pCamera, QComboBox* pCombo) = 0;
};

#endif
