// StreamControlRoad.cpp: the stream control agent's road on the agents' bench.
#include "StreamControlRoad.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>

namespace {

ZentorrControlPoint* g_controlPoint = nullptr;
QMutex g_linesMutex;
QStringList g_lines;

void KeepDebugLine(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtDebugMsg) return;
  QMutexLocker lock(&g_linesMutex);
  g_lines.append(text);
}

}  // namespace

/// The bench's control point, for the fixture control-point plug-in.
extern "C" __attribute__((visibility("default"))) ZentorrControlPoint* StreamRoadControlPoint() {
  return g_controlPoint;
}

void StreamControlRoad::SetUp() {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(bench.Start()) << bench.error;
  g_controlPoint = bench.ControlPoint();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_STREAM_AGENT_CATALOGUE)));
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES)));
  CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-7"));
  ZtGuiAgentBase::SetPingProgramForTesting("true");
  plugin = CFactory::Instance()->GetPlugin(STR_STREAMCONTROL_AGENT);
  ASSERT_NE(plugin, nullptr);
  agent = AsStreamControlAg(plugin);
  device = std::make_unique<COnlineDeviceObj>(QString::fromStdString(bench.Udn()), QString(), ZtStringMap(),
                                              ZtStringMap());
  device->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  device->SetState(ONLINE);
  qInstallMessageHandler(&KeepDebugLine);
  TakeDebugLines();
}

void StreamControlRoad::TearDown() {
  qInstallMessageHandler(nullptr);
  if (plugin != nullptr) plugin->Release(-1);
  plugin = nullptr;
  device.reset();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  g_controlPoint = nullptr;
}

QStringList StreamControlRoad::TakeDebugLines() {
  QMutexLocker lock(&g_linesMutex);
  QStringList lines = g_lines;
  g_lines.clear();
  return lines;
}

std::vector<agenttest::Recorded> StreamControlRoad::TakeRecords() {
  // The board keeps every record of the case: the fresh ones are those after the last take.
  std::vector<agenttest::Recorded> records = agenttest::ScriptBoard::Instance().Records();
  const size_t from = records.size() < m_seen ? 0 : m_seen;
  std::vector<agenttest::Recorded> fresh(records.begin() + static_cast<std::ptrdiff_t>(from), records.end());
  m_seen = records.size();
  return fresh;
}
