// GuiRecordingScheduleAg.h: the recording-schedule GUI agent "GuiRecordingScheduleAg": recorders'
// schedules read into and written from the GUI's schedule model, active recordings, channel counts
// and the time-zone conversion of stored schedules.
#ifndef ZT_GUIAGENTS_GUIRECORDINGSCHEDULEAG_H
#define ZT_GUIAGENTS_GUIRECORDINGSCHEDULEAG_H

#include "RecordingScheduleAsync.h"
#include "System/GuiBaseAg.h"
#include "System/GuiRecordingScheduleAg.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <cstdint>

class RecordSchedule;
class ScheduleVideoOutput;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_RECORDINGSCHEDULE_AGENT = "GuiRecordingScheduleAg";

/// The recordings running for a list of output URIs.
typedef RecordingInfoList RECORDING_INFO_LIST;

/// One instance per process. Every recorder action is synchronous on the GUI thread and binds the
/// recorder's device agent for its own duration only. Failures are logged and reported by the
/// operation's result; a failed recorder action shows one critical box. The receiving plug-in's
/// name, the redundant-recording selection and the recorder lists persist between calls. It never
/// registers itself as a reply sink.
class CGuiRecordingScheduleAg : public ZtProcessWidePlugin<CGuiRecordingScheduleAg, CGuiBaseAg>,
                                public RecordingScheduleAsync,
                                public IGuiRecordingScheduleAg {
 public:
  /// Time-out of the recorder schedule actions, and of the channel count, in seconds.
  static constexpr int kScheduleTimeOut = 60;
  static constexpr int kChannelsTimeOut = 15;

  CGuiRecordingScheduleAg();
  ~CGuiRecordingScheduleAg() override;
  CGuiRecordingScheduleAg(const CGuiRecordingScheduleAg&) = delete;
  CGuiRecordingScheduleAg& operator=(const CGuiRecordingScheduleAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtProcessWidePlugin<CGuiRecordingScheduleAg, CGuiBaseAg>::Release;
  using RecordingScheduleAsync::QueryInterface;
  // The sink's one-argument handler stays the sink's; the agent's own takes the motion flag.
  using RecordingScheduleAsync::OnQueryScheduleAsync;

  QString GetPluginName() override { return QLatin1String(STR_RECORDINGSCHEDULE_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The agent's own operations, in their slot order.
  /// The critical box "Ostrel" about recorder `strNVRUDN` (named by `strNVRName`, else by the
  /// device list, the registry or the UDN): label `strError1` with the name, a line, `strError2`.
  virtual void DisplayErrorMessage(QString strNVRName, QString strNVRUDN, QString strError1,
                                   QString strError2);
  bool SaveScheduleItem(CScheduleItem* pScheduleItem) override;
  virtual bool SaveNewNVRScheduleItem(CScheduleItem* pScheduleItem);
  /// Whether some date-time entry of the item holds a recorder entry of `strCamNVRUID`.
  virtual bool FindNVREntry(QString strCamNVRUID, CScheduleItem* pScheduleItem);
  /// Whether the date-time entry holds a recorder entry of `strCamNVRUID`; with
  /// `bContinuousOnly`, event recorder entries do not count.
  virtual bool FindNVREntry(QString strCamNVRUID, CScheduleEntry* pTimeDateEntry, bool bContinuousOnly);
  virtual bool SaveModifiedScheduleItem(CScheduleEntry* pTimeDateEntry, CScheduleItem* pScheduleItem);
  virtual bool SaveNewScheduleItem(CScheduleEntry* pTimeDateEntry, CScheduleItem* pScheduleItem);
  virtual bool CleanUpScheduleEntry(ScheduleEntry* pScheduleEntry);
  /// The distinct recorders of the item's cameras, in `m_pCamNVRList`.
  virtual void GetCameraNVRList(CScheduleItem* pScheduleItem);
  /// The distinct recorders of the cameras of the item's events, in `m_pEvNVRList`.
  virtual void GetEventNVRList(CScheduleItem* pScheduleItem);
  virtual bool SaveDateTimeInfo(ScheduleEntry* pScheduleEntry, CScheduleEntry* pTimeDateEntry);
  virtual int SaveCameraInfo(bool bAdd, ScheduleEntry* pScheduleEntry, CScheduleItem* pScheduleItem,
                             QString strNVR, unsigned int& nEntryNum);
  virtual int SaveEventInfo(ScheduleEntry* pScheduleEntry, CScheduleEntry* pTimeDateEntry,
                            CScheduleItem* pScheduleItem, QString strNVR, int nEventEntry);
  virtual bool SaveCameraProperties(ScheduleEntry* pScheduleEntry, CCameraEntry* pCameraEntry,
                                    MEDIA::DELETION_PRIORITY priority);
  bool AddSchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry, unsigned int& nEntryNum) override;
  bool ModifySchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry, unsigned int& nEntryNum) override;
  virtual bool GetActiveRecordings(QString strNVRUDN, QStringList uriList,
                                   RECORDING_INFO_LIST& recordingInfoList);
  virtual bool SaveIncludeAllNewNVRsScheduleItem(CScheduleEntry* pTimeDateEntry,
                                                 CScheduleItem* pScheduleItem);
  virtual int SaveIncludeAllCamSchedules(bool bAdd, ScheduleEntry* pScheduleEntry,
                                         CScheduleItem* pScheduleItem, QString strNVR,
                                         unsigned int& nEntryNum);
  virtual int SaveIncludeAllEvSchedules(ScheduleEntry* pScheduleEntry, CScheduleEntry* pTimeDateEntry,
                                        CScheduleItem* pScheduleItem, QString strNVR);
  virtual int SaveModifiedIncludeAllEventInfo(ScheduleEntry* pScheduleEntry, CScheduleItem* pScheduleItem,
                                              QString strNVR, unsigned int nOrgEntryNum,
                                              unsigned int& nEntryNum);
  virtual bool DeleteScheduleEntry(CScheduleEntry* pTimeDateEntry, CScheduleItem* pScheduleItem);
  bool DeleteScheduleEntryNum(QString strNVRUDN, unsigned int nEntryNum) override;
  bool DeleteScheduleItem(CScheduleItem* pScheduleItem) override;
  virtual bool DeleteScheduleEntryGroup(QString strNVRUDN, QString strEntryGroup);
  bool QueryEntireSchedule(QString strNVRName, QString strNVRUDN, QString strPlugin) override;
  bool QueryCamerasSchedule(QString strNVRName, QString strNVRUDN, QStringList strCameraUID,
                            QString strPlugin, bool bMotionOnly) override;
  virtual bool GetScheduleItem(QString strNVRUID, const ScheduleEntry* pScheduleEntry, bool bMotionOnly);
  virtual CScheduleEntry* GetDateTimeInfo(QString strNVRUID, const ScheduleEntry* pScheduleEntry);
  virtual bool GetCameraInfo(const ScheduleEntry* pScheduleEntry, CScheduleItem* pScheduleItem);
  virtual bool GetEventInfo(QString strNVRUID, const ScheduleEntry* pScheduleEntry,
                            CScheduleItem* pScheduleItem);
  virtual int SaveModifiedEventInfo(ScheduleEntry* pScheduleEntry, CScheduleItem* pScheduleItem,
                                    QString strNVR, unsigned int nOrgEntryNum, unsigned int& nEntryNum);
  virtual int AddScheduleEventInfo(ScheduleEntry* pScheduleEntry, CEventEntry* pEventEntry);
  virtual CCameraEntry* GetCameraProperties(ScheduleVideoOutput* pVideoOutput);
  /// Display data of a camera or alarm source, from the device list or else the registry; false
  /// when neither knows it. Exceptions of the device manager reach the caller.
  virtual bool GetDeviceInfo(QString strUID, QString& strName, QString& strNVR, QString& strLocation,
                             QString& strPixmap, QString& strType);
  virtual unsigned int GetTotalChannels(QString strNVRName, QString strNVRUDN);
  virtual void OnQueryScheduleAsync(RecordSchedule* pRecSchedule, bool bMotionOnly);
  bool ConvertSchedules(int nOldBias, int nNewBias) override;
  void SetRedundantFlag(bool bRedundant) override { m_bRedundantNVR = bRedundant; }

  /// The agent's other operations.
  static CGuiRecordingScheduleAg* Instance() {
    return ZtProcessWidePlugin<CGuiRecordingScheduleAg, CGuiBaseAg>::Instance();
  }
  /// The UDNs of the online recorders, in `m_pNVRList`.
  void GetNVRList();
  /// The distinct recorders of the item's date-time entries' recorder entries, in `m_pDTNVRList`.
  void GetDTNVRList(CScheduleItem* pScheduleItem);
  /// Whether the recorder's software version is 1.4 or later (major, minor as decimals); false
  /// without a device or a version. The version is cached in the device object.
  bool IsVersionNumGreaterThen01_04(QString strNVRUDN);
  /// The gate's rule on a version text: (major, minor) read as decimals, a missing minor 0, at
  /// least (1, 4). Empty or not starting with a digit: false.
  static bool VersionAtLeast01_04(const QString& strVersion);
  bool IsAllDaySchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry);
  std::int16_t GetConvertedDateTimeInfo(QString strStartTime, QString strStopTime, QString strStartDate,
                                        QString strStopDate, QString& strStartTimeTZ, QString& strStopTimeTZ,
                                        QString& strStartDateTZ, QString& strStopDateTZ);
  void CleanUpLists();
  bool RemoveAllDayTime(QString strNVRUDN, ScheduleEntry* pScheduleEntry);
  void ConvertScheduleEntryTime(ScheduleEntry* pScheduleEntry, int nOldBias, int nNewBias);

  // Read-only views for the agent's users and tests.
  QString GetPluginReceiver() const { return m_strPlugin; }
  bool GetRedundantFlag() const { return m_bRedundantNVR; }
  const QStringList& CamNVRList() const { return m_pCamNVRList; }
  const QStringList& EvNVRList() const { return m_pEvNVRList; }
  const QStringList& DTNVRList() const { return m_pDTNVRList; }
  const QStringList& NVRList() const { return m_pNVRList; }

  /// Set once the singleton has been made.
  static inline std::atomic<bool> m_bCreatedOnce{false};

 protected:
  /// One exchange with a recorder's RecordingSchedule service. `Bind` takes the recorder's
  /// location, binds its device agent and gets the service agent with the operator's user id;
  /// it may throw CRkException. Whatever it got, the end of the exchange releases the service
  /// agent and then the device agent, on every path.
  class CRecorderExchange {
   public:
    enum BindResult { NoLocation, NoService, Bound };
    explicit CRecorderExchange(CGuiRecordingScheduleAg& agent) : m_agent(agent) {}
    ~CRecorderExchange();
    CRecorderExchange(const CRecorderExchange&) = delete;
    CRecorderExchange& operator=(const CRecorderExchange&) = delete;

    BindResult Bind(const QString& strNVRUDN);
    /// The bound service's action part; null until `Bind` answered Bound.
    IRecordingScheduleAgent* Schedule() const { return m_pSchedule; }

   private:
    CGuiRecordingScheduleAg& m_agent;
    ServiceAgent* m_pService = nullptr;
    IRecordingScheduleAgent* m_pSchedule = nullptr;
  };

  /// The wait cursor over a schedule operation, put back when the scope ends unless the error
  /// box put it back first. GUI thread.
  class CWaitCursor {
   public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
  };
  /// Puts back the innermost wait cursor (the agent's own, or its caller's).
  static void RestoreWaitCursor();

 private:
  /// One add, modify or delete on the recorder: `action` runs on its bound RecordingSchedule
  /// service. An unknown location or a CRkException (logged) shows the box of `strLabel`; no
  /// device or service agent fails silently. False unless the action ran through.
  bool RunScheduleAction(const QString& strNVRUDN, const QString& strLabel,
                         const std::function<void(IRecordingScheduleAgent*)>& action);
  /// An add or modify of `pScheduleEntry` (`send`) as a save action; the entry goes without its
  /// daily times where the recorder wants an all-day schedule so, and gets them back after.
  bool SendScheduleEntry(const QString& strNVRUDN, ScheduleEntry* pScheduleEntry,
                         const std::function<void(IRecordingScheduleAgent*)>& send);

 protected:
  QString m_strPlugin;
  bool m_bRedundantNVR = false;
  QStringList m_pCamNVRList;
  QStringList m_pEvNVRList;
  QStringList m_pDTNVRList;
  QStringList m_pNVRList;
};

#endif
