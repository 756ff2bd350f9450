// DeviceEncoderCtrls.h: the devices tab's panel of a video encoder: relay follow of its alarm
// inputs and its serial port, sent through the encoder configuration agent, and the associations
// of its alarms with relays, which the tab fills and saves.
#ifndef ZT_ADMINDEVICES_DEVICEENCODERCTRLS_H
#define ZT_ADMINDEVICES_DEVICEENCODERCTRLS_H

#include "DevicePanel.h"

#include <QComboBox>
#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QTreeWidget;

/// Selects the item of `combo` whose text is `text` exactly; without one, an editable combo shows
/// the text as its edit text and any other has the current item's text replaced by it, so that a
/// value the list lacks is still shown and sent back.
inline void SetComboCurrentText(QComboBox* combo, const QString& text) {
  if (combo == nullptr) return;
  const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) {
    combo->setCurrentIndex(index);
  } else if (combo->isEditable()) {
    combo->setEditText(text);
  } else if (combo->currentIndex() >= 0) {
    combo->setItemText(combo->currentIndex(), text);
  }
}
/// The decimal value of the combo's current text; 0 when it is not a number or there is no combo.
inline int ComboNumber(const QComboBox* combo) { return combo != nullptr ? combo->currentText().toInt() : 0; }

/// Check boxes are saved as 1 or 0; the serial speed, data bits and stop bits are the decimal
/// texts of their combos' items, parity is the combo index.
class CDeviceEncoderCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceEncoderCtrls() { InitEncoderPtrs(); }

  void InitEncoderPtrs();
  void InitEncoderPage(QPushButton* pApplyBtn);
  /// True when the configuration box is shown.
  bool InitEncoderCtrls(COnlineDeviceObj* pDevice, bool bInitCfg);
  void EnableEncoderControls(bool bEnabled);
  /// False when the encoder did not take its settings (the object then keeps what it held) or
  /// the associations were not saved.
  bool SaveEncoderDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  /// Asks whether to go on with a relay-follow change that reboots the encoder; true without one.
  bool RebootQues(bool& bReboot);

  /// A relay-follow box was clicked since the tab last cleared it.
  bool m_bEncoderAlarmModified = false;

  static const QString m_strEncoderIdBtn;
  static const QString m_strEncoderCfgBox;
  static const QString m_strEncoderRelayBox;
  static const QString m_strCamAlarm1CB;
  static const QString m_strCamAlarm2CB;
  static const QString m_strCamAlarm3CB;
  static const QString m_strEncoderSerialBox;
  static const QString m_strCamBpsCombo;
  static const QString m_strCamDataBitsCombo;
  static const QString m_strCamParityCombo;
  static const QString m_strCamStopBitsCombo;
  static const QString m_strAREncoderBox;
  static const QString m_strAlarmEncoderLV;
  static const QString m_strRelayEncoderLV;
  static const QString m_strWirelessGB;
  static const QString m_strWirelessBtn;
  static const QString m_strEncoderAlarmRebootWarn;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void AlarmFollowSlot();
  void IdentifyBtnSlot();
  void WirelessConfigSlot() {}

 private:
  QGroupBox* m_pEncoderCfgBox = nullptr;
  QFrame* m_pEncoderRelayBox = nullptr;
  QCheckBox* m_pCamAlarm1CB = nullptr;
  QCheckBox* m_pCamAlarm2CB = nullptr;
  QCheckBox* m_pCamAlarm3CB = nullptr;
  QComboBox* m_pCamBpsCombo = nullptr;
  QComboBox* m_pCamDataBitsCombo = nullptr;
  QComboBox* m_pCamParityCombo = nullptr;
  QComboBox* m_pCamStopBitsCombo = nullptr;
  QString m_strEncoderAlarmRebootWarnTr;
  QGroupBox* m_pAREncoderBox = nullptr;
  QTreeWidget* m_pAlarmEncoderLV = nullptr;
  QTreeWidget* m_pRelayEncoderLV = nullptr;
  QFrame* m_pWirelessGB = nullptr;
  QPushButton* m_pWirelessBtn = nullptr;
  QFrame* m_pEncoderSerialBox = nullptr;
};

#endif
