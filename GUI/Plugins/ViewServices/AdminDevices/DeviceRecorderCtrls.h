// DeviceRecorderCtrls.h: the devices tab's panel of a network video recorder: its storage time,
// pruning and deletion periods, sent through the recorder configuration agent, and the serial
// port of its encoder part, sent through the encoder configuration agent.
#ifndef ZT_ADMINDEVICES_DEVICERECORDERCTRLS_H
#define ZT_ADMINDEVICES_DEVICERECORDERCTRLS_H

#include "DevicePanel.h"

#include <QString>

class COnlineEncoderDeviceObj;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QWidget;

/// A deletion period of 0 is switched off; its box then proposes storage time / 24 days, at
/// least 1. Every storage change is logged with the user's name once the recorder took it.
class CDeviceNVRCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceNVRCtrls() { InitNVRPtrs(); }

  void InitNVRPtrs();
  void InitNVRPage(QPushButton* pApplyBtn, QWidget* pPrevWidget);
  void InitSerialPortGB();
  /// True when the configuration box is shown.
  bool InitNVRCtrls(COnlineDeviceObj* pDevice, bool bInitCfg);
  void EnableNVRControls(bool bEnabled);
  /// False when the recorder or its encoder part did not take the settings; each object then
  /// keeps what it held.
  bool SaveNVRDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  /// The first online encoder at `strIPAddress` in the online list, or null.
  static COnlineEncoderDeviceObj* GetEncoderDeviceObj(const QString& strIPAddress);
  bool GetEncoderDeviceProperties(COnlineDeviceObj* pDevice);
  bool SaveEncoderDeviceProperties(COnlineDeviceObj* pDevice);
  /// Tells the operator that the device cannot be reached.
  static void DisplayMessageLog(COnlineDeviceObj* pDevice);

  /// The proposal a switched-off deletion period shows: storage time / 24, at least 1.
  static int ProposedDays(unsigned int storageTime) {
    return storageTime >= 24 ? static_cast<int>(storageTime / 24) : 1;
  }

  static const QString m_strNVRCfgBox;
  static const QString m_strNVRStorageTime;
  static const QString m_strNVRPruneEnabled;
  static const QString m_strNVRPruneDelay;
  static const QString m_strNVRDelVideo;
  static const QString m_strNVRDelVideoCB;
  static const QString m_strNVRDelLockedVideo;
  static const QString m_strNVRDelLockedVideoCB;
  static const QString m_strDVRSerialGB;
  static const QString m_strDVRBPSCB;
  static const QString m_strDVRParityCB;
  static const QString m_strDVRDataBitCB;
  static const QString m_strDVRStopBitsCB;
  static const QString m_strNVRIdentifyNVR;
  static const QString m_strNVRIdentifyGB;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void DeleteVideoCheckBox();
  void DeleteLockedVideoCheckBox();
  void PruneEnabledSlot();
  void IdentifyBtnSlot();

 private:
  QGroupBox* m_pNVRCfgBox = nullptr;
  QSpinBox* m_pNVRStorageTime = nullptr;
  QCheckBox* m_pNVRPruneEnabled = nullptr;
  QSpinBox* m_pNVRPruneDelay = nullptr;
  QSpinBox* m_pNVRDelVideo = nullptr;
  QCheckBox* m_pNVRDelVideoCB = nullptr;
  QSpinBox* m_pNVRDelLockedVideo = nullptr;
  QCheckBox* m_pNVRDelLockedVideoCB = nullptr;
  QGroupBox* m_pDVRSerialGB = nullptr;
  QComboBox* m_pDVRBPSCB = nullptr;
  QComboBox* m_pDVRParityCB = nullptr;
  QComboBox* m_pDVRDataBitCB = nullptr;
  QComboBox* m_pDVRStopBitsCB = nullptr;
};

#endif
