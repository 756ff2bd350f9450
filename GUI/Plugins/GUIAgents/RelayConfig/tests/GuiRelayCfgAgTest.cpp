// GuiRelayCfgAgTest.cpp: the relay agent against the bench's scripted relay, relay array and alarm
// relay services: triggers, array settings read and written, the association lists filled and
// saved, and failures reported once.
#include "RelayConfigRoad.h"

#include "AgentBench/ValueText.h"
#include "System/AlarmRelayConfig.h"
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/OnlineDeviceObj.h"
#include "System/RelayConfig.h"
#include "System/ZtCheckListItem.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <string>
#include <vector>

using agenttest::ArgOf;
using agenttest::InnerXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;

namespace {

// A relay's settings as a scripted GetConfiguration answers them.
Row RelayReply(unsigned int period, unsigned int cycles, unsigned int pulses, unsigned int mode, int output) {
  auto* config = new RelayConfig();
  config->SetPeriod(period);
  config->SetDutyCycle(cycles);
  config->SetPulses(pulses);
  config->SetMode(mode);
  config->SetPhysicalOutput(output);
  Row row{{{"relayConfig", InnerXml(config)}}};
  config->Release(-1);
  return row;
}

// The argument `name` of the request printed whole (a value object's children included).
std::string RawOf(const Recorded& record, const std::string& name) {
  for (size_t i = 0; i < record.args.size() && i < record.raw.size(); ++i) {
    if (record.args[i].first == name) return record.raw[i];
  }
  return std::string();
}

// Whether the request's relay configuration holds `element` with the text `value`.
bool Carries(const Recorded& record, const std::string& element, const std::string& value) {
  return RawOf(record, "relayConfig").find("<" + element + ">" + value + "</" + element + ">") !=
         std::string::npos;
}

std::vector<std::string> Actions(const std::vector<Recorded>& records) {
  std::vector<std::string> actions;
  for (const Recorded& r : records) actions.push_back(r.type + " " + r.action);
  return actions;
}

using GuiRelayCfgAgTest = RelayConfigRoad;

TEST_F(GuiRelayCfgAgTest, TriggersSendModeFourWithTheOperatorsId) {
  EXPECT_TRUE(agent->TriggerRelay(device.get()));
  EXPECT_TRUE(agent->TriggerRelayArray(device.get(), 2));
  const std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(Actions(records),
            (std::vector<std::string>{"RelayControl TriggerRelay", "RelayArrayConfiguration TriggerRelay"}));
  EXPECT_EQ(ArgOf(records[0], "mode"), "4");
  EXPECT_EQ(ArgOf(records[1], "relayID"), "2");
  EXPECT_EQ(ArgOf(records[1], "mode"), "4");
  for (const Recorded& r : records) EXPECT_EQ(r.userID, "op-7") << r.action;
}

TEST_F(GuiRelayCfgAgTest, SingleRelaysReportTheirOutputAndArraysAddOneAndAppend) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetConfiguration", RelayReply(100, 50, 3, 2, 0));
  RK_UINT32 period = 0, cycles = 0, pulses = 0, mode = 0;
  RK_INT32 output = -5;
  ASSERT_TRUE(agent->GetConfiguration(device.get(), period, cycles, pulses, mode, output));
  EXPECT_EQ(period, 100U);
  EXPECT_EQ(cycles, 50U);
  EXPECT_EQ(pulses, 3U);
  EXPECT_EQ(mode, 2U);
  EXPECT_EQ(output, 0) << "a single relay's output as the device numbers it";

  board.Script("GetArraySize", Row{{{"size", "2"}}});
  QList<unsigned int> periods{7}, cycleList{7}, pulseList{7}, modes{7};
  QList<int> outputs{7};
  ASSERT_TRUE(agent->GetArrayConfiguration(device.get(), periods, cycleList, pulseList, modes, outputs));
  EXPECT_EQ(periods, (QList<unsigned int>{7, 100, 100}));
  EXPECT_EQ(cycleList, (QList<unsigned int>{7, 50, 50}));
  EXPECT_EQ(pulseList, (QList<unsigned int>{7, 3, 3}));
  EXPECT_EQ(modes, (QList<unsigned int>{7, 2, 2}));
  EXPECT_EQ(outputs, (QList<int>{7, 1, 1})) << "appended, the array's outputs counted from 1";
  std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(ArgOf(records[2], "relayID"), "0");
  EXPECT_EQ(ArgOf(records[3], "relayID"), "1");

