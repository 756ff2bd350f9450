// PresentationAgents.h: the wireless and the gateway presentation address agents side by side, for typed
// tests, with a recording sink of each.
#ifndef ZT_AGENTS_WIRELESSCONFIGURATIONAGENT_TESTS_PRESENTATIONAGENTS_H
#define ZT_AGENTS_WIRELESSCONFIGURATIONAGENT_TESTS_PRESENTATIONAGENTS_H

#include "AgentBench/AgentBench.h"
#include "System/GatewayConfigurationAgent.h"
#include "System/WirelessConfigurationAgent.h"
#include "System/ZentorrLoader.h"

#include <gtest/gtest.h>

#include <string>

/// Lines "OnGetPresentationUrlAsync <url>" besides the recording sink's own.
template <class Async>
class UrlSink : public agenttest::RecordingSink, public Async {
 public:
  void OnGetPresentationUrlAsync(const std::string& url) override {
    Hear("OnGetPresentationUrlAsync " + url);
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = Async::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<Async*>(this); }
};

struct Wireless {
  typedef CWirelessConfigurationAgent Agent;
  typedef IWirelessConfigurationAgent Interface;
  typedef IWirelessConfigurationAsync Async;
  static constexpr const char* kLibrary = "WirelessConfigurationAgent.so";
  static constexpr const char* kEntry = "NewWirelessConfiguration";
  static constexpr const char* kType = "WirelessConfiguration";
  static constexpr const char* kClassText = "CWirelessConfigurationAgent::SetControlAsync()";
  static constexpr const char* kThrowFile = "WirelessConfigurationAgent";
  static constexpr const char* kSinkGuid = "6920C451-01FA-4725-9D86-C8CCE3512C8C";
  static constexpr const char* kBenchType = agenttest::kWirelessType;
  static constexpr const char* kBenchId = agenttest::kWirelessId;
};

struct Gateway {
  typedef GatewayConfigurationAgent Agent;
  typedef IGatewayConfigurationAgent Interface;
  typedef IGatewayConfigurationAsync Async;
  static constexpr const char* kLibrary = "GatewayConfigurationAgent.so";
  static constexpr const char* kEntry = "NewGatewayConfiguration";
  static constexpr const char* kType = "GatewayConfiguration";
  static constexpr const char* kClassText = "CGatewayConfigurationAgent::SetControlAsync()";
  static constexpr const char* kThrowFile = "GatewayConfigurationAgent";
  static constexpr const char* kSinkGuid = "83049d6b-7f5d-4791-8ac1-6164cd3b06c6";
  static constexpr const char* kBenchType = agenttest::kGatewayType;
  static constexpr const char* kBenchId = agenttest::kGatewayId;
};

typedef ::testing::Types<Wireless, Gateway> PresentationKinds;

/// The URN of a kind's service type with `version`.
template <class Kind>
std::string UrnOf(const char* version) {
  return std::string("urn:schemas-varno-com:service:") + Kind::kType + ":" + version;
}

/// A kind's entry, found and called as the loader finds and calls it.
template <class Kind>
int CallEntry(DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  const Entry entry = reinterpret_cast<Entry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc(Kind::kLibrary, Kind::kEntry, 1)));
  return entry(owner, urn, out);
}

/// An owner the guarded entry accepts; the agents never call it.
inline DeviceAgent* StandInOwner() { return reinterpret_cast<DeviceAgent*>(0x10); }

#endif
