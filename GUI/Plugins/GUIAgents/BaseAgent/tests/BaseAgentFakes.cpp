// BaseAgentFakes.cpp: the control point the GUI agent base's tests script, and its device agents.
// Each call is reported through the host's GuiFixtureHook ("cp:GetDeviceAgent <udn> <location>",
// "cp:GetServiceAgent <type>", "da:GetDeviceAgent <type>", "da:GetServiceAgent <type>"); the host's
// BaseAgentFakeAnswer(what) tells what it gives: 1 an agent, 0 none, -1 a CRkException.
#include "FixtureControlPoint.h"
#include "System/DeviceAgent.h"
#include "System/RkThrow.h"

#include <QString>

#include <dlfcn.h>
#include <string>

namespace {

using guiagenttest::FixtureHook;

int Answer(const char* what) {
  using AnswerFn = int (*)(const char*);
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, "BaseAgentFakeAnswer"));
  const int answer = fn != nullptr ? fn(what) : 1;
  if (answer < 0) RkThrowUnexpected(__LINE__, "GuiAgentBase/BaseAgentFakes");
  return answer;
}

class FakeDeviceAgent : public DeviceAgent {
 public:
  DeviceAgent* GetDeviceAgent(const char* udnOrType) override {
    FixtureHook(std::string("da:GetDeviceAgent ") + udnOrType);
    return Answer("embedded") != 0 ? new FakeDeviceAgent() : nullptr;
  }
  ServiceAgent* GetServiceAgent(const char* urn) override {
    FixtureHook(std::string("da:GetServiceAgent ") + urn);
    Answer("service");
    return nullptr;
  }
};

class FakeControlPoint : public guiagenttest::FixtureControlPoint<FakeControlPoint> {
 public:
  DeviceAgent* GetDeviceAgent(const char* udn, const char* location) override {
    FixtureHook(std::string("cp:GetDeviceAgent ") + udn + " " + location);
    return Answer("root") != 0 ? new FakeDeviceAgent() : nullptr;
  }
  // An agent of no device: none unless the host asks for the real one ("cpservice" 1).
  ServiceAgent* GetServiceAgent(const char* serviceType) override {
    FixtureHook(std::string("cp:GetServiceAgent ") + serviceType);
    return Answer("cpservice") != 0 ? ZentorrControlPoint::GetServiceAgent(serviceType) : nullptr;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeControlPoint)
