// AlarmRelayConfigTest.cpp: alarm input and relay output configuration with the attached combined event,
// and the association map of alarms and relays by number.
#include "System/AlarmConfig.h"
#include "System/AlarmRelayConfig.h"
#include "System/RelayConfig.h"

#include "System/ZtAutoRef.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

// The unsigned fields and the enabled flag don't take back everything the writer can emit, so each
// object is checked both as written and after a read.
TEST(AlarmConfigTest, DefaultsAndTheReadingOfFlagsAndUnsignedNumbers) {
  New<AlarmConfig> alarm;
  EXPECT_EQ(Outline(*alarm), "severity=1 polarity=0 enabled=0 supervised=0 dwellTime=0 physicalInput=-1");
  New<RelayConfig> relay;
  EXPECT_EQ(Outline(*relay), "mode=1 period=0 dutyCycle=0 pulses=0 physicalOutput=-1");
  // The text -1 reads as 0 into the unsigned mode, but stays -1 in the signed physicalOutput,
  // where it is also the default.
  ASSERT_EQ(vttest::Read(*relay, "<mode>-1</mode><physicalOutput>-1</physicalOutput><pulses>7</pulses>"), 1);
  EXPECT_EQ(relay->GetMode(), 0u);
  EXPECT_EQ(relay->GetPhysicalOutput(), -1);
  EXPECT_EQ(relay->GetPulses(), 7u);
  alarm->SetEnabled(2);
  // find gives the position of the match, so comparing it with the length of the text before it
  // proves that enabled=2 follows directly after polarity.
  EXPECT_EQ(Outline(*alarm).find("enabled=2"), std::string("severity=1 polarity=0 ").size());
  std::string text;
  ASSERT_EQ(alarm->ToStr("alarmConfig", text), 1);
  ASSERT_EQ(zttest::ReadXml(text, *alarm), 1);
  // The setter keeps 2 and the writer emits it, but the flag's reader turns that 2 into 0. A value
  // other than 0 or 1 is therefore lost in a round trip.
  EXPECT_EQ(alarm->GetEnabled(), 0);
}

TEST(AlarmConfigTest, CombinedEventIsSharedBySetAndCopiedByAssign) {
  New<AlarmConfig> alarm;
  EXPECT_EQ(alarm->GetCombinedEventEntry(), nullptr);
  // Clearing when no entry is held still answers 1.
  EXPECT_EQ(alarm->ClearCombinedEventEntry(), 1);
  CZtAutoRef<CombinedEventEntry> entry(new CombinedEventEntry(), 0);
  entry->SetEventURI("virt/1");
  EXPECT_EQ(alarm->SetCombinedEventEntry(entry.Raw()), 1);
  // Setting the held entry again keeps it alive.
  CombinedEventEntry* held = alarm->GetCombinedEventEntry();
  // The getter's result carries a reference the caller has to give back, here by hand and
  // elsewhere through CZtAutoRef. The pointer can still be used afterwards because both the alarm
  // and entry hold the object.
  held->Release(-1);
  EXPECT_EQ(alarm->SetCombinedEventEntry(held), 1);
  // The name is changed through the test's own pointer and read through the alarm, which shows
  // that the setter stored the object itself and not a copy.
  entry->SetFriendlyName("seen");
  CZtAutoRef<CombinedEventEntry> seen(alarm->GetCombinedEventEntry(), 0);
  EXPECT_EQ(seen->GetFriendlyName(), "seen");

  New<AlarmConfig> copy;
  // A value that differs from the source's 0, so the assignment has to overwrite it for the later
  // check to pass.
  copy->SetDwellTime(9);
  *copy = *alarm;
  // Changed only after the assignment: the copy must go on reading "seen", since its entry is a
  // separate object.
  entry->SetFriendlyName("later");
  CZtAutoRef<CombinedEventEntry> own(copy->GetCombinedEventEntry(), 0);
  EXPECT_NE(own.Raw(), entry.Raw());
  EXPECT_EQ(own->GetFriendlyName(), "seen");
  EXPECT_EQ(copy->GetDwellTime(), 0);

  // Self-assignment must not release the entry it would copy from.
  copy->Assign(*copy);
  *copy = *copy;
  // own still holds a reference to the entry, so its address can't be reused and equal pointers do
  // mean the same object.
  CZtAutoRef<CombinedEventEntry> still(copy->GetCombinedEventEntry(), 0);
  EXPECT_EQ(still.Raw(), own.Raw());
  // Two alarms sharing one entry: assignment copies it before letting go.
  New<AlarmConfig> sharer;
  // The sharer now holds the very entry that alarm holds, so dropping the old entry and copying
  // the new one touch the same object.
  sharer->SetCombinedEventEntry(entry.Raw());
  sharer->Assign(*alarm);
  CZtAutoRef<CombinedEventEntry> fresh(sharer->GetCombinedEventEntry(), 0);
  EXPECT_EQ(fresh->GetEventURI(), "virt/1");

  std::string text;
  ASSERT_EQ(alarm->ToStr("alarmConfig", text), 1);
  EXPECT_NE(text.find("<combinedEventEntry>"), std::string::npos);
  New<AlarmConfig> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  CZtAutoRef<CombinedEventEntry> read(back->GetCombinedEventEntry(), 0);
  ASSERT_FALSE(read.IsEmpty());
  EXPECT_EQ(read->GetEventURI(), "virt/1");
  // A read starts from a cleared object: this document names only the severity, so the entry read
  // before it must be gone.
  ASSERT_EQ(vttest::Read(*back, "<severity>4</severity>"), 1);
  EXPECT_EQ(back->GetCombinedEventEntry(), nullptr);
  EXPECT_EQ(back->GetSeverity(), 4);

  // Null answers -1 but still drops the held entry, so -1 here doesn't mean that nothing changed.
  EXPECT_EQ(alarm->SetCombinedEventEntry(nullptr), -1);
  EXPECT_EQ(alarm->GetCombinedEventEntry(), nullptr);
}

