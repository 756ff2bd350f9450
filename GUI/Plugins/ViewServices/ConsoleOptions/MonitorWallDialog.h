// MonitorWallDialog.h: the monitor wall dialog: one of the predefined layouts of the console's
// two screens, or a monitor wall defined elsewhere in the installation, imported by name. The
// choice goes to the session store's wall layout index (-1: an imported wall) and the main window
// reloads its wall. Modeless, GUI thread.
#ifndef ZT_CONSOLEOPTIONS_MONITORWALLDIALOG_H
#define ZT_CONSOLEOPTIONS_MONITORWALLDIALOG_H

#include "System/LMXEventFilter.h"
#include "System/ZtDlgBase.h"

#include <QMap>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class LMXMonitorWall : public ZtDlgBase, public LMXEventFilter {
 public:
  /// The console's monitor configuration file an imported wall is loaded into.
  static constexpr const char* kConfigurationFile = "Packages/Resources/Monitors/configuration.xml";

  explicit LMXMonitorWall(QWidget* parent);
  ~LMXMonitorWall() override = default;
  LMXMonitorWall(const LMXMonitorWall&) = delete;
  LMXMonitorWall& operator=(const LMXMonitorWall&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once and reads the walls again; whether the form is loaded.
  bool Initialize();
  void handleOKButton();
  void handleCancelButton();
  void MWLayoutButtonSlot();
  void MWImportButtonSlot();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF1Key(QObject* object) override;
  bool handleF2Key(QObject* object) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;
  bool handleJogShuttle(QObject* watched, QEvent* event);
  RK_BOOL setKeyboardLightsOnEnter() override;

  /// Whether the dialog is in import mode.
  bool Importing() const;
  bool Exited() const { return m_bExit; }

 private:
  void initializeBaseControls();
  void GetMonitorWallList();

  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QLabel* m_labelLayout = nullptr;
  QFrame* m_frameLayout = nullptr;
  QComboBox* m_listLayout = nullptr;
  QPushButton* m_buttonLayout = nullptr;
  QLabel* m_labelImport = nullptr;
  QFrame* m_frameImport = nullptr;
  QComboBox* m_listImport = nullptr;
  QPushButton* m_buttonImport = nullptr;
  bool m_bExit = false;
  QMap<QString, QString> m_strMWList;
};

#endif
