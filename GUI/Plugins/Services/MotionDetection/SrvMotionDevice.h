// SrvMotionDevice.h: the motion editor: the motion tab of the administration's camera pages, on
// which the operator paints a camera's motion regions into its block grid, sets each region's
// sensitivity, threshold and alarm state and the camera's motion-alarm attributes, with a preview
// of the camera under the grid.
#ifndef ZT_SERVICES_SRVMOTIONDEVICE_H
#define ZT_SERVICES_SRVMOTIONDEVICE_H

#include "MotionDeviceAsync.h"
#include "MotionRegionInfo.h"

#include "System/LMXEventFilter.h"
#include "System/MotionGrid.h"
#include "System/VideoTile.h"
#include "System/ZtDlgBase.h"

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTime>

#include <deque>
#include <optional>

class CSrvMotionService;
class COnlineDeviceObj;
class IZtPlugin;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QImage;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimeEdit;
class QTimer;
class WidgetMap;

/// A camera that the administrator switched off: its motion detection is not edited.
bool IsDisabledCamera(const COnlineDeviceObj* device);

enum CSRVMOTIONDEVICE_DRAW_MODE { CSRVMOTIONDEVICE_DRAW_MODE_DRAW = 0, CSRVMOTIONDEVICE_DRAW_MODE_ERASE = 1 };

/// One per motion service plug-in. GUI thread: the agent sink's replies reach it as status events
/// that carry their values (customEvent), so nothing here is touched from another thread.
class CSrvMotionDevice : public ZtDlgBase, public LMXEventFilter {
  Q_OBJECT

 public:
  static constexpr int VIDEO_FRAME_WIDTH = 225;
  static constexpr int VIDEO_FRAME_HEIGHT = 150;
  static constexpr int VIDEO_FRAME_OFFSET_X = 5;
  static constexpr int VIDEO_FRAME_OFFSET_Y = 5;
  static constexpr unsigned kMaxUndoRedo = 20;
  static constexpr int kRefreshMs = 500;
  static constexpr int kStillLifetimeMs = 2000;
  static constexpr const char* kGetEnabledRight =
      "urn:schemas-varno-com#action#Camera#MotionDetection#GetEnabled";
  static constexpr const char* kSetEnabledRight =
      "urn:schemas-varno-com#action#Camera#MotionDetection#SetEnabled";

  CSrvMotionDevice();
  ~CSrvMotionDevice() override;
  CSrvMotionDevice(const CSrvMotionDevice&) = delete;
  CSrvMotionDevice& operator=(const CSrvMotionDevice&) = delete;

  // The tab and the binding to a camera.
  QWidget* CreateMotionTab(QWidget* parentWidget, CSrvMotionService* plugin);
  void Connect(COnlineDeviceObj* device);
  void SetOnlineDeviceObj(COnlineDeviceObj* device);
  void SetStatusText(unsigned status);
  void LoadTransMessages();
  void SetEnabledWidgets(bool on);
  void installEventFilters(QObject* object);
  void resetMotionEditor();
  int AllocMDRegion(MDRegion** region) { return m_motionAsync.AllocMDRegion(region); }
  int FreeMDRegion(MDRegion* region) { return m_motionAsync.FreeMDRegion(region); }

  // The sink's results (GUI thread, from the status events), each for the binding `uniqueId`.
  void OnGetGridSizeAsync(unsigned uniqueId, unsigned rows, unsigned columns);
  void OnGetMaxSensitivityAsync(unsigned uniqueId, unsigned maxSensitivity);
  void OnGetMaxRegionsAsync(unsigned uniqueId, unsigned maxRegions);
  void SetRegionList(unsigned uniqueId, MDRegionList* regions);
  void OnGetEnabledAsync(unsigned uniqueId, bool enabled);

  // Regions and painting.
  void SetCurRegion(unsigned index);
  void SetSensitivityByPixel(unsigned x, unsigned y);
  void SetSensitivityByPixelRect(int x1, int y1, int x2, int y2);
  void FixVideoWidgetCoords(int& x1, int& y1, int& x2, int& y2);
  void drawBoxBySize(int x, int y, int n);
  void AdjustThresholdWidgets();
  void SetAlarmStateToggle(bool alarmState);