TEST(AlarmRelayConfigTest, MapsByNumberAndTheirXmlForm) {
  New<AlarmRelayConfig> config;
  EXPECT_EQ(Outline(*config), "");
  // Added as 7, 2, 5 but written as 2, 5, 7: the XML follows the numbers and not the order of the
  // calls.
  for (unsigned int n : {7u, 2u, 5u}) config->SetAlarm(n, ("a" + std::to_string(n)).c_str(), 1);
  // The largest unsigned number must come last. Compared as a signed value it would be -1 and come
  // first.
  config->SetAlarm(0xFFFFFFFFu, "top", 2);
  config->SetRelay(3, "first", 1);
  // A second call for the same number replaces both the name and the flag. The empty name is
  // accepted and written as an element without text.
  config->SetRelay(3, "", 0);
  EXPECT_EQ(Outline(*config),
            "alarms(alarm(physicalInput=2 friendlyName=a2 enabled=1) alarm(physicalInput=5 friendlyName=a5 "
            "enabled=1) alarm(physicalInput=7 friendlyName=a7 enabled=1) alarm(physicalInput=4294967295 "
            "friendlyName=top enabled=2)) relays(relay(physicalOutput=3 friendlyName enabled=0))");
  std::string text;
  ASSERT_EQ(config->ToStr("alarmRelayConfig", text), 1);
  New<AlarmRelayConfig> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  // Start values that no stored item has, so that a lookup which writes its outputs can be told
  // from one that doesn't.
  std::string name = "kept";
  int enabled = 9;
  EXPECT_EQ(back->GetAlarm(0xFFFFFFFFu, name, enabled), 1);
  // The name comes back whole, but the flag written as 2 is read as 0, hence "top" followed by
  // "0".
  EXPECT_EQ(name + std::to_string(enabled), "top0");
  EXPECT_EQ(back->GetRelay(3, name, enabled), 1);
  EXPECT_EQ(name, "");
  name = "kept";
  // A number that isn't in the map answers 0 and leaves the caller's name as it was.
  EXPECT_EQ(back->GetAlarm(4, name, enabled), 0);
  EXPECT_EQ(name, "kept");
  vttest::ExpectInvalidArg([&] { back->SetAlarm(1, nullptr, 1); }, "name", "AlarmRelayConfig::SetAlarm",
                           "AlarmRelayConfig");

  // Items found anywhere; incomplete ones skipped; the last of a number wins.
  ASSERT_EQ(vttest::Read(*back,
                         "<alarm><physicalInput>4</physicalInput><friendlyName>x</friendlyName>"
                         "<enabled>1</enabled></alarm><alarms><alarm><physicalInput>4</physicalInput>"
                         "<friendlyName>y</friendlyName><enabled>1</enabled></alarm><alarm>"
                         "<physicalInput>8</physicalInput><friendlyName>z</friendlyName></alarm><alarm>"
                         "<physicalInput>-1</physicalInput><friendlyName>m</friendlyName><enabled/>"
                         "</alarm></alarms>"),
            1);
  // Two are left of the four items: number 4 occurs twice and counts once, 8 has no enabled
  // element and is skipped, and -1 is stored under 0.
  EXPECT_EQ(back->GetNumberOfAlarms(), 2);
  // The document has no relays, and relay 3 from the earlier read is gone: a read replaces both
  // maps.
  EXPECT_EQ(back->GetNumberOfRelays(), 0);
  EXPECT_EQ(back->GetAlarm(4, name, enabled), 1);
  EXPECT_EQ(name, "y");
  // The text -1 reads as the unsigned number 0. The empty enabled element counts as present with
  // the value 0, so this item is complete, unlike number 8.
  EXPECT_EQ(back->GetAlarm(0, name, enabled), 1);
  EXPECT_EQ(name + std::to_string(enabled), "m0");

  // FromStr adds to what is held.
  const std::string one =
      "<c><alarms><alarm><physicalInput>1</physicalInput><friendlyName>n</friendlyName><enabled>1</enabled>"
      "</alarm></alarms></c>";
  ASSERT_EQ(back->FromStr("c", one.c_str()), 1);
  // Numbers 0 and 4 were held and 1 is added, which makes three.
  EXPECT_EQ(back->GetNumberOfAlarms(), 3);
  // The first argument must match the root's name: the same text under another name answers 0.
  EXPECT_EQ(back->FromStr("none", one.c_str()), 0);
  ASSERT_EQ(zttest::ReadXml(one, *back), 1);
  // The same text through ReadXml leaves only its own alarm, where FromStr kept the earlier ones.
  EXPECT_EQ(back->GetNumberOfAlarms(), 1);
}

