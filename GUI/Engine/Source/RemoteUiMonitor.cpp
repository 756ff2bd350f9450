// RemoteUiMonitor.cpp: the remote-UI event's release of the configurations it holds.
#include "System/RemoteUiMonitor.h"

#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/Zentorr.h"

namespace {

// Through the root interface: the engine does not link the configuration types.
void ReleaseRef(IZentorr* object) {
  if (object != nullptr) object->Release(-1);
}

}  // namespace

CRemoteUiMonitor::~CRemoteUiMonitor() {
  ReleaseRef(m_MonitorConfig);
  ReleaseRef(m_ChannelConfig);
}

void CRemoteUiMonitor::SetMonitorConfig(MonitorConfig* config) {
  if (config == m_MonitorConfig) return;
  ReleaseRef(m_MonitorConfig);
  m_MonitorConfig = config;
}

void CRemoteUiMonitor::SetChannelConfig(MonitorChannelConfig* config) {
  if (config == m_ChannelConfig) return;
  ReleaseRef(m_ChannelConfig);
  m_ChannelConfig = config;
}
