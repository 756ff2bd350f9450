// DeviceCameraCtrls.h: the devices tab's camera panel: the general tab (number, type, covert mark,
// streaming), the configuration tabs (noise filter, picture settings, control mode, MCE) and the
// picture quality with its stream details.
#ifndef ZT_ADMINDEVICES_DEVICECAMERACTRLS_H
#define ZT_ADMINDEVICES_DEVICECAMERACTRLS_H

#include "DevicePanel.h"
#include "System/DeviceAssocReceiver.h"
#include "System/RkTypes.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QStringList>

class COnlineCameraDeviceObj;
class CSrvMotionDevicePlugin;
class CVSrvAudioTab;
class IVideoTile;
class IZtMediaWidget;
class IZtPlugin;
class IZtQuellmarkDlg;
class QCheckBox;
class QEvent;
class QListWidget;
class QTimer;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTabWidget;
class VideoPair;

/// The picture-quality combo's model: an entry whose user value (role 32) is not 0 (the separator)
/// can be neither chosen nor selected; an entry without one counts as 0. Named apart from the
/// administration plug-in's system tab model: the two plug-ins' type information meets by name in
/// one process.
class CPictureQualityModel : public QStandardItemModel {
 public:
  explicit CPictureQualityModel(QObject* parent) : QStandardItemModel(parent) {}
  Qt::ItemFlags flags(const QModelIndex& index) const override;
};

class CDeviceCameraCtrls : public CDevicePanel, public IDeviceAssocReceiver {
  Q_OBJECT

 public:
  /// The camera-type combo's index.
  enum CAMERA_TYPE { UNDEF = -1, FIXED = 0, PTZ = 1, DOME = 2, DOME_IP = 3 };
  /// The control-mode combo's index.
  enum CONTROL_MODE { DISABLED = 0, COAX = 1, EX_COAX = 2, D_PROTO = 3, P_PROTO = 4 };
  enum TS_CONFIG { TS_UNSUPPORTED = -1, TS_DISABLED = 0, TS_ENABLED = 1 };

  CDeviceCameraCtrls();
  ~CDeviceCameraCtrls() override;
  CDeviceCameraCtrls(const CDeviceCameraCtrls&) = delete;
  CDeviceCameraCtrls& operator=(const CDeviceCameraCtrls&) = delete;

  void InitCameraPtrs();
  void InitCameraPage(QPushButton* pApplyBtn);
  /// True when the type stack is to be shown: the configuration box is, or a sub-panel's page.
  bool InitCameraCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  void InitCamAttributes(bool bHidden, bool bAttrEnabled);
  void ShowAttrGB(bool bShow);
  /// The filter level and the four picture modes; the value sliders keep their state.
  void EnableCamControls(bool bEnabled);
  void InitCamControls();
  int GetCameraNumber() const;
  void SetCameraNumberFocus();
  /// Writes the attributes through the device manager and sends the configuration; false when a
  /// write, the send or the stream preset failed, the configuration fields then as they were.
  bool SaveVideoDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  void ShowVideoAnalyticsTab();
  void CameraDeviceModified();
  /// Applies the sub-panels' pending changes.
  void CleanUpSelections();
  /// Discards them.
  void CancelSelections();
  void UpdateCameraGroups();

  // The picture quality.
  void InitPQCtrls(COnlineDeviceObj* pCurDevice);
  /// Fills the eight details labels from the pair; all empty without one.
  void SetPQDetails(VideoPair* pair);
  /// Fills them from the preset of the current entry of the camera shown.
  void SetHDPQDetails();
  /// Stores the choice in the camera object; the pair to send: a system-settings pair with one
  /// reference for the caller, a named pair borrowed from the store, or none.
  VideoPair* GetPQVideoPair(COnlineDeviceObj* pDevice);
  /// Applies the chosen preset to the camera; false when it refused it.
  RK_BOOL SetHDPictureQuality(COnlineDeviceObj* pDevice);

