// SrvPropertiesPlugin.h: the properties service "SrvProperties": the device properties dialog
// (name, location, type, manufacturer, model, serial number, IP address) opened from every device
// menu, the administration's devices tab and the toolbar, with the advanced and diagnostics
// dialogs of the device in the classic look.
#ifndef ZT_SERVICES_SRVPROPERTIESPLUGIN_H
#define ZT_SERVICES_SRVPROPERTIESPLUGIN_H

#include "System/ToolbarNeighbours.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QRect>
#include <QString>

class COnlineDeviceObj;
class QDialog;
class QEvent;
class QLabel;
class QPushButton;
class ZtPopupMenu;

/// One instance per process. GUI thread.
class CSrvPropertiesPlugin
    : public QObject,
      public ZtProcessWidePlugin<CSrvPropertiesPlugin, CSrvProperties, ZtTearDown::AtZero>,
      public IZtUIBase {
  Q_OBJECT

 public:
  static constexpr const char* kPluginName = "SrvProperties";
  static constexpr const char* m_strPropertiesTabUI = "fpropertiestab.ui";
  static constexpr const char* m_strPropTabName = "propertiesTab";
  static constexpr const char* kAdvancedRight =
      "urn:schemas-varno-com#action#Varno#SoftwareUpdate#GetModules";
  static constexpr const char* kDiagnosticsRight =
      "urn:schemas-varno-com#action#Varno#DiagnosticReporting#GetRkDiagnostics";
  static constexpr const char* kDiagnosticService = "urn:schemas-varno-com:service:DiagnosticReporting:1";
  /// The plug-ins of the dialogs the two buttons open; a button whose dialog the factory's catalogue
  /// does not list stays disabled.
  static constexpr const char* kAdvancedDialog = "AdvPropertiesDlg";
  static constexpr const char* kDiagnosticsDialog = "DiagnosticDlg";
  /// The console keyboard's button that closes the dialog.
  static constexpr int kCloseButton = 15;
  /// The keyboard reset event posted to the main widget when the DUI dialog closes.
  static constexpr int kResetKeyBoardEvent = 1898;
  /// Longer texts are shown as their first 30 characters, "..." and their last 10.
  static constexpr int kLongestShown = 40;

  CSrvPropertiesPlugin() = default;
  ~CSrvPropertiesPlugin() override;
  CSrvPropertiesPlugin(const CSrvPropertiesPlugin&) = delete;
  CSrvPropertiesPlugin& operator=(const CSrvPropertiesPlugin&) = delete;

  QString GetPluginName() override { return QLatin1String(kPluginName); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  /// Loads the dialog once: in the classic look parented to `mainWindow`, in the DUI look without one.
  void Initialize(QWidget* mainWindow) override;
  bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) override;
  void DisplayProperties(QWidget* parent, COnlineDeviceObj* device, bool modal) override;

  bool eventFilter(QObject* object, QEvent* event) override;
  virtual bool IsPropertiesDlgBlockingRect(QRect btnRect);
  /// The console keyboard's lights for the dialog: F3 (its OK key) lit.
  void UpdateStatus();

  static QString Shortened(const QString& text);

  // What the tests read.
  QDialog* Dialog() const { return m_pPropTab; }
  COnlineDeviceObj* CurrentDevice() const { return m_pDevice; }
  QString DuiForm() const { return m_strDUIPropertiesUI; }

 public slots:
  void LoadPropertiesInfo(bool bModal = false);
  void SlotOKButton();
  void SlotDiagnosticButton();
  void SlotAdvancedButton();

 private:
  void TakeCopy(COnlineDeviceObj* device);
  void OpenDialogPlugin(const char* name);
  void FillButtons();

  COnlineDeviceObj* m_pDevice = nullptr;
  bool m_bModal = false;
  QDialog* m_pPropTab = nullptr;
  QLabel* m_pNameEdit = nullptr;
  QLabel* m_pLocationEdit = nullptr;
  QLabel* m_pTypeEdit = nullptr;
  QLabel* m_pManufacturerEdit = nullptr;
  QLabel* m_pModelEdit = nullptr;
  QLabel* m_pModelNumEdit = nullptr;
  QLabel* m_pModelDescEdit = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pAdvancedBtn = nullptr;
  QPushButton* m_pDiagnosticBtn = nullptr;
  QLabel* m_pSerialNum = nullptr;
  QLabel* m_pIPAddress = nullptr;
  QString m_strPropertiesCMTr;
  QString m_strDUIPropertiesUI = QStringLiteral("fDUI_PropertiesDlg.ui");
};

#endif
