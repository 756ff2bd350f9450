// GuiVirtualEvAg.h: the virtual-event GUI agent "GuiVirtualEvAg": virtual events kept as combined
// events on the installation's event arbiter or on the alarm inputs of virtual alarm arrays, and the
// display data of their alarm sources.
#ifndef ZT_GUIAGENTS_GUIVIRTUALEVAG_H
#define ZT_GUIAGENTS_GUIVIRTUALEVAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiVirtualEvAg.h"
#include "System/ZtAutoDeletePtrList.h"
#include "VirtualEvItem.h"

#include <QString>

#include <atomic>
#include <memory>

class AlarmArrayConfigurationAgent;
class CombinedEventCatalog;
class CombinedEventEntry;
class CRkException;
class ICombinedEventConfigurationAgent;
class ServiceAgent;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_VIRTUALEVENT_AGENT = "GuiVirtualEvAg";

/// The virtual events a query hands out; the caller owns them.
using CVirtualEvItemList = ZtAutoDeletePtrList<CVirtualEvItem>;
using CVirtualZtItemList = CVirtualEvItemList;

/// One instance per process. Every arbiter action is synchronous on the GUI thread (time-out 15 s;
/// a new device search waits at most 4 s). The arbiter's device agent stays in the base's
/// device-agent pointer between calls; the two translated texts are cached once found.
class CGuiVirtualEvAg : public ZtProcessWidePlugin<CGuiVirtualEvAg, CGuiBaseAg>, public IGuiVirtualEvAg {
 public:
  /// The event arbiter's device type and the search time of its device agent, in seconds.
  static constexpr const char* kEventArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
  static constexpr unsigned kArbiterSearchTime = 2;