  bool m_bInitCameraGroups = false;
  bool m_bInitAudioAssoc = true;
  QStringList m_CameraGroupList;
  QStringList m_AudioAssocList;
  bool m_bMotionEnabledModified = false;
  bool m_bCameraTypeModified = false;

  /// The entry between the first entry and the names, 19 hyphens.
  static constexpr const char* kSeparator = "-------------------";

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void CoaxModeChangedSlot();
  void PictureQualityChgSlot();
  void CustomizePictureQuality() {}
  void BrightnessModeSlot();
  void ContrastModeSlot();
  void HueModeSlot();
  void SaturationModeSlot();
  void CameraTypeSlot();
  void ConfigureCameraBtn() {}

 private:
  QString Text(const char* key);
  /// The system-settings pair, one reference for the caller; none when neither a setting nor a
  /// default exists. Throws the framework's exception for a setting it cannot read.
  VideoPair* SystemPair();
  void SetDetailLabels(const QStringList& texts);
  void SetHueVisible(bool bVisible);

  QGroupBox* m_pCameraCfgBox = nullptr;
  QGroupBox* m_pCameraAttrBox = nullptr;
  QTabWidget* m_pCameraSettingsTab = nullptr;
  QWidget* m_pCameraAttrTab = nullptr;
  QWidget* m_pCameraCfgTab = nullptr;
  QWidget* m_pCameraCfgTab2 = nullptr;
  QGroupBox* m_pCameraCfgBox2 = nullptr;
  QSpinBox* m_pCameraNumber = nullptr;
  QCheckBox* m_pMCEServiceCB = nullptr;
  QComboBox* m_pCameraTypeCB = nullptr;
  QComboBox* m_pRadeziraz = nullptr;
  QSpinBox* m_pProtocolAddr = nullptr;
  QCheckBox* m_pEnableMultiCastRB = nullptr;
  QCheckBox* m_pEnableUniCastRB = nullptr;
  QCheckBox* m_pCovertCameraCB = nullptr;
  QComboBox* m_pFilterLevel = nullptr;
  QComboBox* m_pBrightnessMode = nullptr;
  QSlider* m_pBrightnessValue = nullptr;
  QComboBox* m_pContrastMode = nullptr;
  QSlider* m_pContrastValue = nullptr;
  QComboBox* m_pHueMode = nullptr;
  QSlider* m_pHueValue = nullptr;
  QComboBox* m_pSaturationMode = nullptr;
  QSlider* m_pSaturationValue = nullptr;
  QLabel* m_pHueMaxLabel = nullptr;
  QLabel* m_pHueLabel = nullptr;
  QGroupBox* m_pNoiseFilterGB = nullptr;
  QComboBox* m_pPicQualityCB = nullptr;
  QPushButton* m_pCustomizeBtn = nullptr;
  QGroupBox* m_pDetailsGB = nullptr;
  QLabel* m_pCompStream1 = nullptr;
  QLabel* m_pCompStream2 = nullptr;
  QLabel* m_pResStream1 = nullptr;
  QLabel* m_pResStream2 = nullptr;
  QLabel* m_pFRStream1 = nullptr;
  QLabel* m_pFRStream2 = nullptr;
  QLabel* m_pBRStream1 = nullptr;
  QLabel* m_pBRStream2 = nullptr;
  QFrame* m_pVideoQualityGB = nullptr;
  QFrame* m_pImageFrameGB = nullptr;
  QGroupBox* m_pConfigCamGB = nullptr;
  QPushButton* m_pConfigCamBtn = nullptr;
  QWidget* m_pMulticastGB = nullptr;
  bool m_bCameraCfgHidden = false;
  bool m_bCameraAttrHidden = false;
  IZtQuellmarkDlg* m_pQuellmarkTab = nullptr;

  QString m_strCameraAttrTabNameTr;
  QString m_strCameraCfgTabNameTr;
  QString m_strCameraCfgTabName2Tr;
  QString m_strIPCamTypeTr;
  QString m_strUseSystemSettingsCMTr;
  QString m_strCustomCMTr;
  QString m_strFPSTr;
  QString m_strBitrateTr;

