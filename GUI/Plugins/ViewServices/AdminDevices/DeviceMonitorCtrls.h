// DeviceMonitorCtrls.h: the devices tab's panel of a monitor: its number (a device attribute), and
// its layout, overlay colours, stamps, fonts and switches, sent through the monitor configuration
// agent.
#ifndef ZT_ADMINDEVICES_DEVICEMONITORCTRLS_H
#define ZT_ADMINDEVICES_DEVICEMONITORCTRLS_H

#include "DevicePanel.h"

#include <QColor>
#include <QString>

#include <functional>

class COnlineMonitorDeviceObj;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QSpinBox;

/// Whether a version text "a.b.c" is above 1.`n`: its first number above 1, or, when a second dot
/// follows, its second number above `n`. Text that is not a number counts 0.
inline bool VersionAbove01x(const QString& version, int n) {
  const qsizetype first = version.indexOf(QLatin1Char('.'));
  if (first < 0) return false;
  const QString major = version.left(first);
  if (!major.isEmpty() && major.toInt() > 1) return true;
  const QString rest = version.mid(first + 1);
  const qsizetype second = rest.indexOf(QLatin1Char('.'));
  if (second < 0) return false;
  const QString minor = rest.left(second);
  return !minor.isEmpty() && minor.toInt() > n;
}

/// The colour picker the colour buttons and frames open: the colour chosen, or `initial` when the
/// operator cancelled.
using MonitorColorChooser = std::function<QRgb(QRgb initial, QWidget* parent)>;