  // Changes.
  void SomethingChanged();
  bool SomethingHasChanged() const;
  void AttributeChanged();
  bool AttributeHasChanged() const { return m_bAttrDirtyFlag; }
  void CheckRegionChange(int index);
  void SaveUndo(bool clearRedo);
  void SaveRedo();
  void ClearUndoRedo();
  void ClearRedo();
  bool ApplyChanges();
  void CancelChanges();
  /// False when no list could be made or filled (the operator was told).
  bool SendRegionList();
  bool SendRegionList(CMotionRegionInfoList& regionInfo, CMotionGrid& grid);
  void SetMotionAlarmAttributes(COnlineDeviceObj* device);
  int GetMotionDetectionSeverity() const;
  QString GetMotionDetectionComment() const;
  QTime GetMotionPreAlarm() const;
  QTime GetMotionPostAlarm() const;
  bool GetShowMotionFlag() const;
  int GetMotionDetectionNumber() const { return 0; }
  void SetMotionServiceCB(bool enabled, COnlineDeviceObj* device);
  void SaveMotionServiceCB(COnlineDeviceObj* device);
  bool IsMotionServiceCBModified(COnlineDeviceObj* device) const;
  void HandleMoveEvent() {}

  // Preview.
  void SetupMediaWidget();
  void StartMotionPreview();
  void StopMotionPreview();
  bool RefreshTimeOut();
  void SetupMotionDeviceOverlay(bool showOverlay);
  /// The preview as last composed (225 × 150), empty before the first.
  QPixmap PreviewPixmap() const { return m_previewPixmap; }

  bool eventFilter(QObject* object, QEvent* event) override;
  void initializeUIFileName(RK_BUFFER uiFileNameBase) override;
  bool handleNavLeft(QObject* object) override;
  bool handleNavRight(QObject* object) override;
  bool handleNavUp(QObject* object) override;
  bool handleNavDown(QObject* object) override;

  // What the tests read.
  CMotionGrid& Grid() { return m_motionDeviceOverlay.m_motionGrid; }
  CMotionRegionInfoList& RegionInfo() { return m_motionRegionInfo; }
  CMotionRegionInfoList& OrigRegionInfo() { return m_origMotionRegionInfo; }
  CMotionDeviceAsync& Sink() { return m_motionAsync; }
  QWidget* MotionTab() const { return m_pMotionTab; }
  QFrame* PreviewFrame() const { return m_videoPreviewFrame; }
  unsigned BindingId() const { return m_initingDeviceId; }
  void SetBindingIdForTesting(unsigned id) { m_initingDeviceId = id; }
  bool IsBinding() const { return m_bInitingDevice; }
  bool IsBound() const { return m_bMotionInitSuccess; }
  bool IsDirty() const { return m_bDirtyFlag; }
  bool InCursorMode() const { return m_inCursorMode; }
  int CursorX() const { return m_cursorPosX; }
  int CursorY() const { return m_cursorPosY; }
  int StampWidth() const { return m_cursorStampWidth; }
  void SetCursorForTesting(int x, int y) {
    m_cursorPosX = x;
    m_cursorPosY = y;
  }
  std::size_t UndoDepth() const { return m_undo.size(); }
  std::size_t RedoDepth() const { return m_redo.size(); }
  int CurrentRegionIndex() const { return m_curRegionIndex; }
  unsigned MaxRegions() const { return m_maxRegions; }
  QString StatusText(unsigned status) const {
    return status < CMOTIONDEVICEASYNC_STATUS_MAX ? m_strAsyncStatus[status] : QString();
  }
  bool EnableMotion() const { return m_bEnableMotion; }
  bool PreviewRunning() const;
  void SetStillForTesting(const QImage& image);

 public slots:
  void MotionClearMotionSlot();
  void SensitivitySpinBoxValueChanged(int value);
  void ThresholdSpinBoxValueChanged(int value);
  void AlarmStateToggleSlot(bool alarmOn);
  void AlarmCommentsSlot();
  void AlarmSeveritySlot();
  void ThresholdHighlightedSlot(int index);
  void Region1Clicked();
  void Region2Clicked();
  void Region3Clicked();
  void UndoClicked();
  void RedoClicked();
  void refreshVideoTimer();
  void refreshVideoPreview();
  void DirtySlot(int index);
  void MotionPreviewSlot();
  void ApplyToAllCamerasBtnSlot();
  void ShowMotionSlot();

 protected:
  void customEvent(QEvent* event) override;

 private:
  void Completion();
  void RegionClicked(int index);
  void UpdateBlockCount();
  bool PreviewFrameEvent(QEvent* event);
  IVideoTile* Tile() const;
  QPushButton* Button(const char* name);