  // The preview, the sub-panels, the lens commands and the group and audio lists.
 public:
  /// The page set-up's tile in "cameraVW"; none when the form or the factory has none.
  void CreatePreviewTile();
  void StopVideoWidgetTimers();
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  /// Obtains the motion and audio sub-panels; sets bTabShown when the motion page was added.
  void AddTabs(COnlineDeviceObj* pDevice, bool& bTabShown);
  /// After a fill: the tile reset, and the preview armed when the camera can be shown.
  void ArmPreview(bool bAvailable);
  /// The lens stop's delay; 20 s unless a test shortens it.
  void SetLensStopDelay(int ms) { m_nLensStopMs = ms; }
  /// The preview tile as the media widget it is; null before the page made it.
  IZtMediaWidget* PreviewTile() const { return m_pCamAttrMedia; }
  QTimer* PreviewTimer() const { return m_VideoAttrTimer; }
  /// Binds the list boxes and buttons the product form leaves out, found by these object names.
  Q_INVOKABLE void BindListWidgets(QWidget* pForm);
  /// The association dialog opened from the panel lists audio devices: they become the camera's.
  void SetNewAssoc(QStringList udns) override { SetNewAudioAssoc(udns); }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void SetNewCameraGroup(QStringList strCGList);
  virtual void SetNewAudioAssoc(QStringList strAudioList);
  void InitCamAttrVideoWidget();
  void InitCamConfigVideoWidget();
  void CameraGrpSelectionChgd() {}
  void SetCameraGroupListBox() {}
  void AddCameraGroupBtn() {}
  void DeleteCameraGroupBtn() {}
  void SetAudioListBox();
  void AddAudioBtn();
  void DeleteAudioBtn();
  void MoveUpAudioBtn();
  void MoveDownAudioBtn();
  void AudioSelectionChgd();
  void IrisOpenSlot();
  void IrisClosedSlot();
  void FocusNearSlot();
  void FocusFarSlot();

 private:
  void ResetPreviewTile();
  /// The tile's newest frame as its picture, at most one every 40 ms.
  void ShowPreviewFrame();
  bool AttrBoxShown() const;
  void MoveAudio(int step);
  void MarkAudioIfChanged();
  /// Sends the start value now and 0 after the stop delay; `focus` picks the operation.
  void LensCommand(bool focus, unsigned short start);
  bool SaveCameraAttributes(COnlineCameraDeviceObj* camera);
  bool SaveCameraConfiguration(COnlineCameraDeviceObj* camera);
  void LogChange(unsigned int message, COnlineCameraDeviceObj* camera, const QString& before,
                 const QString& after);

  IVideoTile* m_pCamAttrVideoWidget = nullptr;
  IZtMediaWidget* m_pCamAttrMedia = nullptr;
  /// When the preview last showed a frame; invalid while it shows none.
  QElapsedTimer m_previewFrameShown;
  IVideoTile* m_pCamCfgVideoWidget = nullptr;
  QTimer* m_VideoAttrTimer = nullptr;
  QTimer* m_VideoCfgTimer = nullptr;
  CSrvMotionDevicePlugin* m_pMotionPlugin = nullptr;
  CVSrvAudioTab* m_pAudioTab = nullptr;
  IZtPlugin* m_pLensCtrl = nullptr;
  QTimer* m_pIrisStopTimer = nullptr;
  QTimer* m_pFocusStopTimer = nullptr;
  int m_nLensStopMs = 20000;
  QListWidget* m_pAudioListBox = nullptr;
  QPushButton* m_pAddAudioBtn = nullptr;
  QPushButton* m_pDeleteAudioBtn = nullptr;
  QPushButton* m_pMoveUpAudioBtn = nullptr;
  QPushButton* m_pMoveDownAudioBtn = nullptr;
};

#endif
