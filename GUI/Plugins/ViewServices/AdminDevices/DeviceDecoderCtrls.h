// DeviceDecoderCtrls.h: the devices tab's panel of a video decoder (its language, relay follow and
// serial port, sent through the decoder configuration agent, and the associations of its alarms
// with relays, which the tab fills and saves) and of a network display decoder (the display file
// the agent publishes for it).
#ifndef ZT_ADMINDEVICES_DEVICEDECODERCTRLS_H
#define ZT_ADMINDEVICES_DEVICEDECODERCTRLS_H

#include "DevicePanel.h"
#include "System/LanguageSelection.h"
#include "System/OnlineDeviceObj.h"

#include <QString>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QTreeWidget;

/// The display-file picker the browse button opens: the file chosen, or an empty text when the
/// operator cancelled.
using DecoderFileChooser = std::function<QString(const QString& start, QWidget* parent)>;

/// Check boxes are saved as 1 or 0; the serial speed, data bits and stop bits are the decimal
/// texts of their combos' items, parity is the combo index (the form lists the device's parity
/// codes in order).
class CDeviceDecoderCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceDecoderCtrls();

  void InitDecoderPtrs();
  void InitDecoderPage(QPushButton* pApplyBtn);
  /// True when the configuration box is shown.
  bool InitDecoderCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  /// True when the display-file box is shown.
  bool InitTXRDecoderCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  void EnableDecoderControls(bool bEnabled);
  /// False when the decoder did not take its settings (the object then keeps what it held) or the
  /// associations were not saved; true for a device of another kind.
  Q_INVOKABLE bool SaveDecoderDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  /// False when the display decoder did not take its file (the object then keeps the path it
  /// held); true for a device of another kind.
  Q_INVOKABLE bool SaveTXRDecoderDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  void SetFileChooser(DecoderFileChooser chooser) { m_chooseFile = std::move(chooser); }

  static const QString m_strDecoderIdBtn;
  static const QString m_strDecoderCfgBox;
  static const QString m_strLanguageComboBox;
  static const QString m_strDecoderRelayBox;
  static const QString m_strDecAlarm1CB;
  static const QString m_strDecAlarm2CB;
  static const QString m_strDecAlarm3CB;
  static const QString m_strSerialPortBox;
  static const QString m_strBpsCombo;
  static const QString m_strDataBitsCombo;
  static const QString m_strParityCombo;
  static const QString m_strStopBitsCombo;
  static const QString m_strARDecoderBox;
  static const QString m_strAlarmDecoderLV;
  static const QString m_strRelayDecoderLV;
  static const QString m_strTXRDecoderFileBox;
  static const QString m_strDecoderFileEdit;
  static const QString m_strDecoderFileBtn;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void IdentifyBtnSlot();
  void LanguageComboBoxChged(int index);
  void TXRDecoderFileSelectionSlot();

 private:
  QGroupBox* m_pDecoderCfgBox = nullptr;
  CLanguageSelection m_LangSelection;
  QFrame* m_pDecoderRelayBox = nullptr;
  QCheckBox* m_pDecAlarm1CB = nullptr;
  QCheckBox* m_pDecAlarm2CB = nullptr;
  QCheckBox* m_pDecAlarm3CB = nullptr;
  QFrame* m_pDecSerialPortBox = nullptr;
  QComboBox* m_pBpsCombo = nullptr;
  QComboBox* m_pDataBitsCombo = nullptr;
  QComboBox* m_pParityCombo = nullptr;
  QComboBox* m_pStopBitsCombo = nullptr;
  QGroupBox* m_pARDecoderBox = nullptr;
  QTreeWidget* m_pAlarmDecoderLV = nullptr;
  QTreeWidget* m_pRelayDecoderLV = nullptr;
  QGroupBox* m_pTXRDecoderFileBox = nullptr;
  QLineEdit* m_pDecoderFileEdit = nullptr;
  QPushButton* m_pDecoderFileBtn = nullptr;
  DecoderFileChooser m_chooseFile;
};

#endif
