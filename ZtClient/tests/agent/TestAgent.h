// TestAgent.h: the agent of the tests' service type "urn:schemas-varno-com:service:Test", version 1.
#ifndef ZT_ZTCLIENT_TESTS_TESTAGENT_H
#define ZT_ZTCLIENT_TESTS_TESTAGENT_H

#include "System/ServiceAgent.h"

#include <string>

/// A per-service agent as the plug-ins build them, for the action "Echo"
/// ("In" to "Out") of the tests' device. The tests reach it through its
/// virtual operations only, as callers reach every agent.
class TestAgent : public ServiceAgent {
 public:
  TestAgent(DeviceAgent* owner, const char* nameSpace, const char* version);
  ~TestAgent() override;

  /// Sends "Echo" and waits; "Out" of the reply.
  virtual std::string EchoSync(const char* in, const char* action);
  /// Sends "Echo" with a completion; a valid reply is kept for TakeEcho.
  virtual void EchoAsync(const char* in);
  /// Waits up to `seconds` for a kept reply and takes it out; 0 when none came.
  virtual int TakeEcho(int seconds, std::string& out);
  /// Replies handed on so far.
  virtual int EchoCount();

  void OnActionResponse(UpnpActionResponse& response) override;

 private:
  pthread_cond_t m_replied;
  std::string m_replies;
  int m_count;
  int m_waiting;
};

#endif
