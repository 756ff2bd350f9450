// DecoderConfigRoad.h: the decoder agent's road: the agents' bench device, reached through the engine's
// factory, the agent "GuiDecoderCfgAg" and a device object of the bench device.
#ifndef ZT_GUIAGENTS_DECODERCONFIGROAD_H
#define ZT_GUIAGENTS_DECODERCONFIGROAD_H

#include "GuiAgentBenchRoad.h"
#include "GuiDecoderCfgAg.h"

/// Each case: the bench road on the test device directory's catalogue and its agent.
class DecoderConfigRoad : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_DECODER_AGENT_CATALOGUE, STR_DECODERCFG_AGENT);
    if (plugin != nullptr) agent = static_cast<CGuiDecoderCfgAg*>(plugin);
  }

  CGuiDecoderCfgAg* agent = nullptr;
};

#endif