  CMotionDeviceAsync m_motionAsync;
  QWidget* m_pVideoWidget = nullptr;
  IZtPlugin* m_pDecoderPlugin = nullptr;
  QWidget* m_pMotionTab = nullptr;
  bool m_bHasAccess = false;
  COnlineDeviceObj* m_pOnlineDeviceObj = nullptr;
  COnlineDeviceObj* m_pOnlineDeviceObjInit = nullptr;
  QSpinBox* m_pSensitivitySpinBox = nullptr;
  QSpinBox* m_pThresholdSpinBox = nullptr;
  bool m_bThresholdPercentMode = false;
  QLabel* m_pThresholdBlockCntTxt = nullptr;
  QString m_strMotionTxtTr;
  QString m_strCancelTxtTr;
  QString m_strBlockCountTxtTr;
  QPushButton* m_pUndoPushButton = nullptr;
  QPushButton* m_pRedoPushButton = nullptr;
  QCheckBox* m_pAlarmStateCheckBox = nullptr;
  QComboBox* m_pAlarmSeverityComboBox = nullptr;
  QTextEdit* m_pAlarmCommentsTxEdit = nullptr;
  QPushButton* m_pAllCameraBtn = nullptr;
  QTimer* m_videoRefreshTimer = nullptr;
  QFrame* m_videoPreviewFrame = nullptr;
  QImage* m_videoPreviewImage = nullptr;
  int m_cursorPosX = 110;
  int m_cursorPosY = 75;
  int m_cursorSize = 5;
  int m_cursorStampWidth = 0;
  bool m_inCursorMode = false;
  QPushButton* m_pClearMotionButton = nullptr;
  QPushButton* m_pMotionPreviewButton = nullptr;
  QTime m_pImageRefreshTime;
  QCheckBox* m_pShowMotionCheckbox = nullptr;
  bool m_bMotionInitSuccess = false;
  bool m_bMotionCanceled = false;
  QTimeEdit* m_pPreAlarmEdit = nullptr;
  QTimeEdit* m_pPostAlarmEdit = nullptr;
  WidgetMap* m_pMap = nullptr;
  QGroupBox* m_pAlarmMotionGroupBox = nullptr;
  bool m_bTransMessagesLoaded = false;
  QString m_strAsyncStatus[CMOTIONDEVICEASYNC_STATUS_MAX];
  bool m_bInitingDevice = false;
  unsigned m_initingDeviceId = 1;
  bool m_bEnableMotion = false;
  CMotionDeviceOverlay m_motionDeviceOverlay;
  bool m_bMouseDown = false;
  bool m_bPressedInFrame = false;
  int m_mouseDownX = 0;
  int m_mouseDownY = 0;
  int m_mouseMoveX = 0;
  int m_mouseMoveY = 0;
  CSRVMOTIONDEVICE_DRAW_MODE m_drawMode = CSRVMOTIONDEVICE_DRAW_MODE_DRAW;
  unsigned m_drawSensitivity = 1;
  unsigned m_maxRegions = 0;
  CMotionRegionInfoList m_origMotionRegionInfo;
  CMotionGrid m_origMotionGrid;
  bool m_bOrigEnableMotion = false;
  // The enable an apply or a cancel sends once the device has answered its regions: the agent sends
  // each request on its own, so two sent together may be answered in either order, and the
  // editor's one status would end on whichever came last.
  std::optional<bool> m_enableAfterRegions;
  CMotionRegionInfoList m_motionRegionInfo;
  CMotionRegionInfo* m_pCurMotionRegionInfo = nullptr;
  int m_curRegionIndex = -1;
  QPushButton* m_pRegionButton1 = nullptr;
  QPushButton* m_pRegionButton2 = nullptr;
  QPushButton* m_pRegionButton3 = nullptr;
  QFrame* m_pRegionFrame = nullptr;
  bool m_bInitFlag = false;
  bool m_bDirtyFlag = false;
  bool m_bAttrDirtyFlag = false;
  bool m_bSetValuesFlag = false;
  CSrvMotionService* m_pSrvMotionDevicePlugin = nullptr;
  std::deque<CMotionGrid> m_undo;
  std::deque<CMotionGrid> m_redo;
  QPixmap m_previewPixmap;
  // The motion-service switch the camera pages set, per camera UDN as last saved.
  bool m_bMotionServiceCB = false;
  COnlineDeviceObj* m_pMotionServiceCBDevice = nullptr;
};

/// The full preview's prompt: a small dialog that any click or key closes.
class CMotionPreviewDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* m_strMotionPreview = "MOTION_PREVIEW_TEXT";
  static constexpr int kMinWidth = 450;
  static constexpr int kHeight = 30;
  explicit CMotionPreviewDlg(QWidget* parent);
  ~CMotionPreviewDlg() override;
  CMotionPreviewDlg(const CMotionPreviewDlg&) = delete;
  CMotionPreviewDlg& operator=(const CMotionPreviewDlg&) = delete;
  bool eventFilter(QObject* object, QEvent* event) override;
  QLabel* MessageLabel() const { return m_pMessageLabel; }

 private:
  QLabel* m_pMessageLabel;
};

#endif
