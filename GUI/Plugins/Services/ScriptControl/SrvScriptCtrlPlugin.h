// SrvScriptCtrlPlugin.h: the script control service "urn:schemas-varno-com:service:ScriptControl:1":
// which cameras are pan-tilt-zoom cameras the user may move, their presets and patterns (cached in
// the camera's device object), the Pattern, Preset, Scan and Special operation sub-menus of a
// tile's context menu, and the commands behind them.
#ifndef ZT_SERVICES_SRVSCRIPTCTRLPLUGIN_H
#define ZT_SERVICES_SRVSCRIPTCTRLPLUGIN_H

#include "CameraScriptSelDlg.h"
#include "PTZLockCtrlDlg.h"

#include "System/SrvScriptCtrl.h"
#include "System/ZtPlugin.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class COnlineCameraDeviceObj;
class IZtMediaWidget;
class QWidget;
class ZtPopupMenu;

/// One instance per process. GUI thread.
class CSrvScriptCtrlPlugin : public QObject,
                             public ZtProcessWidePlugin<CSrvScriptCtrlPlugin, CSrvScriptCtrl> {
  Q_OBJECT

 public:
  /// The access tokens tested for the camera's UDN.
  static constexpr const char* kPositioningRight =
      "urn:schemas-varno-com#action#Camera#PositioningControl#SetPosition";
  static constexpr const char* kMenuControlRight =
      "urn:schemas-varno-com#action#Camera#MenuControl#EnterMenu";
  /// A maximum count that means "any number": the menu asks for one instead of listing them.
  static constexpr int kAnyNumber = 10000;

  CSrvScriptCtrlPlugin();
  ~CSrvScriptCtrlPlugin() override;
  CSrvScriptCtrlPlugin(const CSrvScriptCtrlPlugin&) = delete;
  CSrvScriptCtrlPlugin& operator=(const CSrvScriptCtrlPlugin&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SCRIPTCTRL_SERVICE); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  /// A tile menu without its tile is taken to be the focus tile's.
  bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) override;
  bool AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, IZtMediaWidget* tile) override;

  E_RESULT IsScriptableDevice(COnlineDeviceObj* device) override;
  void QueryCameraScripts(COnlineDeviceObj* device) override;
  void SetDevice(COnlineDeviceObj* device) override { m_pDevice = device; }
  QStringList GetPatternStringList() override { return m_strPatternList; }
  QStringList GetPresetStringList() override { return m_strPresetList; }
  void ExecPattern(RK_INT32 id) override { Pattern(id); }
  void ExecPattern(QString uid, RK_INT32 id) override;
  void ExecPreset(RK_INT32 id) override { ScanPreset(id); }
  void ExecScan(RK_INT32 id) override;
  void StopPattern() override { PtnStop(); }
  void StopPreset() override {}
  void StopScan() override { ScanStop(); }
  int ExecuteScript(QString name) override;
  void SetCameraScriptLists(COnlineDeviceObj* device) override;
  void RunPreset(int preset) override { ScanPreset(preset); }
  void RunPreset(QString uid, int preset) override;
  void SavePreset(int preset) override { PstProg(preset); }
  void ShowPresetDlg(QString uid) override;
  void ShowPatternDlg(QString uid) override;
  void EndPattern() override { PtnProgEnd(); }
  void LockSpecTime(QString uid) override;
  void UnlockPTZ(QString uid) override;

  /// Fetches every text still empty.
  void GetResources();

  // What the tests read.
  COnlineDeviceObj* CurrentDevice() const { return m_pDevice; }
  QObject* MenuParent() const { return m_pMenuParent; }
  int MaxPatterns() const { return m_nMaxPatterns; }
  int MaxPresets() const { return m_nMaxPresets; }
  int LastPid() const { return m_nPID; }
  CCameraScriptSelDlg& NumberDialog() { return m_CameraScriptDlg; }
  CPTZLockCtrlDlg& LockDialog() { return m_PTZLockCtrlDlg; }

 public slots:
  void Pattern(int pattern);
  void PtnProgEnd();
  void PtnStop();
  void ModifyPntProg();
  void DeletePntProg();
  void Preset(int preset) { ScanPreset(preset); }
  void ModifyPstProg();
  void DeletePstProg();
  void PstProg(int preset);
  void ScanRandom() { ScanPreset(97); }
  void ScanFrame() { ScanPreset(98); }
  void ScanAuto() { ScanPreset(99); }
  void ScanStop() { ScanPreset(96); }
  void ScanPreset(int preset);
  void SelectPattern();
  void SelectPreset();
  void SelectAux();
  void Wiper();
  void Flip() { ScanPreset(33); }
  void PanZero() { ScanPreset(34); }
  void PstDelProg(int preset);
  void QuickLockPTZ();
  void UnlockPTZSlot();
  void LockSpecTimeSlot();

 private:
  enum class Right { kPosition, kMenuControl };
  bool HasRight(Right right, COnlineDeviceObj* device) const;
  /// The sub-menus for `tile`'s menu, after its mode: a synchronised playback offers Aux alone.
  bool AddItems(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget, IZtMediaWidget* tile);
  /// The camera kind with a type other than fixed, or null.
  static COnlineCameraDeviceObj* PtzCamera(COnlineDeviceObj* device);
  /// The cache when it holds an answer, else the camera.
  void LoadScriptLists(COnlineCameraDeviceObj* camera);
  /// The UID operations' common steps; the camera when every one passed.
  COnlineCameraDeviceObj* SelectByUid(const QString& uid);
  static void MarkStale(COnlineDeviceObj* device);
  void BeginScript(const QString& name);
  void EndScript(const QString& name);
  void SetPreset(const QString& name);
  void DeleteProg(const QString& name);
  /// Asks the operator for a number up to `nMax`; the number, or -1.
  int ShowScriptDlg(QWidget* parent, const QString& caption, const QString& label, int nMax,
                    QList<int>* reserved);
  int SelectCameraPreset(const QString& caption, QList<int>* reserved);
  int SelectCameraPattern(const QString& caption);
  void GetResource(QString* text, const QString& key, const QString& attribute = QStringLiteral("text"));
  ZtPopupMenu* PrepareMenu(ZtPopupMenu** menu);
  void FillMenus(COnlineCameraDeviceObj* camera, bool position, bool menuControl);

  int m_nPID = -1;
  COnlineDeviceObj* m_pDevice = nullptr;
  // The menu's tile may close while a number dialog of its entry is up.
  QPointer<QObject> m_pMenuParent;
  CCameraScriptSelDlg m_CameraScriptDlg;
  CPTZLockCtrlDlg m_PTZLockCtrlDlg;
  int m_nMaxPresets = 0;
  int m_nMaxPatterns = 0;
  QStringList m_strPresetList;
  QStringList m_strPatternList;
  /// Whether the last query got the camera's list.
  bool m_bLastQueryAnswered = false;

  QString m_strCMPatternTr;
  QString m_strCMPatternNumTr;
  QString m_strCMPatternStopTr;
  QString m_strCMPresetTr;
  QString m_strCMAuxTr;
  QString m_strCMPresetNumTr;
  QString m_strCMScanTr;
  QString m_strCMScanRandomTr;
  QString m_strCMScanFrameTr;
  QString m_strCMScanAutoTr;
  QString m_strCMScanStopTr;
  QString m_strCMRecordTr;
  QString m_strCMEndRecordTr;
  QString m_strCMEndRecordAccelTr;
  QString m_strCMSelectTr;
  QString m_strSelectCapTr;
  QString m_strCMModifyTr;
  QString m_strModifyCapTr;
  QString m_strCMWiperTr;
  QString m_strCMDeleteTr;
  QString m_strDeleteCapTr;
  QString m_strCMFlipTr;
  QString m_strCMPanZeroTr;
  QString m_strCMSpecOpTr;

  ZtPopupMenu* m_pSpecOpMenu = nullptr;
  ZtPopupMenu* m_pScanMenu = nullptr;
  ZtPopupMenu* m_pPatternMenu = nullptr;
  ZtPopupMenu* m_pPtnProgMenu = nullptr;
  ZtPopupMenu* m_pPresetMenu = nullptr;
};

#endif