  CGuiVirtualEvAg();
  ~CGuiVirtualEvAg() override;
  CGuiVirtualEvAg(const CGuiVirtualEvAg&) = delete;
  CGuiVirtualEvAg& operator=(const CGuiVirtualEvAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_VIRTUALEVENT_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The agent's own operations, in their slot order.
  /// Fills the array's cache (size and the six lists of every index) from the device and the
  /// registry and sets its configuration-read mark. False, the cache as it was, on any failure.
  bool GetVAAConfiguration(COnlineDeviceObj* pDevice) override;
  /// Appends the items of every online virtual alarm array; the number of arrays that yielded a
  /// configuration.
  int QueryVAADevices(CVirtualEvItemList* pVirtualEvList) override;
  /// Appends one item per index of the array that holds a combined event, and rebuilds the cached
  /// name list. True when at least one index answered a configuration.
  bool QueryVAADevice(COnlineDeviceObj* pDevice, CVirtualEvItemList* pVirtualEvList) override;
  /// Appends one new item per combined event of the arbiter (the caller owns them); the list is
  /// not emptied first.
  virtual void QueryEventArbiter(CVirtualEvItemList& list);
  /// Appends the items of one catalog page; nothing for a null catalog.
  virtual void GetCombinedEventEntry(CombinedEventCatalog* catalog, CVirtualEvItemList* list);
  /// Display data of an alarm source's device, from the device list or else the registry; false
  /// when neither knows it (`strType` then holds the registered type without its version).
  virtual bool GetDeviceInfo(QString strUID, QString& strName, QString& strLocation, QString& strPixmap,
                             QString& strType);
  /// Resets the array input the item was saved to, empties its attributes and frees its index.
  /// False, nothing sent, for an index that is negative or beyond the cached names.
  bool DeleteVirtualAAItem(CVirtualEvItem* pVirtualEvItem) override;
  /// Deletes the combined event whose event URI is the item's UID. False when nothing was sent.
  virtual bool DeleteVirtualEvItem(CVirtualEvItem* pItem);
  /// Saves the item's settings into its array (a new item gets an array and a free index) and,
  /// with `bConfigChanged`, writes its combined event to that array input. False after a message
  /// box, or silently when the array cannot be reached.
  bool AddVirtualAAItem(CVirtualEvItem* pVirtualEvItem, bool bConfigChanged) override;
  /// Stores the item as a new combined event, under `strEvUID` when it holds "#"; the item's UID
  /// becomes the arbiter's event URI. False when nothing was sent.
  virtual bool AddVirtualEvItem(CVirtualEvItem* pItem, QString strEvUID);
  /// Replaces the combined event by the item's content under the same identity. When the new
  /// content cannot be stored, the previous event is put back and the result is false.
  virtual bool ModifyVirtualEvItem(CVirtualEvItem* pItem);

  // The agent's other operations.
  static CGuiVirtualEvAg* Instance() { return ZtProcessWidePlugin<CGuiVirtualEvAg, CGuiBaseAg>::Instance(); }
  /// Logs `e` and tells the operator that the event arbiter cannot be reached.
  void LogException(const CRkException& e);
  void DisplayError();
  /// Logs `e`, writes `debugLine` to the debug output and tells the operator that the settings
  /// of `device` could not be read or written.
  void LogConfigFailure(const CRkException& e, const char* debugLine, COnlineDeviceObj* device);
  /// Appends the operand of one alarm source whose service is chosen; `pVAADevice` only names the
  /// device in the error report. False, nothing added, without a service id.
  bool AddAlarmToOpStack(COnlineDeviceObj* pVAADevice, CAlarmEntry* pAlarmEntry, QString strServiceUID,
                         QString strServiceType, CombinedEventEntry* pCombinedEventEntry);

  /// Binds the item to the array and index and writes its settings to the attributes and the
  /// array's cache. Throws CRkException.
  void SaveVirtualAA_Attrib(CVirtualEvItem* pVirtualEvItem, COnlineDeviceObj* pVAADevice, int nIndex);
  /// An online array with a free index (the end of a short name list before an earlier empty
  /// entry), in list order; null and -1 when none has one.
  COnlineDeviceObj* FindVAADevice(int& nIndex);

  /// The cached translated texts, for tests.
  QString EventArbiterText() const { return m_strEventArbiterTr; }

  /// Set once the singleton has been made.
  static inline std::atomic<bool> m_bCreatedOnce{false};
  static inline const char* const m_strEventArbiter = "EVENT_ARBITER";
  static inline const char* const m_strDMDeviceErr = "DM_DEVICE_INFO_ER";

 protected:
  /// One exchange with the arbiter's combined-event configuration service: the control point, the
  /// arbiter's device agent (kept in the base, after the earlier one is released) and the service
  /// agent with the operator's user id. The end of the exchange releases the service agent and the
  /// control point.
  class CArbiterExchange {
   public:
    explicit CArbiterExchange(CGuiVirtualEvAg& agent) : m_agent(agent) {}
    ~CArbiterExchange();
    CArbiterExchange(const CArbiterExchange&) = delete;
    CArbiterExchange& operator=(const CArbiterExchange&) = delete;
    /// True when the service is bound. False when nothing can be sent (no control point, no
    /// service agent). Throws CRkException when no arbiter answers, when the answerer is not the
    /// installation's own arbiter, or the arbiter has no such service.
    bool Bind();
    ICombinedEventConfigurationAgent* Service() const { return m_pConfig; }

   private:
    CGuiVirtualEvAg& m_agent;
    IZtPlugin* m_pControlPoint = nullptr;
    ServiceAgent* m_pService = nullptr;
    ICombinedEventConfigurationAgent* m_pConfig = nullptr;
  };

  /// The service of an alarm source: its id and type; an empty id when it has none.
  void ChooseService(CAlarmEntry* pAlarmEntry, QString& strServiceUID, QString& strServiceType);
  void ReportMissingService();
  /// One exchange with an array's alarm-array configuration service, bound to a copy of the
  /// array's object so that no remote call runs under the device list's mutex. The end of the
  /// exchange releases the service agent.
  class CArrayExchange {
   public:
    explicit CArrayExchange(CGuiVirtualEvAg& agent) : m_agent(agent) {}
    ~CArrayExchange();
    CArrayExchange(const CArrayExchange&) = delete;
    CArrayExchange& operator=(const CArrayExchange&) = delete;
    /// False, reporting nothing, without a device agent or a service agent. Throws CRkException.
    bool Bind(COnlineDeviceObj* pDevice);
    AlarmArrayConfigurationAgent* Array() const { return m_pArray; }

   private:
    CGuiVirtualEvAg& m_agent;
    ServiceAgent* m_pService = nullptr;
    AlarmArrayConfigurationAgent* m_pArray = nullptr;
  };

  /// The copy of the array the base is bound to; replaced when another array is bound.
  COnlineDeviceObj* BoundArrayCopy(COnlineDeviceObj* pDevice);
  /// The critical box of a failed add; the caller has taken the wait cursor back.
  static void ShowAddError(const QString& text);
  /// The combined entry built from the item (a new reference for the caller); null, after the
  /// missing-service report, when a source has no service.
  CombinedEventEntry* BuildEntry(CVirtualEvItem* pItem, const QString& strEvUID);
  /// Sends `entry` and gives the arbiter's event URI.
  static QString SendEntry(ICombinedEventConfigurationAgent* config, CombinedEventEntry* entry);

 private:
  QString m_strEventArbiterTr;
  QString m_strDMDeviceErrTr;
  std::unique_ptr<COnlineDeviceObj> m_pBoundArray;
};

/// The administration's name of the same agent.
using CGuiVirtualZtAg = CGuiVirtualEvAg;

#endif
