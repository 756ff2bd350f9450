// SystemLogTypesTest.cpp: the system-log query and the system log's settings with their databases: XML
// forms, defaults, shared databases, the driver name check and a password that never reaches a log.
#include "System/LogQuery.h"
#include "System/SystemLogConfig.h"
#include "System/SystemLogDatabase.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {
const char* const kDefaultPrimary =
    "Primary(Database=systemlog HostName UserName=postgres Password Driver=libLogStoreDriver.so)";
}

TEST(LogQueryTest, WritesOnlyWhatIsSetAndTheRangeOnlyWhole) {
  New<LogQuery> query;
  EXPECT_EQ(Outline(*query), "");
  query->SetTimeRange("2010-01-01T00:00:00", "");
  query->AddUser("operator");
  query->AddUser("operator");
  query->AddServiceType("urn:x:service:Log:1");
  EXPECT_EQ(Outline(*query),
            "users(userName=operator userName=operator) serviceTypes(serviceURN=urn:x:service:Log:1)");
  query->SetLogId("L1");
  query->SetTimeRange("a", "b");
  query->AddDevice("uuid:d");
  query->AddDeviceType("urn:x:device:D:1");
  std::string text;
  ASSERT_EQ(query->ToStr("logQuery", text), 1);
  EXPECT_NE(text.find("<logID>L1</logID>"), std::string::npos);
  New<LogQuery> back;
  ASSERT_EQ(back->FromStr("logQuery", text), 1);
  EXPECT_EQ(Outline(*back), Outline(*query));
  EXPECT_EQ(back->GetUser(1), "operator");
  EXPECT_EQ(back->GetUser(2), "");

  ASSERT_EQ(vttest::Read(*back, "<startTime>a</startTime><logID></logID>"), 1);
  EXPECT_EQ(back->GetStartTime(), "");
  EXPECT_EQ(Outline(*back), "");
  EXPECT_EQ(back->ClearDevices(), 1);
  back->AddDevice("x");
  EXPECT_EQ(Outline(*back), "devices(deviceUDN=x)");
  for (const auto& add : std::vector<void (LogQuery::*)(const char*)>{
           &LogQuery::AddUser, &LogQuery::AddDevice, &LogQuery::AddDeviceType, &LogQuery::AddServiceType}) {
    EXPECT_EQ(zttest::FaultFrom([&] { (back.p->*add)(nullptr); }).code, -6);
  }
  EXPECT_EQ(back->NumberOfDevices(), 1);
  EXPECT_EQ(zttest::FaultFrom([&] { back->SetTimeRange("a", nullptr); }).code, -6);
  EXPECT_EQ(back->GetStartTime() + back->GetEndTime(), "");
}

TEST(SystemLogConfigTest, DefaultsAndTheReadingOfNumbers) {
  New<SystemLogConfig> config;
  EXPECT_EQ(Outline(*config),
            std::string(kDefaultPrimary) +
                " PrunePeriod=30 PruneRecord=1000000 MaxLog=10 MaxQuery=5 MaxQue=1000 LogLevel=1");
  ASSERT_EQ(vttest::Read(*config,
                         "<MaxLog>0</MaxLog><PrunePeriod>0</PrunePeriod><MaxQue>abc</MaxQue>"
                         "<LogLevel>-1</LogLevel><MaxQuery>7</MaxQuery>"),
            1);
  EXPECT_EQ(config->GetMaxLog(), 10u);
  EXPECT_EQ(config->GetPrunePeriod(), 0u);
  EXPECT_EQ(config->GetMaxQue(), 1000u);
  EXPECT_EQ(config->GetLogLevel(), 0u);
  EXPECT_EQ(config->GetMaxQuery(), 7u);
  ASSERT_EQ(vttest::Read(*config, "<PruneRecord>500</PruneRecord>"), 1);
  EXPECT_EQ(Outline(*config),
            std::string(kDefaultPrimary) +
                " PrunePeriod=30 PruneRecord=500 MaxLog=10 MaxQuery=5 MaxQue=1000 LogLevel=1");
  ASSERT_EQ(vttest::Read(*config, "<Primary><HostName>db</HostName></Primary>"), 1);
  EXPECT_EQ(Outline(*config->GetPrimaryDatabase()),
            "Database=systemlog HostName=db UserName=postgres Password Driver=libLogStoreDriver.so");
}