/// Layout values: 0 single, 1 quad, 2 nano, 3 hex, 4 1x5, 5 1x12, 6 2x8, 7 4x3, 8 3x2. Colours are
/// stored as 0x00RRGGBB; the blink rate index 0/1/other is 5/8/10; the alert stamp location is
/// the combo index + 1.
class CDeviceMonitorCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceMonitorCtrls();

  void InitMonitorPtrs();
  void InitMonitorPage(QPushButton* pApplyBtn);
  /// True when the configuration box is shown.
  bool InitMonitorCtrls(COnlineDeviceObj* pDevice, bool bInitCfg);
  void InitMonAttributes(bool bHidden, bool bEnabled);
  /// False when the monitor did not take its configuration; the object then keeps what it held.
  bool SaveMonitorDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  int GetMonitorNumber() const;
  void SetMonitorNumberFocus();
  void SetDisplayAnalyticsEnabled(COnlineDeviceObj* pDevice);
  static bool IsVersionNumGreaterThen01_x(COnlineDeviceObj* pDevice, int n);
  bool eventFilter(QObject* watched, QEvent* event) override;

  static const QString m_strMonAttrBox;
  static const QString m_strMonCfgBox;
  static const QString m_strMonLayoutGroupBox;
  static const QString m_strMonTimeFormatGB;
  static const QString m_strMonTypeGroupBox;
  static const QString m_strMonTypeLabel;
  static const QString m_strMonLayoutLabel;
  static const QString m_strMonTimeFormatLabel;
  static const QString m_strMonTypeCombo;
  static const QString m_strMonLayoutCombo;
  static const QString m_strMonTimeFormatCombo;
  static const QString m_strMonColorGroupBox;
  static const QString m_strMonBdrColorBtn;
  static const QString m_strMonActBdrColorBtn;
  static const QString m_strMonTxtColorBtn;
  static const QString m_strMonTxtBkgrdColorBtn;
  static const QString m_strMonBdrColorFrame;
  static const QString m_strMonActBdrColorFrame;
  static const QString m_strMonTxtColorFrame;
  static const QString m_strMonTxtBkgrdColorFrame;
  static const QString m_strMonActBdrColorLabel;
  static const QString m_strMonTimeStampLoc;
  static const QString m_strMonNameStampLoc;
  static const QString m_strMonDisplayMotion;
  static const QString m_strMonDisplayAnalytics;
  static const QString m_strMonAlertTxtColorBtn;
  static const QString m_strMonAlertTxtBkgrdColorBtn;
  static const QString m_strMonAlertTxtColorFrame;
  static const QString m_strMonAlertTxtBkgrdColorFrame;
  static const QString m_strMonAlertBlinkRate;
  static const QString m_strMonAlertStampLoc;
  static const QString m_strMonNumber;
  static const QString m_strMonNumberLabel;
  static const QString m_strIdentifyMon;
  static const QString m_strMonitorAudioCB;
  static const QString m_strMonNameFontSize;
  static const QString m_strMonDateTimeFontSize;
  static const QString m_strMonAlertFontSize;
  static const QString m_strMonSizeLblFrame;
  static const QString m_strMonSizeValueFrame;
  static const char* const kLayoutKeys[9];

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void IdentifyMonBtn();
  void MonitorBrdColorBtn();
  void MonitorActBrdColorBtn();
  void MonitorTxtColorBtn();
  void MonitorTxtBkgrdColorBtn();
  void MonitorAlertTxtColorBtn();
  void MonitorAlertTxtBkgrdColorBtn();

 private:
  void PickColor(QFrame* frame, QWidget* button);
  /// The layout value of a translated name; 0 (single) for none.
  int LayoutOfName(const QString& name) const;
  void ApplyParentRules(COnlineDeviceObj* pDevice);

  QGroupBox* m_pMonAttrBox = nullptr;
  QGroupBox* m_pMonCfgBox = nullptr;
  QGroupBox* m_pMonLayoutGroupBox = nullptr;
  QGroupBox* m_pMonTimeFormatGB = nullptr;
  QGroupBox* m_pMonTypeGroupBox = nullptr;
  QLabel* m_pMonTypeLabel = nullptr;
  QLabel* m_pMonLayoutLabel = nullptr;
  QLabel* m_pMonTimeFormatLabel = nullptr;
  QComboBox* m_pMonTypeCombo = nullptr;
  QComboBox* m_pMonLayoutCombo = nullptr;
  QComboBox* m_pMonTimeFormatCombo = nullptr;
  QGroupBox* m_pMonColorGroupBox = nullptr;
  QPushButton* m_pMonBdrColorBtn = nullptr;
  QPushButton* m_pMonActBdrColorBtn = nullptr;
  QPushButton* m_pMonTxtColorBtn = nullptr;
  QPushButton* m_pMonTxtBkgrdColorBtn = nullptr;
  QFrame* m_pMonBdrColorFrame = nullptr;
  QFrame* m_pMonActBdrColorFrame = nullptr;
  QFrame* m_pMonTxtColorFrame = nullptr;
  QFrame* m_pMonTxtBkgrdColorFrame = nullptr;
  QLabel* m_pMonActBdrColorLabel = nullptr;
  QComboBox* m_pMonTimeStampLoc = nullptr;
  QComboBox* m_pMonNameStampLoc = nullptr;
  QComboBox* m_pMonDisplayMotion = nullptr;
  QComboBox* m_pMonDisplayAnalytics = nullptr;
  QPushButton* m_pMonAlertTxtColorBtn = nullptr;
  QPushButton* m_pMonAlertTxtBkgrdColorBtn = nullptr;
  QFrame* m_pMonAlertTxtColorFrame = nullptr;
  QFrame* m_pMonAlertTxtBkgrdColorFrame = nullptr;
  QComboBox* m_pMonAlertBlinkRate = nullptr;
  QComboBox* m_pMonAlertStampLoc = nullptr;
  QSpinBox* m_pMonNumber = nullptr;
  QLabel* m_pMonNumberLabel = nullptr;
  QPushButton* m_pIdentifyMon = nullptr;
  QCheckBox* m_pMonitorAudioCB = nullptr;
  QComboBox* m_pMonNameFontSize = nullptr;
  QComboBox* m_pMonDateTimeFontSize = nullptr;
  QComboBox* m_pMonAlertFontSize = nullptr;
  QFrame* m_pMonSizeLblFrame = nullptr;
  QFrame* m_pMonSizeValueFrame = nullptr;
  /// The layouts' translated names, by layout value.
  QString m_strLayoutTr[9];
  MonitorColorChooser m_chooseColor;
};

#endif
