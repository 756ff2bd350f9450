// AnalyticsTest.cpp: the analytics modes, alarms and profile list, and their XML forms.
#include "System/AlgorithmAlarm.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;

class AnalyticsTest : public avtest::AvFixture {};

ALARM::ALARM_SEVERITY Severity(int value) { return static_cast<ALARM::ALARM_SEVERITY>(value); }

}  // namespace

TEST_F(AnalyticsTest, ModesKeepTheFirstUsableOfEachType) {
  auto modes = Make<AlgorithmModes>();
  modes->AddMode("t", "ui", "", "url");  // no user name
  modes->AddMode("", "ui", "n", "url");  // no type
  EXPECT_EQ(modes->GetSize(), 0);
  modes->AddMode("t", "first.ui", "Tripwire", "");
  modes->AddMode("t", "second.ui", "Other", "x");
  modes->AddMode("T", "", "Upper", "");
  EXPECT_EQ(modes->GetSize(), 2);
  EXPECT_EQ(modes->GetUiFile("t"), "first.ui");
  EXPECT_EQ(modes->GetFriendlyName("x"), "");
  std::string a = "keep", b, c, d;
  EXPECT_EQ(modes->GetMode(2, a, b, c, d), 0);
  EXPECT_EQ(a, "keep");
  EXPECT_EQ(modes->GetMode(2u).type, "");
  avtest::Written w(*modes);
  EXPECT_EQ(zttest::ChildNames(w.root), (std::vector<std::string>{"mode", "mode"}));
  auto back = Make<AlgorithmModes>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  ASSERT_EQ(back->FromXML(w.root), 1);  // cleared first: no doubling
  EXPECT_EQ(back->GetSize(), 2);
  EXPECT_EQ(back->GetPresentationURL("t"), "");
  EXPECT_EQ(back->GetFriendlyName("T"), "Upper");
  ASSERT_EQ(avtest::Read(*back,
                         "<r><mode><uiFile>u</uiFile></mode><mode><type>a</type></mode>"
                         "<x><mode><type>b</type><userName>B</userName></mode></x></r>"),
            1);
  EXPECT_EQ(back->GetSize(), 1);
  EXPECT_EQ(back->GetFriendlyName("b"), "B");
}

TEST_F(AnalyticsTest, AlarmForm) {
  auto alarm = Make<AlgorithmAlarm>();
  avtest::Written empty(*alarm);
  EXPECT_EQ(empty.Text(), "<r type=\"\" name=\"\"><alarmState>0</alarmState></r>");
  alarm->SetModeId("trip");
  alarm->SetProfileName("p1");
  CZtAutoRef<CRkText> message(new CRkTextCs("intruder"), 0);
  alarm->AddAlarm("zone1", 1, Severity(3), message.Raw());
  alarm->AddAlarm("zone2", 0, Severity(0), nullptr);
  EXPECT_EQ(message->AddRef(0), 2);
  avtest::Written w(*alarm);
  EXPECT_EQ(zttest::ChildNames(w.root), (std::vector<std::string>{"alarmState", "roiAlarm", "roiAlarm"}));
  EXPECT_EQ(w.Children()[0], "alarmState=1");
  EXPECT_NE(w.Text().find("<roiAlarmState alarmSeverity=\"3\" roi=\"zone1\">1</roiAlarmState>"),
            std::string::npos);
  EXPECT_NE(w.Text().find("<alarmMsg></alarmMsg></roiAlarm>"), std::string::npos);
  auto back = Make<AlgorithmAlarm>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->GetModeId(), "trip");
  ASSERT_EQ(back->GetSize(), 2);
  std::string roi;
  int state = 0;
  ALARM::ALARM_SEVERITY severity{};
  CRkText* got = nullptr;
  ASSERT_EQ(back->GetAlarm(0, roi, state, severity, &got), 1);
  CZtAutoRef<CRkText> held(got, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(severity, 3);
  EXPECT_EQ(back->GetAlarm(1).message.Raw(), nullptr);
  roi = "untouched";
  EXPECT_EQ(back->GetAlarm(2, roi, state, severity, &got), 0);
  EXPECT_EQ(roi, "untouched");
}

