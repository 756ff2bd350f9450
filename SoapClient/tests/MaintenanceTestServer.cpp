// The services behind the event, log and maintenance proxies as a caller meets them: fixed answers, a
// record of every call with its SOAP action, and a scripted fault when a test asks for one.
#include "ztmntH.h"

#include "MaintenanceTestServer.h"

#include <mutex>

namespace soaptest {

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::string g_script;

// Records the call with its action; answers the scripted fault when there is one.
int Answer(struct soap* context, const std::string& call) {
  std::string script;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.push_back(call + " @" + (context->action != nullptr ? context->action : ""));
    script = g_script;
  }
  if (script.empty()) return SOAP_OK;
  return soap_receiver_fault(context, "Refused", script.c_str());
}

std::string* Text(struct soap* context, const char* text) {
  auto* value = ztmnt::soap_new_std__string(context);
  *value = text;
  return value;
}

template <class T>
T* Value(struct soap* context, T value) {
  T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
  *p = value;
  return p;
}

template <class T>
std::string Shown(const T* value) {
  return value == nullptr ? "-" : std::to_string(*value);
}
std::string Shown(const std::string* value) { return value == nullptr ? "-" : *value; }

}  // namespace

std::vector<std::string> MaintenanceCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ScriptMaintenance(const std::string& script) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_script = script;
}

int ServeMaintenance(struct soap* context) { return ztmnt::soap_serve(context); }

}  // namespace soaptest

namespace ztmnt {

using soaptest::Answer;
using soaptest::Shown;
using soaptest::Text;
using soaptest::Value;

// Event arbitration.

int __EventArbitration__SubscribeToEvent(struct soap* context, _EventArbitration__SubscribeToEvent* request,
                                         _EventArbitration__SubscribeToEventResponse& response) {
  response.arbiterSubscriptionID = Text(context, "sub-17");
  return Answer(context, "SubscribeToEvent " + Shown(request->callbackURL) + " " + Shown(request->eventURI) +
                             " " + Shown(request->duration) + " " + Shown(request->guaranteedDelivery));
}

int __EventArbitration__UnsubscribeFromEvent(struct soap* context,
                                             _EventArbitration__UnsubscribeFromEvent* request,
                                             _EventArbitration__UnsubscribeFromEventResponse&) {
  return Answer(context, "UnsubscribeFromEvent " + Shown(request->arbiterSubscriptionID));
}

int __EventArbitration__RenewSubscription(struct soap* context, _EventArbitration__RenewSubscription* request,
                                          _EventArbitration__RenewSubscriptionResponse&) {
  return Answer(
      context, "RenewSubscription " + Shown(request->duration) + " " + Shown(request->arbiterSubscriptionID));
}

// System log.

int __SystemLog__Query(struct soap* context, _SystemLog__Query* request,
                       _SystemLog__QueryResponse& response) {
  response.queryResults = soap_new_SystemLog__LogQueryResults(context);
  response.queryResults->pageHeader = soap_new_SystemLog__PageHeader(context);
  response.queryResults->pageHeader->ID = "q-1";
  response.queryResults->pageHeader->totalEntries = Value(context, 1);
  response.queryResults->messages = soap_new_SystemLog__Messages(context);
  response.queryResults->messages->logMessage = soap_new_SystemLog__LogMessage(context);
  response.queryResults->messages->logMessage->fileId = Text(context, "Msg");
  response.queryResults->messages->logMessage->identifier = Value(context, 2.5);
  const bool users = request->logQuery != nullptr && request->logQuery->users != nullptr;
  return Answer(context, "Query " +
                             (request->logQuery != nullptr ? request->logQuery->logID : std::string("-")) +
                             " " + (users ? request->logQuery->users->userName : std::string("-")));
}

int __SystemLog__Log(struct soap* context, _SystemLog__Log* request, _SystemLog__LogResponse& response) {
  response.logId = "log-9";
  const bool message = request->logEntry != nullptr && request->logEntry->logMessage != nullptr;
  return Answer(context,
                "Log " + (request->logEntry != nullptr ? request->logEntry->userName : std::string("-")) +
                    " " + (message ? Shown(request->logEntry->logMessage->identifier) : std::string("-")));
}

}  // namespace ztmnt