  // One relay of the array restored: the reset and the reading name it.
  ASSERT_TRUE(agent->RestoreArrayDefaults(device.get(), 3, period, cycles, pulses, mode, output));
  EXPECT_EQ(output, 1);
  records = TakeRecords();
  ASSERT_EQ(Actions(records), (std::vector<std::string>{"RelayArrayConfiguration ResetConfiguration",
                                                        "RelayArrayConfiguration GetConfiguration"}));
  EXPECT_EQ(ArgOf(records[0], "relayID"), "3");
  EXPECT_EQ(ArgOf(records[1], "relayID"), "3");

  // The whole array restored: relay -1, then every relay read.
  ASSERT_TRUE(agent->RestoreArrayDefaults(device.get(), periods, cycleList, pulseList, modes, outputs));
  records = TakeRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0].action, "ResetConfiguration");
  EXPECT_EQ(ArgOf(records[0], "relayID"), "-1");
  EXPECT_EQ(outputs.size(), 5);
  EXPECT_FALSE(agent->RestoreArrayDefaults(nullptr, periods, cycleList, pulseList, modes, outputs));
  EXPECT_TRUE(TakeRecords().empty());

  // An empty array: false, the lists as they were.
  board.Script("GetArraySize", Row{{{"size", "0"}}});
  EXPECT_FALSE(agent->GetArrayConfiguration(device.get(), periods, cycleList, pulseList, modes, outputs));
  EXPECT_EQ(outputs.size(), 5);
  EXPECT_EQ(Actions(TakeRecords()), std::vector<std::string>{"RelayArrayConfiguration GetArraySize"});
}

TEST_F(GuiRelayCfgAgTest, ArrayWritesGoRelayByRelayAndListsOfUnequalLengthsSendNothing) {
  ASSERT_TRUE(agent->SendArrayConfiguration(device.get(), QList<unsigned int>{10, 20},
                                            QList<unsigned int>{1, 2}, QList<unsigned int>{3, 4},
                                            QList<unsigned int>{5, 6}));
  std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(records.size(), 2U);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].action, "SetConfiguration");
    EXPECT_EQ(ArgOf(records[i], "relayID"), std::to_string(i));
    EXPECT_TRUE(Carries(records[i], "period", std::to_string(10 * (i + 1))));
    EXPECT_TRUE(Carries(records[i], "dutyCycle", std::to_string(i + 1)));
    EXPECT_TRUE(Carries(records[i], "pulses", std::to_string(i + 3)));
    EXPECT_TRUE(Carries(records[i], "mode", std::to_string(i + 5)));
    EXPECT_TRUE(Carries(records[i], "physicalOutput", "-1")) << "never written: the value's default";
  }
  // Each list one entry short in turn, and one entry long.
  const QList<unsigned int> two{1, 2};
  const QList<unsigned int> one{1};
  const QList<unsigned int> three{1, 2, 3};
  const struct {
    QList<unsigned int> period, cycles, pulses, mode;
  } kUnequal[] = {{two, one, two, two}, {two, two, one, two},   {two, two, two, one},
                  {one, two, two, two}, {two, three, two, two}, {two, two, two, three}};
  for (const auto& c : kUnequal) {
    EXPECT_FALSE(agent->SendArrayConfiguration(device.get(), c.period, c.cycles, c.pulses, c.mode));
  }
  EXPECT_TRUE(TakeRecords().empty());

  ASSERT_TRUE(agent->SendArrayConfiguration(device.get(), 3, 11, 12, 13, 14));
  records = TakeRecords();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(ArgOf(records[0], "relayID"), "3");
  EXPECT_TRUE(Carries(records[0], "period", "11"));
  EXPECT_TRUE(Carries(records[0], "mode", "14"));
  ASSERT_TRUE(agent->SendConfiguration(device.get(), 21, 22, 23, 24));
  records = TakeRecords();
  ASSERT_EQ(Actions(records), std::vector<std::string>{"RelayControl SetConfiguration"});
  EXPECT_TRUE(Carries(records[0], "pulses", "23"));
}

// Alarms at 5, 50 and 150 (the second disabled), relays at 0 and 7.
std::string Associations() {
  auto* config = new AlarmRelayConfig();
  config->SetAlarm(5, "Door", 1);
  config->SetAlarm(50, "Window", 0);
  config->SetAlarm(150, "Gate", 1);
  config->SetRelay(0, "Siren", 1);
  config->SetRelay(7, "Lamp", 0);
  std::string text = InnerXml(config);
  config->Release(-1);
  return text;
}

// The associations a SetConfiguration request carried.
std::string SentAssociations(const Recorded& record) {
  auto* config = new AlarmRelayConfig();
  config->FromStr("alarmRelayConfig", RawOf(record, "alarmRelayConfig").c_str());
  std::string text = InnerXml(config);
  config->Release(-1);
  return text;
}

