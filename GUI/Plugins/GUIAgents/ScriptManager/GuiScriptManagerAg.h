// GuiScriptManagerAg.h: the script-manager GUI agent "GuiScriptManagerAg": the installation's
// scripts (list, query, upload, download, delete, execute, halt) and their schedules through the
// script manager's ScriptControl and script-schedule services.
#ifndef ZT_GUIAGENTS_GUISCRIPTMANAGERAG_H
#define ZT_GUIAGENTS_GUISCRIPTMANAGERAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiScriptManagerAg.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <string>

class CRkException;
class CScheduleEntry;
class IScriptControlAgent;
class IScriptingScheduleAgent;
class ScriptActionList;
class ScriptSchedule;
class ScriptScheduleEntry;
class ServiceAgent;

/// The GUI's model of one script schedule: its time pattern and, optionally, what triggers it.
/// Owned by the caller.
class CScriptSchedule {
 public:
  virtual ~CScriptSchedule() = default;
  /// The date-time entry; null for none. Its entry UID is the script manager's entry id once saved.
  CScheduleEntry* m_pScheduleEntry = nullptr;
  /// A device UID, "scriptDeviceOffline", "scriptDeviceOnline", or empty for no trigger.
  QString m_strAlarmUID;
  QString m_strAlarmName;
  /// The input of an alarm array; negative when the source is not one input.
  int m_nAlarmIndex = -1;
  bool m_bMotionFlag = false;
};

/// One instance per process. Every operation reaches the script manager afresh through the device
/// manager's record of it, holds its device agent for the call only and clears it before it
/// returns. Synchronous, GUI thread, one operation at a time.
class CGuiScriptManagerAg : public ZtProcessWidePlugin<CGuiScriptManagerAg, CGuiBaseAg>,
                            public IGuiScriptManagerAg {
 public:
  // The console device's web server serves "Public" and names are case-sensitive here: a script
  // placed in the base folder must be the one the script manager fetches under "/Script/".
  static constexpr const char* m_strBasePath = "./Public";
  static constexpr const char* m_strScriptFolder = "/Script/";
  static constexpr const char* m_strScriptManager = "SCRIPT_MANAGER";
  /// Seconds the script manager may take to fetch an uploaded script, and the download's.
  static constexpr int kTransferTimeOut = 30;
  /// Time-out of a script-action query's continuation, in seconds.
  static constexpr unsigned kActionQueryTimeOut = 300;

  CGuiScriptManagerAg();
  ~CGuiScriptManagerAg() override;
  CGuiScriptManagerAg(const CGuiScriptManagerAg&) = delete;
  CGuiScriptManagerAg& operator=(const CGuiScriptManagerAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SCRIPTMANAGER_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The agent's own operations, in their slot order.
  /// The dialogs' part (IGuiScriptManagerAg): name and description of the script `nScriptId`.
  bool QueryScriptsSync(int nScriptId, QString* pScriptNames, QString* pScriptDesc) override;
  /// The dialogs' part (IGuiScriptManagerAg): every script, page by page, into four lists.
  bool QueryScriptsSync(QList<int>* pScriptIds, QList<QStringList>* pPids, QList<QString>* pScriptNames,
                        QList<QString>* pScriptDesc) override;
  virtual bool QueryActionsSync(ScriptActionList* pScriptActionList, unsigned nextEntry, std::string queryId);
  virtual bool DeleteScriptSync(QString strFileName);
  /// Has the script manager fetch `strFileName` from the console's script folder.
  virtual bool UploadScriptSync(QString strFileName, QString strDesc, int& nScriptID);
  /// Writes the script `strFileName` to `strPath`, which must lie in the script folder.
  virtual bool DownLoadScriptSync(QString strFileName, QString strPath);
  virtual void GetBaseFolder(QString& strBaseURL);
  /// A page of the schedule entries of `strFileName`; paging is the caller's.
  virtual bool QueryScheduleSync(QString strFileName, ScriptSchedule* pSchedule, unsigned nextEntry,
                                 std::string queryId);
  virtual bool DeleteSchedule(QString strEntryUID);
  /// Adds the schedule for the script, or modifies the entry whose id the GUI entry holds; a new
  /// entry's id is stored in the GUI entry. False when nothing was sent.
  virtual bool AddScheduleSync(QString strScriptFile, CScriptSchedule* pScriptSchedule);
  /// The dialogs' part (IGuiScriptManagerAg).
  bool ExecuteScript(QString strScriptFileName) override;
  bool HaltScriptSync(QString strScriptFileName, int pid) override;

  // The agent's other operations.
  static CGuiScriptManagerAg* Instance() {
    return ZtProcessWidePlugin<CGuiScriptManagerAg, CGuiBaseAg>::Instance();
  }
  /// Binds the script manager's device agent; false (and the connect message when the device
  /// manager does not know it) when it cannot be had.
  bool GetDeviceAgent();
  /// URL escaping, byte by byte: bytes from 0x80 as lower-case hex, blank and brackets escaped,
  /// everything else, "%" included, as it is.
  static std::string insertEscapeChars(std::string inString);
  void LogException(const CRkException& e);
  /// The GUI entry's dates and times into the schedule entry; false after an exception (logged).
  bool SaveDateTimeInfo(ScriptScheduleEntry* pScheduleEntry, CScheduleEntry* pTimeDateEntry);
  /// The schedule entry's triggering event; false when it could not be built (an exception,
  /// logged, or a source without the service that raises it).
  bool AddScheduleEventInfo(ScriptScheduleEntry* pScheduleEntry, QString strAlarmUID, QString strAlarmName,
                            int nAlarmIndex, bool bMotionFlag);
  /// The script-schedule service type asked for: the one set here, else the base's. Installations
  /// differ ("ScriptSchedule", "ScriptingSchedule"); the script manager's description decides.
  void SetScriptScheduleType(const QString& strType) { m_strScheduleType = strType; }
  QString ScriptScheduleType();
  /// The connect message about the script manager, caption "Ostrel".
  void DisplayError();

  /// Whether `url` may be fetched for a download: plain http on the host of the script manager's
  /// description location `strLocation`.
  static bool IsScriptManagerUrl(const QString& url, const QString& strLocation);
  /// The absolute path of `strPath` when it names a valid file name inside the script folder,
  /// else empty. The folder is made when missing.
  QString ScriptFolderTarget(const QString& strPath);
  /// The cached translated name of the script manager (empty until first needed).
  QString ScriptManagerName() const { return m_strScriptManagerTr; }

  static inline std::atomic<bool> m_bCreatedOnce{false};

 private:
  enum class Call { kExecute, kHalt, kDelete };
  /// The frame of the single-script operations.
  bool ScriptCall(Call call, const QString& strName, int pid);
  /// The ScriptControl service agent of the bound script manager with the operator's id (one
  /// reference for the caller), or null. May throw CRkException.
  ServiceAgent* ScriptControl();
  /// The same for the script-schedule service.
  ServiceAgent* ScriptScheduleAgent();
  /// One operation on the script manager's ScriptControl part: binds the script manager, runs
  /// `action` on the part and lets the binding go on every path. False without the manager, the
  /// service or its part, or after a CRkException (logged and, unless `bQuiet`, shown); else what
  /// `action` answers.
  bool OnScriptControl(const std::function<bool(IScriptControlAgent*)>& action, bool bQuiet = false);
  /// The same on the script-schedule part; an exception is logged and shown.
  bool OnScriptSchedule(const std::function<bool(IScriptingScheduleAgent*)>& action);

  QString m_strScriptManagerTr;
  QString m_strScheduleType;
};

#endif
