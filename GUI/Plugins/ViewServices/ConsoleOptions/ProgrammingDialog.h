// ProgrammingDialog.h: the PTZ programming dialog: the patterns, presets and scans of the camera in
// the selected tile, run and stopped through the script control service, which knows the camera's
// lists and sends the commands. Modeless; it closes on Cancel only. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_PROGRAMMINGDIALOG_H
#define ZT_CONSOLEOPTIONS_PROGRAMMINGDIALOG_H

#include "System/ZtDlgBase.h"
#include "System/ZtPlugin.h"

#include <QMap>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class CSrvScriptCtrl;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class LMXOptsDlg : public ZtDlgBase {
 public:
  /// The results of the steps of Initialize.
  using E_RESULT = int;
  static constexpr E_RESULT kSuccess = 1;
  static constexpr E_RESULT kNoScriptableCamera = -10;
  static constexpr E_RESULT kNoPermission = -3;
  static constexpr E_RESULT kException = -6;
  /// The script control service's plug-in name.
  static constexpr const char* kScriptService = "urn:schemas-varno-com:service:ScriptControl:1";
  /// The right asked of the camera's script control, on the camera's UDN.
  static constexpr const char* kScriptRight =
      "urn:schemas-varno-com#action#Camera#ScriptControl#ExecuteScript";
  using SCANSMAP = QMap<QString, int>;

  explicit LMXOptsDlg(QWidget* parent);
  ~LMXOptsDlg() override;
  LMXOptsDlg(const LMXOptsDlg&) = delete;
  LMXOptsDlg& operator=(const LMXOptsDlg&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once, checks the selected tile's camera and reads its lists; false (after a
  /// message) when the dialog is not to be shown.
  bool Initialize();

  void handleCancelButton();
  void handleButtonOne();
  void handleButtonTwo() {}
  void handleButtonThree();
  void handleChoicesSelectionChanged(QTreeWidgetItem* item);

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF4Key(QObject* object) override;
  bool handleJogShuttle(QObject* watched, QEvent* event);

  QListWidget* ScanList() const { return m_listOptions; }
  QListWidget* PatternList() const { return m_listPattern; }
  QListWidget* PresetList() const { return m_listPreset; }
  QTreeWidget* Choices() const { return m_listChoices; }
  QStackedWidget* Pages() const { return m_stackPages; }
  const SCANSMAP& Scans() const { return m_scans; }
  bool Exited() const { return m_bExit; }

 private:
  void initializeBaseControls();
  void initializeStackControls();
  E_RESULT isValidDevice();
  E_RESULT getDeviceData();
  void fillDialog();
  void fillPresetSpinner();
  void fillPatternSpinner();
  void switchPatternsPage();
  void switchPresetPage();
  void switchScansPage();
  /// Shows the page of `stackId` (0 scans, 1 patterns, 2 presets).
  void raisePage(int stackId);
  int getCmdID() const;
  int getScanID() const;
  void execSelectedPattern();
  void execSelectedPreset();
  void execSelectedScan();
  bool addItemToScansList(const QString& resourceID, const int& cmdID);
  void displayErrorMessage(E_RESULT result);
  void releaseService();

  QStringList m_presetStringList;
  QStringList m_patternStringList;
  CSrvScriptCtrl* m_scriptService = nullptr;
  IZtPlugin* m_scriptPlugin = nullptr;
  COnlineDeviceObj* m_pDevice = nullptr;
  SCANSMAP m_scans;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pButtonOne = nullptr;
  QPushButton* m_pButtonThree = nullptr;
  QTreeWidget* m_listChoices = nullptr;
  QStackedWidget* m_stackPages = nullptr;
  QListWidget* m_listOptions = nullptr;
  QLabel* m_labelPattern = nullptr;
  QListWidget* m_listPattern = nullptr;
  QLabel* m_labelFwPattern = nullptr;
  QLabel* m_labelBkPattern = nullptr;
  QLabel* m_labelPreset = nullptr;
  QListWidget* m_listPreset = nullptr;
  QLabel* m_labelFwPreset = nullptr;
  QLabel* m_labelBkPreset = nullptr;
  bool m_bExit = false;
};

#endif
