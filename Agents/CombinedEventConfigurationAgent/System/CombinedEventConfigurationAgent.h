// CombinedEventConfigurationAgent.h: the client of the event arbiter's CombinedEventConfiguration service:
// the catalog of combined (virtual) events.
#ifndef ZT_AGENTS_COMBINEDEVENTCONFIGURATIONAGENT_H
#define ZT_AGENTS_COMBINEDEVENTCONFIGURATIONAGENT_H

#include "System/CombinedEventConfigurationNames.h"
#include "System/ICombinedEventConfigurationAgent.h"
#include "System/ServiceAgent.h"

#include <memory>
#include <string>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:CombinedEventConfiguration:1"
/// (plug-in "CombinedEventConfigurationAgent.so", entry
/// "NewCombinedEventConfiguration"): reads the arbiter's catalog page by
/// page, adds an entry, deletes one by its URI or all of them. Callers reach
/// it through this class's table: the 49 operations of ServiceAgent, then
/// the eight below in their declared order. Texts cross the library
/// boundary as std::string by value, so caller and agent are built with one
/// compiler and one standard library ABI.
///
/// Actions send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. A reply that lacks its value is no failure.
/// Failures are CRkException: the device's own or the control point's -19
/// unchanged, -21 and -6 for foreign ones. Sink callbacks: see
/// ICombinedEventConfigurationAsync; what they throw is dropped.
class CombinedEventConfigurationAgent : public ServiceAgent, public ICombinedEventConfigurationAgent {
 public:
  CombinedEventConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type,
                                  const char* version);
  explicit CombinedEventConfigurationAgent(DeviceAgent* owner);
  CombinedEventConfigurationAgent();
  ~CombinedEventConfigurationAgent() override;
  CombinedEventConfigurationAgent(const CombinedEventConfigurationAgent&) = delete;
  CombinedEventConfigurationAgent& operator=(const CombinedEventConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// ICombinedEventConfigurationAgent gives that view and 1; the rest as
  /// ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530,
  /// "ICOMBINED_EVENT_CONFIGURATION_ASYNC", "QueryInterface") for a null sink
  /// or one without ICombinedEventConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// A null query or entry is the argument adder's -7.
  void QueryCatalogAsync(CombinedEventQuery* query) override;
  /// The reply's "combinedEventCatalog" into `catalog`; an absent one (or a
  /// null catalog) leaves it as it is.
  void QueryCatalogSync(CombinedEventQuery* query, CombinedEventCatalog* catalog) override;
  void AddEventEntryAsync(CombinedEventEntry* entry) override;
  /// The new event's URI, empty when the reply lacks it.
  std::string AddEventEntrySync(CombinedEventEntry* entry) override;
  /// An empty URI is sent as such.
  void DeleteEventEntryAsync(std::string eventURI) override;
  void DeleteEventEntrySync(std::string eventURI) override;
  void DeleteAllEntriesAsync() override;
  void DeleteAllEntriesSync() override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
