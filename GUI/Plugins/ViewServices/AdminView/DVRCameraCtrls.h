// DVRCameraCtrls.h: the camera panel of the recorder's camera page: it binds the page's widgets,
// shows the current camera under the user's rights, saves its registry attributes and its
// configuration (with audit messages) and the motion attributes of the motion-detection service's
// page, which it places in its tab widget, and runs the IP-camera box: the address, the dialog of
// addresses, the initialise button, the state and its moving progress bar. GUI thread.
#ifndef ZT_ADMINVIEW_DVRCAMERACTRLS_H
#define ZT_ADMINVIEW_DVRCAMERACTRLS_H

#include "DVRIPAddressSelectionDlg.h"

#include "System/SrvMotionDevicePlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QPointer>
#include <QString>

class COnlineCameraDeviceObj;
class COnlineDeviceObj;
class CDVRCameraTab;
class IDMAbstract;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;

class CDVRCameraCtrls : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  /// The progress bar's step and period while a configuration runs.
  static constexpr int kProgressStep = 10;
  static constexpr int kProgressPeriodMs = 250;

  CDVRCameraCtrls();
  ~CDVRCameraCtrls() override;
  CDVRCameraCtrls(const CDVRCameraCtrls&) = delete;
  CDVRCameraCtrls& operator=(const CDVRCameraCtrls&) = delete;

  void InitCameraPage(QWidget* page, QObject* tab, QPushButton* applyBtn);
  bool InitCameraCtrls(COnlineDeviceObj* camera, bool bModifyCamState);
  void EnableControls(bool enabled);
  /// Places the motion-detection page for the camera in the tab widget; `shown` becomes true
  /// when it was placed and is left alone otherwise.
  void AddTabs(COnlineDeviceObj* camera, bool& shown);
  virtual void CancelSelections();
  virtual void CleanUpSelections();

  bool SaveVideoDeviceProperties(COnlineDeviceObj* camera);
  void SaveDeviceAttributes(COnlineDeviceObj* camera);
  bool SaveDeviceConfiguration(COnlineDeviceObj* camera);
  void SendConfigurationMsg(unsigned int message, COnlineDeviceObj* pDevice, QString strText,
                            QString strValue);
  /// Switches the motion indication of every workspace tile that shows the camera.
  void UpdateVideoWidgetMotionFlag(QString strCameraUID, bool bShowMotion);

  void SetIPCameraInformation(COnlineDeviceObj* camera);
  void LoadIPAddresses();
  int GetIPIndex(QString strIP);
  void UpdateIPCameraStatus(COnlineDeviceObj* camera);
  bool SaveDeviceIPAddress(COnlineDeviceObj* camera);
  void StartProgressBarTimer();
  void StopProgressBarTimer();

  /// The camera number the panel shows (0 without its box).
  int CameraNumber() const;
  /// Focuses and selects the camera number.
  void FocusCameraNumber();
  CDVRIPAddressSelectionDlg* AddressDialog() { return &m_pIPAddressSelectionDlg; }
  QTimer* ProgressTimer() const { return m_ProgressTimer; }

 public slots:
  void BrightnessModeSlot();
  void ContrastModeSlot();
  void HueModeSlot();
  void SaturationModeSlot();
  void CoaxModeChangedSlot();
  void UpdateInitializeButtonSlot();
  void IPInitializeBtnSlot();
  void IPAddressBtnSlot();
  void ProgressBarTimer();

 protected:
  void customEvent(QEvent* event) override;

 private:
  CDVRCameraTab* Tab() const;
  COnlineDeviceObj* CurrentCamera() const;
  /// The address the combo shows: its text at an entry above 0, else empty.
  QString ChosenAddress() const;
  /// Reads the camera's configuration through its configuration agent into the object; false
  /// when it cannot be read.
  bool ReadConfiguration(COnlineDeviceObj* camera);
  template <class T>
  T* Bind(const char* name);

  /// The motion plug-in at hand, created at the first camera shown; null without it.
  CSrvMotionDevicePlugin* MotionPlugin() {
    return m_pMotionPlugin.IsEmpty() != 0 ? nullptr : m_pMotionPlugin.Raw();
  }
  /// Writes the motion page's attributes in their fixed order; the motion schedules follow a change
  /// of the pre- or post-alarm time.
  void SaveMotionAttributes(COnlineCameraDeviceObj* cam, IDMAbstract* dm);
  bool WriteAttribute(IDMAbstract* dm, COnlineCameraDeviceObj* cam, const char* name, const QString& value);

  QPointer<QObject> m_pDVRCameraTab;
  CZtAutoRef<CSrvMotionDevicePlugin> m_pMotionPlugin;
  QPushButton* m_pApplyBtn = nullptr;
  QTimer* m_ProgressTimer = nullptr;
  bool m_bProgressDirection = false;
  QWidget* m_pParentDlg = nullptr;
  CDVRIPAddressSelectionDlg m_pIPAddressSelectionDlg;
  QTabWidget* m_pCameraSettings = nullptr;
  QPointer<QWidget> m_pIPCameraTab;
  QString m_strIPCameraTabLabel;
  QGroupBox* m_pCameraNameAttrBox = nullptr;
  QGroupBox* m_pCameraAttrBox = nullptr;
  QGroupBox* m_pCameraAttrBox2 = nullptr;
  QSpinBox* m_pCameraNumber = nullptr;
  QCheckBox* m_pCovertCB = nullptr;
  QComboBox* m_pCameraTypeCB = nullptr;
  QComboBox* m_pRadeziraz = nullptr;
  QSpinBox* m_pProtocolAddr = nullptr;
  QCheckBox* m_pMCEServiceCB = nullptr;
  QCheckBox* m_pAudioCB = nullptr;
  QCheckBox* m_pDisableCB = nullptr;
  QGroupBox* m_pCameraCfgBox = nullptr;
  QComboBox* m_pFilterLevel = nullptr;
  QComboBox* m_pBrightnessMode = nullptr;
  QSlider* m_pBrightnessValue = nullptr;
  QComboBox* m_pContrastMode = nullptr;
  QSlider* m_pContrastValue = nullptr;
  QComboBox* m_pHueMode = nullptr;
  QSlider* m_pHueValue = nullptr;
  QComboBox* m_pSaturationMode = nullptr;
  QSlider* m_pSaturationValue = nullptr;
  QGroupBox* m_pIPAddressGB = nullptr;
  QComboBox* m_pIPAddressCB = nullptr;
  QPushButton* m_pIPAddressBtn = nullptr;
  QPushButton* m_pIPInitializeBtn = nullptr;
  QLabel* m_pIPCamStatelbl = nullptr;
  QProgressBar* m_pIPCamProgress = nullptr;
  QString m_strIPCamTypeTr;
  QWidget* m_pPage = nullptr;
};

#endif
