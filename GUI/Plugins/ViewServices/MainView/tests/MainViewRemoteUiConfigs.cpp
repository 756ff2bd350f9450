// MainViewRemoteUiConfigs.cpp: the configurations the remote-UI tests hand over in events, made and
// counted apart from the main view's headers, whose overlay record names the same enumerations.
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"

MonitorConfig* NewTestMonitorConfig() { return new MonitorConfig(); }
MonitorChannelConfig* NewTestChannelConfig() { return new MonitorChannelConfig(); }
int AddTestRef(MonitorConfig* config) { return config->AddRef(1); }
int ReleaseTestRef(MonitorConfig* config) { return config->Release(-1); }
int ReleaseTestRef(MonitorChannelConfig* config) { return config->Release(-1); }
