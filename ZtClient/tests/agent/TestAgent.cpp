// TestAgent.cpp: the tests' service agent: one action, sent synchronously or with a completion.
#include "TestAgent.h"

#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtMutex.h"

#include <ctime>

TestAgent::TestAgent(DeviceAgent* owner, const char* nameSpace, const char* version)
    : ServiceAgent(owner, nameSpace, "Test", version), m_count(0), m_waiting(0) {
  pthread_cond_init(&m_replied, nullptr);
}

TestAgent::~TestAgent() { pthread_cond_destroy(&m_replied); }

std::string TestAgent::EchoSync(const char* in, const char* action) {
  UpnpActionRequest request;
  request.CreateRequest(GetURN().c_str(), action);
  request.AddRequestArgument("In", in);
  SendActionRequestSync(request, 15);
  std::string out;
  request.GetResponseArgument("Out", out);
  return out;
}

void TestAgent::EchoAsync(const char* in) {
  UpnpActionRequest request;
  request.CreateRequest(GetURN().c_str(), "Echo");
  request.AddRequestArgument("In", in);
  SendActionRequestAsync(request, 15);
}

int TestAgent::TakeEcho(int seconds, std::string& out) {
  CZtMutexAutoLock lock(GetAgentLock());
  timespec deadline = {};
  deadline.tv_sec = std::time(nullptr) + seconds;
  while (m_waiting == 0) {
    if (pthread_cond_timedwait(&m_replied, GetAgentLock(), &deadline) != 0) return 0;
  }
  m_waiting = 0;
  out = m_replies;
  return 1;
}

int TestAgent::EchoCount() {
  CZtMutexAutoLock lock(GetAgentLock());
  return m_count;
}

void TestAgent::OnActionResponse(UpnpActionResponse& response) {
  // As every agent does: the agent lock across the check and the hand-over.
  CZtMutexAutoLock lock(GetAgentLock());
  try {
    if (ValidateAsyncResponse(response) != 1) return;
    std::string out;
    response.GetResponseArgument("Out", out);
    m_replies = out;
    ++m_count;
    m_waiting = 1;
    pthread_cond_broadcast(&m_replied);
  } catch (...) {
  }
}
