// BaseAgentFakes.cpp: the control point the GUI agent base's tests script, and its device agents.
// Each call is reported through the host's GuiFixtureHook ("cp:GetDeviceAgent <udn> <location>",
// "cp:GetServiceAgent <type>", "da:GetDeviceAgent <type>", "da:GetServiceAgent <type>"); the host's
// BaseAgentFakeAnswer(what) tells what it gives: 1 an agent, 0 none, -1 a CRkException; for a service
// -2 the device agent's "No matching service", -3 the same message for a version not offered, -4 it
// with a cause, -5 the exception the host's BaseAgentFakeFault() gives in its XML form, as a device's
// fault carries it.
#include "FixtureControlPoint.h"
#include "System/DeviceAgent.h"
#include "System/RkThrow.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"

#include <QString>

#include <dlfcn.h>
#include <string>

namespace {

using guiagenttest::FixtureHook;

int Answer(const char* what) {
  using AnswerFn = int (*)(const char*);
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, "BaseAgentFakeAnswer"));
  const int answer = fn != nullptr ? fn(what) : 1;
  constexpr const char* kUpnp = "System/MsgSystemUpnp";
  constexpr const char* kSrc = "GuiAgentBase/BaseAgentFakes";
  if (answer == -2) RkThrow<0x13007920>(ZT_RESULT::kBadUrn, kUpnp, __LINE__, kSrc, "urn:x");
  if (answer == -3) RkThrow<0x13007920>(ZT_RESULT::kVersionMismatch, kUpnp, __LINE__, kSrc, "urn:x");
  if (answer == -4) {
    try {
      RkThrow<0x1300791F>(ZT_RESULT::kBadUrn, kUpnp, __LINE__, kSrc, "urn:x");
    } catch (const CRkException& e) {
      RkThrowWithCause<0x13007920>(e, ZT_RESULT::kBadUrn, kUpnp, __LINE__, kSrc, "urn:x");
    }
  }
  if (answer == -5) {
    using FaultFn = const char* (*)();
    auto fault = reinterpret_cast<FaultFn>(dlsym(RTLD_DEFAULT, "BaseAgentFakeFault"));
    if (fault != nullptr) {
      XMLDocument document;
      document.CreateFromString(fault());
      XMLElement root;
      CRkException read;
      if (document.GetFirstElement(root) != 0 && read.FromXML(root) != 0) throw read;
    }
  }
  if (answer < 0) RkThrowUnexpected(__LINE__, kSrc);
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
