// LogEntryTest.cpp: system-log records: XML child order, package kinds and text forms.
#include "System/LogEntry.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgDeprecated.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

namespace {

// Names of the root's direct child elements in `xml`, in order.
std::vector<std::string> ChildNames(const std::string& xml) {
  zttest::Tree tree(xml.c_str());
  return zttest::ChildNames(tree.root);
}

}  // namespace

TEST(LogEntryTest, ChildOrderPutsIndexBeforeServiceUrn) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  entry->SetUserName("op");
  entry->SetTime("1970-01-01T00:00:00.000");
  entry->SetDeviceUDN("uuid:1");
  entry->SetDeviceURN("urn:dev");
  entry->SetServiceURN("urn:svc");
  entry->SetIndex(3);
  CZtMsgDeprecated msg("F", 5u);
  ASSERT_EQ(entry->SetMessage(msg), 1);
  std::string xml;
  ASSERT_EQ(entry->ToStr("logEntry", xml), 1);
  EXPECT_EQ(ChildNames(xml), (std::vector<std::string>{"userName", "time", "deviceUDN", "deviceURN", "index",
                                                       "serviceURN", "logMessage"}));

  CZtAutoRef<LogEntry> back(new LogEntry(), 0);
  ASSERT_EQ(back->FromStr("logEntry", xml), 1);
  EXPECT_EQ(back->GetUserName(), "op");
  EXPECT_EQ(back->GetServiceURN(), "urn:svc");
  EXPECT_EQ(back->GetIndex(), 3);
  EXPECT_EQ(back->HasMessage(), 1);
  CZtMsgDeprecated read;
  EXPECT_EQ(back->GetMsg(&read), 1);
  EXPECT_EQ(read.GetId(), 5u);
}

TEST(LogEntryTest, ClearedRecordWritesNoChildAndIndexRules) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  std::string xml;
  ASSERT_EQ(entry->ToStr("logEntry", xml), 1);
  EXPECT_TRUE(ChildNames(xml).empty());
  entry->SetIndex(-5);
  EXPECT_EQ(entry->GetIndex(), -1);
  entry->SetIndex(0);
  ASSERT_EQ(entry->ToStr("logEntry", xml), 1);
  EXPECT_EQ(ChildNames(xml), (std::vector<std::string>{"index"}));
  ASSERT_EQ(entry->FromStr("logEntry", "<logEntry><index>-5</index></logEntry>"), 1);
  EXPECT_EQ(entry->GetIndex(), -5);
  entry->SetUserName(nullptr);
  EXPECT_EQ(entry->GetUserName(), "");
}

TEST(LogEntryTest, MessageWinsOverExceptionAndGetMsgIgnoresTheMessagesVerdict) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  ASSERT_EQ(entry->FromStr("logEntry",
                           "<logEntry><logException><eResult>-1</eResult></logException>"
                           "<logMessage><identifier>7</identifier></logMessage></logEntry>"),
            1);
  EXPECT_EQ(entry->HasMessage(), 1);
  EXPECT_EQ(entry->HasException(), 0);
  CZtExceptionDeprecated untouched;
  untouched.SetEResult(-42);
  EXPECT_EQ(entry->GetException(&untouched), 0);
  EXPECT_EQ(untouched.GetEResult(), -42);
  // The stored message has no file id, so its own reading says 0.
  CZtMsgDeprecated msg;
  EXPECT_EQ(entry->GetMsg(&msg), 1);
  EXPECT_EQ(msg.GetId(), 7u);
}

TEST(LogEntryTest, ExceptionPackages) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  CRkException cause("F", -9, 2u);
  CRkException current(cause, "F", -7, 1u);
  current.SetThrowPoint(4, "x.cpp");
  ASSERT_EQ(entry->SetException(current), 1);
  EXPECT_EQ(entry->HasException(), 1);
  CZtExceptionDeprecated older;
  EXPECT_EQ(entry->GetException(&older), 1);
  EXPECT_EQ(older.GetEResult(), -7);
  ASSERT_NE(older.GetNext(), nullptr);
  EXPECT_EQ(older.GetNext()->GetEResult(), -9);
  CRkException back;
  EXPECT_EQ(entry->GetException(&back), 1);
  EXPECT_EQ(back.GetEResult(), -7);
  EXPECT_EQ(back.GetThrowLine(), 4u);

  CZtAutoRef<CRkTextCs> constant(CRkTextCs::NewInst("plain"), 0);
  CRkException plain(-3, constant.Raw());
  CZtAutoRef<LogEntry> fresh(new LogEntry(), 0);
  EXPECT_EQ(fresh->SetException(plain), 0);
  EXPECT_EQ(fresh->HasException(), 0);
  EXPECT_EQ(fresh->GetPackage(), "");
}

TEST(LogEntryTest, SetPackageRefusesUnknownKinds) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  CZtMsgDeprecated msg("F", 1u);
  try {
    entry->SetPackage(msg, 3);
    FAIL() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
    CZtMsgDeprecated flat;
    ASSERT_EQ(flat.Convert(e.GetText()), 1);
    EXPECT_EQ(flat.GetId(), 0x23007530u);
    EXPECT_STREQ(flat.GetParam(0), "type");
    EXPECT_STREQ(flat.GetParam(1), "LogEntry::SetPackage");
  }
}

TEST(LogEntryTest, FromStrEdgeCases) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  entry->SetUserName("before");
  EXPECT_EQ(entry->FromStr("logEntry", "<other><userName>x</userName></other>"), 1);
  EXPECT_EQ(entry->GetUserName(), "");
  entry->SetUserName("kept");
  EXPECT_EQ(entry->FromStr("logEntry", "<logEntry>"), 0);
  EXPECT_EQ(entry->FromStr(nullptr, "<logEntry/>"), 0);
}

TEST(LogEntryTest, QueryInterfaceAndGuid) {
  CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(entry->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(entry.Raw()));
  EXPECT_EQ(entry->QueryInterface(CRkGuid(), nullptr), -9);
  EXPECT_EQ(entry->QueryInterface(LogEntry::Guid(), &out), -2);
  EXPECT_TRUE(entry->ObjGuid().IsEqual(CRkGuid("98242012-1CBE-4904-9BDE-61013F2B835A")));
}