TEST(AlarmRelayConfigTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using A = AlarmConfig;
  // The list stands in the expected order of the virtual table. A virtual operation inserted
  // between these, or moved, shifts the slots of those after it, so callers built against the old
  // order would reach the wrong one.
  vttest::ExpectOwnSlots({SlotOf(&A::SetSeverity),
                          SlotOf(&A::GetSeverity),
                          SlotOf(&A::SetPolarity),
                          SlotOf(&A::GetPolarity),
                          SlotOf(&A::SetEnabled),
                          SlotOf(&A::GetEnabled),
                          SlotOf(&A::SetSupervised),
                          SlotOf(&A::GetSupervised),
                          SlotOf(&A::SetDwellTime),
                          SlotOf(&A::GetDwellTime),
                          SlotOf(&A::SetPhysicalInput),
                          SlotOf(&A::GetPhysicalInput),
                          SlotOf(&A::SetCombinedEventEntry),
                          SlotOf(&A::GetCombinedEventEntry),
                          SlotOf(&A::ClearCombinedEventEntry),
                          SlotOf(&A::Clear),
                          SlotOf(&A::ToStr),
                          SlotOf(&A::ToXML),
                          SlotOf(&A::FromXML),
                          SlotOf(&A::Assign),
                          SlotOf(&A::operator=)});
  using R = RelayConfig;
  vttest::ExpectOwnSlots({SlotOf(&R::SetMode), SlotOf(&R::GetMode), SlotOf(&R::SetPeriod),
                          SlotOf(&R::GetPeriod), SlotOf(&R::SetDutyCycle), SlotOf(&R::GetDutyCycle),
                          SlotOf(&R::SetPulses), SlotOf(&R::GetPulses), SlotOf(&R::SetPhysicalOutput),
                          SlotOf(&R::GetPhysicalOutput), SlotOf(&R::Clear), SlotOf(&R::ToStr),
                          SlotOf(&R::ToXML), SlotOf(&R::FromXML)});
  using M = AlarmRelayConfig;
  // Of the three classes here only the map lists FromStr, the reader that adds to the object.
  vttest::ExpectOwnSlots({SlotOf(&M::SetAlarm), SlotOf(&M::GetAlarm), SlotOf(&M::GetNumberOfAlarms),
                          SlotOf(&M::SetRelay), SlotOf(&M::GetRelay), SlotOf(&M::GetNumberOfRelays),
                          SlotOf(&M::Clear), SlotOf(&M::ToStr), SlotOf(&M::FromStr), SlotOf(&M::ToXML),
                          SlotOf(&M::FromXML)});
}