TEST_F(GuiRelayCfgAgTest, TheListsHoldEveryAssociationAndSavingThemUnchangedKeepsThemAll) {
  ScriptBoard::Instance().Script("GetConfiguration", Row{{{"alarmRelayConfig", Associations()}}});
  for (const bool selectable : {true, false}) {
    SCOPED_TRACE(selectable);
    QTreeWidget alarms;
    QTreeWidget relays;
    alarms.setColumnCount(2);
    relays.setColumnCount(2);
    ASSERT_TRUE(agent->InitAlarmRelayListViews(device.get(), selectable, &alarms, &relays));
    ASSERT_EQ(alarms.topLevelItemCount(), 3) << "an input above 100 is listed too";
    ASSERT_EQ(relays.topLevelItemCount(), 2) << "a relay numbered beyond the count is listed too";
    const struct {
      QTreeWidget* list;
      int row;
      const char* name;
      const char* number;
      int state;
    } kRows[] = {{&alarms, 0, "Door", "5", 2},
                 {&alarms, 1, "Window", "50", 0},
                 {&alarms, 2, "Gate", "150", 2},
                 {&relays, 0, "Siren", "0", 2},
                 {&relays, 1, "Lamp", "7", 0}};
    for (const auto& r : kRows) {
      SCOPED_TRACE(r.name);
      QTreeWidgetItem* item = r.list->topLevelItem(r.row);
      ASSERT_NE(dynamic_cast<CZtCheckListItem*>(item), nullptr);
      EXPECT_EQ(item->text(0), QLatin1String(r.name));
      EXPECT_EQ(item->text(1), QLatin1String(r.number));
      EXPECT_EQ(item->data(0, Qt::CheckStateRole).toInt(), r.state);
      EXPECT_EQ(item->flags().testFlag(Qt::ItemIsSelectable), selectable);
      EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsUserCheckable)) << "the row was activated";
      EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsEnabled)) << "the other flags kept";
    }
    TakeRecords();
    ASSERT_TRUE(agent->SaveAlarmRelayListViews(device.get(), &alarms, &relays));
    const std::vector<Recorded> records = TakeRecords();
    ASSERT_EQ(Actions(records), std::vector<std::string>{"AlarmRelayConfiguration SetConfiguration"});
    EXPECT_EQ(records[0].userID, "op-7");
    EXPECT_EQ(SentAssociations(records[0]), Associations())
        << "every association, the disabled ones disabled";
  }
}

TEST_F(GuiRelayCfgAgTest, SavedRowsAreReadByTheirTextAndEmptyListsSendNoAssociation) {
  QTreeWidget alarms;
  QTreeWidget relays;
  alarms.setColumnCount(2);
  relays.setColumnCount(2);
  ASSERT_TRUE(agent->SaveAlarmRelayListViews(device.get(), &alarms, &relays));
  std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(records.size(), 1U);
  auto* empty = new AlarmRelayConfig();
  EXPECT_EQ(SentAssociations(records[0]), InnerXml(empty));
  empty->Release(-1);

  // Column 1 read as decimal: a text that is no number is 0, leading zeros are decimal.
  const struct {
    const char* number;
    unsigned int saved;
  } kNumbers[] = {{"12", 12}, {"012", 12}, {"x3", 0}, {"", 0}, {"0x10", 0}};
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.number);
    QTreeWidget list;
    list.setColumnCount(2);
    auto* item = new QTreeWidgetItem(&list);
    item->setText(0, QStringLiteral("In"));
    item->setText(1, QLatin1String(c.number));
    item->setData(0, Qt::CheckStateRole, Qt::Checked);
    ASSERT_TRUE(agent->SaveAlarmRelayListViews(device.get(), &list, &relays));
    records = TakeRecords();
    ASSERT_EQ(records.size(), 1U);
    auto* expected = new AlarmRelayConfig();
    expected->SetAlarm(c.saved, "In", 1);
    EXPECT_EQ(SentAssociations(records[0]), InnerXml(expected));
    expected->Release(-1);
  }
}

