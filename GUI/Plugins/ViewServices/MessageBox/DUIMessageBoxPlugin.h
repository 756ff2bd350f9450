// DUIMessageBoxPlugin.h: the console message box "CDUIMessageBox": one modal dialog in the console's
// look with a title, a text and an OK button that F3 confirms, its key lit while it has the focus.
#ifndef ZT_GUI_DUIMESSAGEBOXPLUGIN_H
#define ZT_GUI_DUIMESSAGEBOXPLUGIN_H

#include "System/DUIMessageBox.h"

#include <QPointer>

class QDialog;
class QLabel;
class QPushButton;

class CDUIMessageBoxPlugin
    : public ZtProcessWidePlugin<CDUIMessageBoxPlugin, CDUIMessageBox, ZtTearDown::AtZero> {
 public:
  CDUIMessageBoxPlugin() = default;
  CDUIMessageBoxPlugin(const CDUIMessageBoxPlugin&) = delete;
  CDUIMessageBoxPlugin& operator=(const CDUIMessageBoxPlugin&) = delete;
  ~CDUIMessageBoxPlugin() override;

  QString GetPluginName() override { return QStringLiteral("CDUIMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Builds the dialog from its form, hidden; both widgets are not used.
  void Initialize(QWidget* pMainWidget, QWidget* pTabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void SetMessage(QString strTitle, QString strText) override;
  void SetMessage(QString strTitle, QString strText, bool noButton) override;
  /// The OK button's: its focus lights the keys, F3 clicks it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void SetParentWidget(QWidget* pWidget) override { m_pParentWidget = pWidget; }
  void ShowDlg() override;
  void HideDlg() override;
  bool FocusDlg() override;

  /// The console keyboard's lights while the box has the focus: all off, F3 in colour 2.
  void UpdateKeyBoardBtns();

  static const char* const m_strDUIMessageBoxUI;
  static const char* const m_strDUIMessageBoxName;
  static const char* const m_strMessageBoxTitle;
  static const char* const m_strMessageBoxLabel;
  static const char* const m_strMessageOkButton;
  static const char* const m_strMessageOkLabel;

 private:
  void MsgOkButton() { HideDlg(); }
  void SetOkShown(bool shown);

  QPointer<QDialog> m_pMessageBox;
  QPointer<QLabel> m_pMessageBoxTitle;
  QPointer<QLabel> m_pMessageBoxLabel;
  QPointer<QLabel> m_pMessageOkLabel;
  QPointer<QPushButton> m_pMessageOkButton;
  QPointer<QWidget> m_pParentWidget;
};

#endif
