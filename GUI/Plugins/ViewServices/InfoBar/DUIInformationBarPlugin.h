// DUIInformationBarPlugin.h: the information bar "VSrvDUIInformationBarPlugin": a borderless dialog
// above the bottom of the screen with up to three hints per column, each an icon and a line of
// text, taken from a named template of the user's language.
#ifndef ZT_GUI_DUIINFORMATIONBARPLUGIN_H
#define ZT_GUI_DUIINFORMATIONBARPLUGIN_H

#include "System/DUIInformationBar.h"

#include <QFont>
#include <QMutex>
#include <QPalette>
#include <QPointer>
#include <QString>

class QDialog;
class QFrame;
class QGridLayout;

class CDUIInformationBarPlugin
    : public ZtProcessWidePlugin<CDUIInformationBarPlugin, CDUIInformationBar, ZtTearDown::AtZero> {
 public:
  CDUIInformationBarPlugin() = default;
  CDUIInformationBarPlugin(const CDUIInformationBarPlugin&) = delete;
  CDUIInformationBarPlugin& operator=(const CDUIInformationBarPlugin&) = delete;
  ~CDUIInformationBarPlugin() override;

  QString GetPluginName() override { return QStringLiteral("VSrvDUIInformationBarPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Builds the bar from its form, hidden; both widgets are not used.
  void Initialize(QWidget* pMainWidget, QWidget* pTabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void ShowDlg() override;
  void HideDlg() override;
  void ToggleVisibility() override;
  void ApplyInfoTemplate(QString InfoTemplate) override;
  bool IsShowing() override;
  void ClearInfoBar() override;

  /// The distance of the bar's top edge from the bottom of the screen for a display type (1 NTSC, 2
  /// PAL, others neither) and an overscan in percent.
  static int BottomOffset(int displayType, int overscan);
  /// The template file for the user's language `language`; a text that is no language code gives
  /// the file without a language.
  static QString TemplateFile(const QString& language);
  /// The template file in use; empty before the first template.
  QString TemplatePath() const { return m_strTemplates; }

  static const char* const m_strDUIInformationBarUI;
  static const char* const m_strDUIInformationBarName;
  static const char* const m_strInfoFrame;
  static const char* const m_strTemplatesBase;

 private:
  void Place(int bottomOffset);
  /// The console palette that every widget of the bar has, made at the first template.
  const QPalette& ConsolePalette();

  QPointer<QDialog> m_pInfoBar;
  QPointer<QFrame> m_pInfoFrame;
  QGridLayout* m_pInfoGrid = nullptr;
  QMutex m_InfoBarMutex;
  QString m_strTemplates;
  bool m_bTextFontMade = false;
  QFont m_textFont;
  bool m_bConsolePaletteMade = false;
  QPalette m_consolePalette;
  bool m_bFormLookGiven = false;
};

#endif