TEST_F(GuiRelayCfgAgTest, FailuresAreReportedOnceAndADeviceWithoutAgentIsAskedNothing) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("TriggerRelay", Row{{}, 501, -33});
  EXPECT_FALSE(agent->TriggerRelay(device.get()));
  EXPECT_FALSE(agent->TriggerRelayArray(device.get(), 1));
  EXPECT_EQ(TakeDebugLines(), (QStringList{QStringLiteral("CGuiRelayCfgAg::TriggerRelay Failed"),
                                           QStringLiteral("CGuiRelayCfgAg::TriggerRelayArray Failed")}));

  // The reset went through, the reading failed: only the reading reports.
  board.Script("GetConfiguration", Row{{}, 501, -33});
  RK_UINT32 period = 0, cycles = 0, pulses = 0, mode = 0;
  RK_INT32 output = 0;
  EXPECT_FALSE(agent->RestoreDefaults(device.get(), period, cycles, pulses, mode, output));
  EXPECT_EQ(TakeDebugLines(), QStringList{QStringLiteral("CGuiRelayCfgAg::GetConfiguration Failed")});
  board.Script("ResetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(agent->RestoreDefaults(device.get(), period, cycles, pulses, mode, output));
  EXPECT_EQ(TakeDebugLines(), QStringList{QStringLiteral("CGuiRelayCfgAg::Restore Defaults Failed")});

  // A failure half-way through an array read keeps what was appended.
  board.Script("GetArraySize", Row{{{"size", "2"}}});
  int reads = 0;
  const Row first = RelayReply(1, 2, 3, 4, 0);
  board.Respond("GetConfiguration", [&reads, first](const Recorded&) {
    return ++reads == 1 ? first : Row{{}, 501, -33};
  });
  QList<unsigned int> periods, cycleList, pulseList, modes;
  QList<int> outputs;
  TakeRecords();
  EXPECT_FALSE(agent->GetArrayConfiguration(device.get(), periods, cycleList, pulseList, modes, outputs));
  EXPECT_EQ(outputs, QList<int>{1});
  EXPECT_EQ(TakeDebugLines(), QStringList{QStringLiteral("CGuiRelayCfgAg::GetArrayConfiguration Failed")});

  board.Clear();
  board.Script("GetConfiguration", Row{{}, 501, -33});
  QTreeWidget alarms;
  EXPECT_FALSE(agent->InitAlarmRelayListViews(device.get(), true, &alarms, &alarms));
  board.Script("SetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(agent->SaveAlarmRelayListViews(device.get(), &alarms, &alarms));
  EXPECT_EQ(TakeDebugLines(), (QStringList{QStringLiteral("AlarmRelayCfg::GetConfigurationSync Failed"),
                                           QStringLiteral("AlarmRelayCfg::SetConfigurationSync Failed")}));

  // An offline device gets no device agent: false, nothing sent, nothing reported.
  board.Clear();
  TakeRecords();
  auto offline = std::make_unique<COnlineDeviceObj>(QStringLiteral("uuid:offline-relay"), QString(),
                                                    ZtStringMap(), ZtStringMap());
  offline->SetURLBase(device->GetURLBase());
  offline->SetState(OFFLINE);
  EXPECT_FALSE(agent->TriggerRelay(offline.get()));
  EXPECT_FALSE(agent->SendConfiguration(offline.get(), 1, 2, 3, 4));
  EXPECT_TRUE(TakeRecords().empty());
  TakeDebugLines();
}

TEST_F(AlarmRelayDeviceRoad, TheDevicesAssociationsComeBackWholeFromTheListsAndTheManagerHoldsThem) {
  auto* held = new AlarmRelayConfig();
  held->SetAlarm(2, "Hall", 1);
  held->SetAlarm(120, "Yard", 0);
  held->SetRelay(9, "Bell", 1);
  Hold(devsim::Simulation::XmlOf(held));
  QTreeWidget alarms;
  QTreeWidget relays;
  alarms.setColumnCount(2);
  relays.setColumnCount(2);
  ASSERT_TRUE(agent->InitAlarmRelayListViews(device.get(), false, &alarms, &relays));
  ASSERT_EQ(alarms.topLevelItemCount(), 2);
  ASSERT_EQ(relays.topLevelItemCount(), 1);
  EXPECT_EQ(alarms.topLevelItem(1)->text(1), QStringLiteral("120"));
  EXPECT_EQ(alarms.topLevelItem(1)->data(0, Qt::CheckStateRole).toInt(), 0);

  // Unchanged lists saved: the manager holds what it held. Then one row changed by the operator.
  Hold(std::string());
  ASSERT_TRUE(agent->SaveAlarmRelayListViews(device.get(), &alarms, &relays));
  EXPECT_EQ(Held(), devsim::Simulation::XmlOf(held));
  relays.topLevelItem(0)->setData(0, Qt::CheckStateRole, Qt::Unchecked);
  ASSERT_TRUE(agent->SaveAlarmRelayListViews(device.get(), &alarms, &relays));
  held->SetRelay(9, "Bell", 0);
  EXPECT_EQ(Held(), devsim::Simulation::XmlOf(held));
  held->Release(-1);
}

}  // namespace