TEST(SystemLogConfigTest, DatabasesAreSharedAndReadBack) {
  New<SystemLogConfig> a;
  New<SystemLogDatabase> secondary;
  secondary->SetDatabase("second");
  a->SetSecondaryDatabase(secondary.p);
  a->SetPrimaryDatabase(a->GetPrimaryDatabase());
  EXPECT_EQ(a->GetPrimaryDatabase()->GetDatabase(), "systemlog");
  std::string text;
  ASSERT_EQ(a->ToStr("syslogConfig", text), 1);
  New<SystemLogConfig> back;
  ASSERT_EQ(back->FromStr("syslogConfig", text), 1);
  ASSERT_NE(back->GetSecondaryDatabase(), nullptr);
  EXPECT_EQ(back->GetSecondaryDatabase()->GetDatabase(), "second");
  EXPECT_EQ(back->GetPrimaryDatabase()->GetDatabase(), "systemlog");

  New<SystemLogConfig> b;
  b->SetMaxLog(3);
  a->Clone(*b);
  EXPECT_EQ(b->GetPrimaryDatabase(), a->GetPrimaryDatabase());
  EXPECT_EQ(b->GetMaxLog(), 10u);
  b->GetPrimaryDatabase()->SetDatabase("changed");
  EXPECT_EQ(a->GetPrimaryDatabase()->GetDatabase(), "changed");
  b->SetSecondaryDatabase(nullptr);
  EXPECT_EQ(Outline(*b).find("Secondary"), std::string::npos);
  b->Clear();
  EXPECT_NE(b->GetPrimaryDatabase(), a->GetPrimaryDatabase());
  EXPECT_EQ(a->GetPrimaryDatabase()->GetDatabase(), "changed");
}

// The driver is a library the log service loads: only a bare library name
// of the installed ones is taken, from peers and setters alike.
TEST(SystemLogDatabaseTest, DriverIsABareLibraryName) {
  const struct {
    const char* name;
    bool ok;
  } kNames[] = {{"libLogStoreDriver.so", true},
                {"libpq-driver_2.so", true},
                {"libx.so", true},
                {"lib.so", false},
                {"/tmp/libx.so", false},
                {"../libx.so", false},
                {"lib..so", false},
                {"libx.so.1", false},
                {"x.so", false},
                {"lib x.so", false},
                {"", false},
                {nullptr, false}};
  for (const auto& c : kNames) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "null");
    EXPECT_EQ(SystemLogDatabase::IsDriverName(c.name), c.ok);
    New<SystemLogDatabase> database;
    database->SetDriver(c.name);
    EXPECT_EQ(database->GetDriver(), c.ok ? c.name : "libLogStoreDriver.so");
  }
  New<SystemLogDatabase> database;
  ASSERT_EQ(vttest::Read(*database, "<Driver>/opt/evil/libx.so</Driver><Database>d</Database>"), 1);
  EXPECT_EQ(database->GetDriver(), "libLogStoreDriver.so");
  EXPECT_EQ(database->GetDatabase(), "d");
}

