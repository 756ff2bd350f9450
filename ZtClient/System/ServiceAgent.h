// ServiceAgent.h: the base of every service agent: a remote service's identity, actions, subscriptions,
// result sink.
#ifndef ZT_ZTCLIENT_SERVICEAGENT_H
#define ZT_ZTCLIENT_SERVICEAGENT_H

#include "System/IResponse.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "ZtClientExport.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

class CRkException;
class DeviceAgent;
class IEvent;
class ResponseAgent;
class UpnpActionRequest;
class UpnpActionResponse;
class UpnpSubscriptionResponse;
class ZentorrControlPoint;

/// The control point's proxy of one service of one remote device, and the
/// base of every per-service agent plug-in ("<Type>Agent.so", entry
/// "New<Type>"): the parts of its service type URN, service id, device UDN,
/// control and event URLs, event suffix and user id ("0" at first); actions
/// and subscriptions handed to the control point; and one registered result
/// sink (an IZentorr answering IControlAsync) with a generation counter, so
/// that replies to requests made for an earlier sink are dropped.
///
/// A started agent owns a `ResponseAgent`, the completion target of its
/// asynchronous requests; asynchronous requests of an agent that is not
/// started send nothing. Completions arrive on the UPnP SDK's threads and are
/// handed to the sink under the agent lock (recursive), which derived agents
/// also hold across `ValidateAsyncResponse` and their own dispatch.
///
/// Synchronous calls take no agent lock and may run on several threads at
/// once, also while another sets the user id or a URL.
///
/// Setters given null throw -7; the control point's exceptions pass
/// unchanged; the completion operations never throw. Derived agents' own
/// virtual operations start after the 49 of this class, whose order is an
/// interface between deliverables.
class ZTCLIENT_EXPORT ServiceAgent : public Zentorr<DynamicRef<MultiLock>>, public IResponse {
 public:
  ServiceAgent(DeviceAgent* owner, const char* nameSpace, const char* type, const char* version);
  ~ServiceAgent() override;
  ServiceAgent(const ServiceAgent&) = delete;
  ServiceAgent& operator=(const ServiceAgent&) = delete;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  /// IResponse gives its part, the empty GUID -7, IZentorr the object.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  virtual void Start();
  virtual void Stop();
  virtual int IsActive();
  virtual void SetUserID(const char* userID);
  virtual std::string GetUserID();
  /// The owning device agent with one reference for the caller, or null.
  virtual DeviceAgent* GetOwner();
  virtual void SetDeviceUDN(const char* deviceUDN);
  virtual std::string GetDeviceUDN();
  virtual void SetServiceID(const char* serviceID);
  virtual std::string GetServiceID();
  /// "urn:" namespace ":service:" type ":" version.
  virtual std::string GetURN();
  virtual std::string GetNamespace();
  virtual std::string GetType();
  virtual std::string GetVersion();
  virtual int GetVersionNumber();
  virtual void SetControlURL(const char* controlURL);
  virtual std::string GetControlURL();
  virtual void SetEventURL(const char* eventURL);
  virtual std::string GetEventURL();
  /// A null suffix keeps the one set before.
  virtual void SetEventSuffix(const char* suffix);
  virtual std::string GetEventSuffix();
  /// One reference for the caller, or null.
  virtual ZentorrControlPoint* GetControlPoint();
  virtual void SetControlPoint(ZentorrControlPoint* cp);
  /// Replaces the result sink (a new generation); -7 for null or a sink
  /// without IControlAsync, the old sink then kept.
  virtual void SetControlAsync(IZentorr* sink);
  /// Releases the sink and starts a new generation.
  virtual void ClearControlAsync();
  /// One reference for the caller, or null.
  virtual IZentorr* GetControlAsync();
  virtual ZentorrFactory* GetFactory();
  virtual void SubscribeToEventsAsync(unsigned int timeout, IEvent* sink);
  virtual void SubscribeToEventsAsync(unsigned int timeout, IEvent* sink, int a, int b);
  virtual void SubscribeToEventsSync(unsigned int* timeout, std::string& sid, IEvent* sink);
  virtual void SubscribeToEventsSync(unsigned int* timeout, std::string& sid, IEvent* sink, int a, int b);
  virtual void CancelSubscriptionAsync(const char* sid);
  virtual void CancelSubscriptionSync(const char* sid);
  /// Rebuilds the failure of an asynchronous action and hands it to the sink.
  virtual void OnActionError(UpnpActionResponse& response);
  virtual void OnActionError(UpnpActionResponse& response, CRkException& error);
  virtual void OnSubscriptionError(UpnpSubscriptionResponse& response);
  /// 1 when the reply may go to the sink: a sink is registered, no error
  /// (an error goes to OnActionError) and no "asyncId" of an earlier
  /// generation.
  virtual int ValidateAsyncResponse(UpnpActionResponse& response);
  void OnActionResponse(UpnpActionResponse& response) override;
  void OnSubscriptionResponse(UpnpSubscriptionResponse& response) override;
  void OnCancellationResponse(UpnpSubscriptionResponse& response) override;

  /// Stamps the user id and sends through the control point, waiting.
  void SendActionRequestSync(UpnpActionRequest& request, int timeout);
  /// Stamps the user id and the generation as "asyncId" and sends through
  /// the control point; the reply comes to OnActionResponse.
  void SendActionRequestAsync(UpnpActionRequest& request, int timeout);
  /// Stamps the user id and "deviceType" (the argument, else the owner's
  /// device type) and multicasts the request three times.
  void SendSystemActionRequest(UpnpActionRequest& request, const char* deviceType);
  /// Forgets the owner; its device agent calls this when it lets go of the
  /// agent, which may live on with its clients.
  void DetachOwner();

 protected:
  /// The agent lock, recursive: derived agents hold it across their reply
  /// dispatch.
  pthread_mutex_t* GetAgentLock() { return &m_agentLock; }
  /// The response agent with one reference for the caller, or null.
  ResponseAgent* HoldResponseAgent();
  /// The same as the completion target agents that send through the
  /// control point themselves hand it: one reference for the caller, or null.
  IZentorr* HoldResponseTarget();
  /// The subscription key: the device's UDN, "/", the service id, and for a
  /// subscription "#" and the event suffix when there is one.
  std::string SubscriptionKey(bool withSuffix);
  /// The sink's IControlAsync, or null; with the agent lock held.
  void* SinkControlAsync();

  DeviceAgent* m_owner;
  ZentorrControlPoint* m_cp;
  IZentorr* m_async;
  ResponseAgent* m_responseAgent;
  IEvent* m_subscriptionSink;
  pthread_mutex_t m_agentLock;
  /// Guards the texts below the type (device UDN to event suffix), which
  /// callers may set while synchronous calls of other threads read them; it
  /// is never held while anything else is taken.
  std::mutex m_textLock;
  std::string m_namespace;
  std::string m_type;
  std::string m_version;
  std::string m_deviceUDN;
  std::string m_serviceID;
  std::string m_controlURL;
  std::string m_eventURL;
  std::string m_sid;
  std::string m_userID;
  std::string m_eventSuffix;
  int m_active;
  std::atomic<int> m_generation;
};

#endif