// Pretty-printed input reads as compact input does.
TEST_F(AnalyticsTest, AlarmReaderFindsItsElement) {
  auto alarm = Make<AlgorithmAlarm>();
  ASSERT_EQ(avtest::Read(*alarm,
                         "<analyticAlarm>\n  <a type=\"m\" name=\"n\">\n    <roiAlarm>\n"
                         "      <roiAlarmState roi=\"r\">1</roiAlarmState>\n    </roiAlarm>\n"
                         "    <roiAlarm/>\n  </a>\n</analyticAlarm>"),
            1);
  EXPECT_EQ(alarm->GetModeId(), "m");
  ASSERT_EQ(alarm->GetSize(), 2);
  EXPECT_EQ(alarm->GetAlarm(0).state, 1);
  EXPECT_EQ(alarm->GetAlarm(1).roi, "");
  // Neither carries "type": the alarms go, the texts stay.
  ASSERT_EQ(avtest::Read(*alarm, "<r><a name=\"x\"/></r>"), 1);
  EXPECT_EQ(alarm->GetSize(), 0);
  EXPECT_EQ(alarm->GetModeId(), "m");
  // A state of 2 or a negative severity fails the read; what came before stays.
  const char* const kBad[] = {
      "<a type=\"m\"><roiAlarm><roiAlarmState>1</roiAlarmState></roiAlarm>"
      "<roiAlarm><roiAlarmState>2</roiAlarmState></roiAlarm></a>",
      "<a type=\"m\"><roiAlarm><roiAlarmState>1</roiAlarmState></roiAlarm>"
      "<roiAlarm><roiAlarmState alarmSeverity=\"-1\">1</roiAlarmState></roiAlarm></a>",
  };
  for (const char* bad : kBad) {
    EXPECT_EQ(avtest::Read(*alarm, bad), 0) << bad;
    EXPECT_EQ(alarm->GetSize(), 1);
  }
}

TEST_F(AnalyticsTest, AlarmAssignmentReplaces) {
  auto a = Make<AlgorithmAlarm>();
  auto b = Make<AlgorithmAlarm>();
  a->AddAlarm("1", 1, Severity(1), nullptr);
  a->AddAlarm("2", 1, Severity(1), nullptr);
  b->AddAlarm("x", 0, Severity(0), nullptr);
  *b = *a;
  EXPECT_EQ(b->GetSize(), 2);
  *a = *a;
  EXPECT_EQ(a->GetSize(), 2);
  a->Clear();
  EXPECT_EQ(b->GetSize(), 2);
  AlgorithmAlarm copy(*b);
  EXPECT_EQ(copy.GetSize(), 2);
}

TEST_F(AnalyticsTest, ProfileList) {
  auto list = Make<AlgorithmProfileList>();
  int id = 99;
  std::string name = "keep";
  EXPECT_EQ(list->GetActiveProfile(), -1);
  EXPECT_EQ(list->GetFirstProfile(id, name), 0);
  EXPECT_EQ(list->GetNextProfile(id, name), 0);
  EXPECT_EQ(id, 99);
  list->AddProfile(5, "a");
  list->AddProfile(5, "b");
  list->AddProfile(-1, "none");
  EXPECT_EQ(list->SetActiveProfile(7), 0);  // no profile has it
  ASSERT_EQ(list->SetActiveProfile(5), 1);
  avtest::Written w(*list);
  EXPECT_EQ(w.Text(),
            "<r><profile id=\"5\" active=\"true\">a</profile><profile id=\"5\" active=\"true\">b</profile>"
            "<profile id=\"4294967295\" active=\"false\">none</profile></r>");
  ASSERT_EQ(list->GetFirstProfile(id, name), 1);
  list->AddProfile(6, "c");
  EXPECT_EQ(list->GetNextProfile(id, name), 0);  // the walk ended
  ASSERT_EQ(list->RemoveProfile(5), 1);
  EXPECT_EQ(list->GetActiveProfile(), -1);
  ASSERT_EQ(list->GetFirstProfile(id, name), 1);
  EXPECT_EQ(name, "b");
  auto back = Make<AlgorithmProfileList>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  ASSERT_EQ(back->GetFirstProfile(id, name), 1);
  ASSERT_EQ(back->GetNextProfile(id, name), 1);
  ASSERT_EQ(back->GetNextProfile(id, name), 1);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(back->GetNextProfile(id, name), 0);
  EXPECT_EQ(back->GetNextProfile(id, name), 0);
  EXPECT_EQ(back->GetActiveProfile(), 5);
  // The id reads as strtoul does; only exactly "true" activates; the last
  // active wins.
  const struct {
    const char* id;
    int expected;
  } kIds[] = {{" +12abc", 12},    {"x", 0},           {"-1", -1},        {"99999999999", -1},
              {"-4294967295", 1}, {"4294967295", -1}, {"4294967296", -1}};
  for (const auto& c : kIds) {
    const std::string xml = std::string("<r><profile id=\"") + c.id + "\" active=\"True\">p</profile></r>";
    ASSERT_EQ(avtest::Read(*back, xml), 1);
    ASSERT_EQ(back->GetFirstProfile(id, name), 1);
    EXPECT_EQ(id, c.expected) << c.id;
    EXPECT_EQ(back->GetActiveProfile(), -1);
  }
  ASSERT_EQ(
      avtest::Read(*back, "<r><profile id=\"1\" active=\"true\"/><profile id=\"2\" active=\"true\"/></r>"),
      1);
  EXPECT_EQ(back->GetActiveProfile(), 2);
}