TEST(SystemLogDatabaseTest, PasswordTravelsInTheFormButNeverInLogs) {
  zttest::LogCapture log;
  New<SystemLogConfig> config;
  config->GetPrimaryDatabase()->SetPassword("s3cret-pw");
  New<SystemLogDatabase> secondary;
  secondary->SetPassword("other-pw");
  config->SetSecondaryDatabase(secondary.p);
  std::string text;
  ASSERT_EQ(config->ToStr("syslogConfig", text), 1);
  EXPECT_NE(text.find("<Password>s3cret-pw</Password>"), std::string::npos);
  New<SystemLogConfig> back;
  ASSERT_EQ(back->FromStr("syslogConfig", text), 1);
  EXPECT_EQ(back->GetPrimaryDatabase()->GetPassword(), "s3cret-pw");

  const std::string logged = config->LogText("syslogConfig") + secondary->LogText("db");
  EXPECT_EQ(logged.find("s3cret"), std::string::npos);
  EXPECT_EQ(logged.find("other-pw"), std::string::npos);
  EXPECT_NE(logged.find("<Password>*****</Password>"), std::string::npos);
  EXPECT_NE(logged.find("<UserName>postgres</UserName>"), std::string::npos);
  New<SystemLogDatabase> empty;
  EXPECT_NE(empty->LogText("db").find("<Password"), std::string::npos);
  EXPECT_EQ(empty->LogText("db").find("*****"), std::string::npos);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.second.find("s3cret"), std::string::npos);
    EXPECT_EQ(line.second.find("other-pw"), std::string::npos);
  }
}

TEST(SystemLogTypesTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using Q = LogQuery;
  vttest::ExpectOwnSlots({SlotOf(&Q::Clear),
                          SlotOf(&Q::SetLogId),
                          SlotOf(&Q::GetLogId),
                          SlotOf(&Q::SetTimeRange),
                          SlotOf(&Q::GetStartTime),
                          SlotOf(&Q::GetEndTime),
                          SlotOf(&Q::AddUser),
                          SlotOf(&Q::GetUser),
                          SlotOf(&Q::NumberOfUsers),
                          SlotOf(&Q::ClearUsers),
                          SlotOf(&Q::AddDevice),
                          SlotOf(&Q::GetDevice),
                          SlotOf(&Q::NumberOfDevices),
                          SlotOf(&Q::ClearDevices),
                          SlotOf(&Q::AddDeviceType),
                          SlotOf(&Q::GetDeviceType),
                          SlotOf(&Q::NumberOfDeviceTypes),
                          SlotOf(&Q::ClearDeviceTypes),
                          SlotOf(&Q::AddServiceType),
                          SlotOf(&Q::GetServiceType),
                          SlotOf(&Q::NumberOfServiceTypes),
                          SlotOf(&Q::ClearServiceTypes),
                          SlotOf(&Q::ToStr),
                          SlotOf(&Q::FromStr),
                          SlotOf(&Q::ToXML),
                          SlotOf(&Q::FromXML)});
  using C = SystemLogConfig;
  vttest::ExpectOwnSlots({SlotOf(&C::Clear),
                          SlotOf(&C::Clone),
                          SlotOf(&C::GetPrimaryDatabase),
                          SlotOf(&C::SetPrimaryDatabase),
                          SlotOf(&C::GetSecondaryDatabase),
                          SlotOf(&C::SetSecondaryDatabase),
                          SlotOf(&C::GetMaxQue),
                          SlotOf(&C::SetMaxQue),
                          SlotOf(&C::GetMaxLog),
                          SlotOf(&C::SetMaxLog),
                          SlotOf(&C::GetMaxQuery),
                          SlotOf(&C::SetMaxQuery),
                          SlotOf(&C::GetPrunePeriod),
                          SlotOf(&C::SetPrunePeriod),
                          SlotOf(&C::GetPruneRecord),
                          SlotOf(&C::SetPruneRecord),
                          SlotOf(&C::GetLogLevel),
                          SlotOf(&C::SetLogLevel),
                          SlotOf(&C::ToStr),
                          SlotOf(&C::FromStr),
                          SlotOf(&C::ToXML),
                          SlotOf(&C::FromXML)});
  using D = SystemLogDatabase;
  vttest::ExpectOwnSlots({SlotOf(&D::Clear), SlotOf(&D::GetDatabase), SlotOf(&D::SetDatabase),
                          SlotOf(&D::GetDriver), SlotOf(&D::SetDriver), SlotOf(&D::GetHostName),
                          SlotOf(&D::SetHostName), SlotOf(&D::GetUserName), SlotOf(&D::SetUserName),
                          SlotOf(&D::GetPassword), SlotOf(&D::SetPassword), SlotOf(&D::ToXML),
                          SlotOf(&D::FromXML)});
}
