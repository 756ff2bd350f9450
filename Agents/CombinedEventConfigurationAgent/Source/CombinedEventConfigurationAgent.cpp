// CombinedEventConfigurationAgent.cpp: the combined event configuration agent's actions and reply dispatch.
#include "System/CombinedEventConfigurationAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/ICombinedEventConfigurationAsync.h"
#include "System/UpnpActionResponse.h"

using namespace AgentCommon;
using namespace COMBINED_EVENT_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/CombinedEventConfigurationAgent";
constexpr int kTimeout = 15;
constexpr const char* kDispatch = "CombinedEventConfigurationAgent::OnActionResponse";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 100;
constexpr unsigned kLineQueryCatalogAsync = 141;
constexpr unsigned kLineQueryCatalogSync = 159;
constexpr unsigned kLineAddEventEntryAsync = 174;
constexpr unsigned kLineAddEventEntrySync = 193;
constexpr unsigned kLineDeleteEventEntryAsync = 208;
constexpr unsigned kLineDeleteEventEntrySync = 223;
constexpr unsigned kLineDeleteAllEntriesAsync = 237;
constexpr unsigned kLineDeleteAllEntriesSync = 251;
// A catalog the dispatch could not have made.
constexpr unsigned kLineDispatchFactory = 280;

// One exchange on the base path with the time-out 15.
template <typename Add, typename Read>
void Exchange(CombinedEventConfigurationAgent& agent, const char* action, bool wait, Add&& add, Read&& read) {
  ExchangeBase(agent, action, wait, kTimeout, add, read);
}

void Nothing(UpnpActionRequest& /*request*/) {}

void QueryCatalog(CombinedEventConfigurationAgent& agent, bool wait, CombinedEventQuery* query,
                  CombinedEventCatalog* catalog) {
  Exchange(
      agent, ACT_NAME_QUERY_CATALOG, wait,
      [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_COMBINED_EVENT_QUERY, XmlOf(query)); },
      // Whether it could be read is not the call's outcome.
      [&](UpnpActionRequest& r) { r.GetResponseArgument(PAR_NAME_COMBINED_EVENT_CATALOG, XmlOf(catalog)); });
}

void DeleteEventEntry(CombinedEventConfigurationAgent& agent, bool wait, const std::string& eventURI) {
  Exchange(
      agent, ACT_NAME_DELETE_EVENT_ENTRY, wait,
      [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_EVENT_URI, eventURI.c_str()); }, Nothing);
}

}  // namespace

CombinedEventConfigurationAgent::CombinedEventConfigurationAgent(DeviceAgent* owner, const char* domain,
                                                                 const char* type, const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

CombinedEventConfigurationAgent::CombinedEventConfigurationAgent(DeviceAgent* owner)
    : CombinedEventConfigurationAgent(owner, "schemas-varno-com", SERVICE_TYPE, SERVICE_VERSION) {}

CombinedEventConfigurationAgent::CombinedEventConfigurationAgent()
    : CombinedEventConfigurationAgent(nullptr) {}

CombinedEventConfigurationAgent::~CombinedEventConfigurationAgent() {
  // No reply may enter while the agent is half destroyed; the factory then
  // goes with the members, before the base.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT CombinedEventConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, ICombinedEventConfigurationAgent::Guid(),
                           static_cast<ICombinedEventConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void CombinedEventConfigurationAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void CombinedEventConfigurationAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* CombinedEventConfigurationAgent::GetFactory() { return m_factory->Hold(); }

void CombinedEventConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1Named(sink, ICombinedEventConfigurationAsync::Guid(), "ICOMBINED_EVENT_CONFIGURATION_ASYNC",
                   "QueryInterface", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void CombinedEventConfigurationAgent::QueryCatalogAsync(CombinedEventQuery* query) {
  Rethrow(kSrc, kLineQueryCatalogAsync, [&] { QueryCatalog(*this, false, query, nullptr); });
}

void CombinedEventConfigurationAgent::QueryCatalogSync(CombinedEventQuery* query,
                                                       CombinedEventCatalog* catalog) {
  Rethrow(kSrc, kLineQueryCatalogSync, [&] { QueryCatalog(*this, true, query, catalog); });
}

void CombinedEventConfigurationAgent::AddEventEntryAsync(CombinedEventEntry* entry) {
  Rethrow(kSrc, kLineAddEventEntryAsync, [&] {
    Exchange(
        *this, ACT_NAME_ADD_EVENT_ENTRY, false,
        [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_COMBINED_EVENT_ENTRY, XmlOf(entry)); },
        Nothing);
  });
}

std::string CombinedEventConfigurationAgent::AddEventEntrySync(CombinedEventEntry* entry) {
  std::string uri;
  Rethrow(kSrc, kLineAddEventEntrySync, [&] {
    Exchange(
        *this, ACT_NAME_ADD_EVENT_ENTRY, true,
        [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_COMBINED_EVENT_ENTRY, XmlOf(entry)); },
        [&](UpnpActionRequest& r) { r.GetResponseArgument(PAR_NAME_EVENT_URI, uri); });
  });
  return uri;
}

void CombinedEventConfigurationAgent::DeleteEventEntryAsync(std::string eventURI) {
  Rethrow(kSrc, kLineDeleteEventEntryAsync, [&] { DeleteEventEntry(*this, false, eventURI); });
}

void CombinedEventConfigurationAgent::DeleteEventEntrySync(std::string eventURI) {
  Rethrow(kSrc, kLineDeleteEventEntrySync, [&] { DeleteEventEntry(*this, true, eventURI); });
}

void CombinedEventConfigurationAgent::DeleteAllEntriesAsync() {
  Rethrow(kSrc, kLineDeleteAllEntriesAsync,
          [&] { Exchange(*this, ACT_NAME_DELETE_ALL_ENTRIES, false, Nothing, Nothing); });
}

void CombinedEventConfigurationAgent::DeleteAllEntriesSync() {
  Rethrow(kSrc, kLineDeleteAllEntriesSync,
          [&] { Exchange(*this, ACT_NAME_DELETE_ALL_ENTRIES, true, Nothing, Nothing); });
}

void CombinedEventConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<ICombinedEventConfigurationAsync>(
      *this, GetAgentLock(), response, ICombinedEventConfigurationAsync::kInterfaceId,
      [&](const std::string& action, ICombinedEventConfigurationAsync* sink) {
        // The URL the answered request went to, whole.
        std::string controlURL;
        response.GetControlURL(controlURL);
        if (action == ACT_NAME_QUERY_CATALOG) {
          ReplyValue value(
              m_factory->NewValue(OBJECT_ID_COMBINED_EVENT_CATALOG, kDispatch, kLineDispatchFactory, kSrc));
          CombinedEventCatalog* catalog = ValueAs<CombinedEventCatalog>(value.Get());
          // Without the argument the catalog keeps a new one's defaults.
          response.GetResponseArgument(PAR_NAME_COMBINED_EVENT_CATALOG, XmlOf(catalog));
          sink->OnQueryCatalogAsync(catalog, controlURL);
        } else if (action == ACT_NAME_ADD_EVENT_ENTRY) {
          std::string uri;
          response.GetResponseArgument(PAR_NAME_EVENT_URI, uri);
          sink->OnAddEventEntryAsync(uri, controlURL);
        } else if (action == ACT_NAME_DELETE_EVENT_ENTRY) {
          sink->OnDeleteEventEntryAsync(controlURL);
        } else if (action == ACT_NAME_DELETE_ALL_ENTRIES) {
          sink->OnDeleteAllEntriesAsync(controlURL);
        }
      });
}
