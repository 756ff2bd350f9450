// DmdKeyTest.cpp: the device key record: its key object, copies and XML form.
#include "System/DmdKey.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;

namespace {

std::string Pair(ExportedPublicKey* key) {
  std::string n;
  std::string e;
  if (key == nullptr || key->ToBase64(n, e) != 1) return "none";
  return n + "|" + e;
}

}  // namespace

TEST(CDmdKeyTest, NewRecordWritesNothingAndDoesNotReadBack) {
  New<CDmdKey> key;
  EXPECT_TRUE(vttest::Written(*key).empty());
  EXPECT_EQ(key->GetAcceptedState(), -1);
  EXPECT_EQ(key->GetPublicKey(), nullptr);
  New<CDmdKey> back;
  back->SetDeviceUdn("uuid:old");
  EXPECT_EQ(vttest::Read(*back, ""), 0);
  EXPECT_EQ(back->GetDeviceUdn(), "");
}

TEST(CDmdKeyTest, WritesItsFieldsAndReadsThemBack) {
  New<CDmdKey> key;
  key->SetFlags(4, 0);
  key->SetDeviceUdn("uuid:cam");
  key->SetDeviceName("Cam 1");
  ASSERT_EQ(key->SetPublicKey("AQID", "AQAB="), 1);
  key->SetAcceptedState(0);
  EXPECT_EQ(vttest::Written(*key),
            (std::vector<std::string>{"flags=4", "deviceUdn=uuid:cam", "deviceName=Cam 1",
                                      "publicKey=", "acceptedState=0"}));
  const std::string text = key->ToStr("key");
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  New<CDmdKey> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(back->GetDeviceUdn(), "uuid:cam");
  EXPECT_EQ(back->GetDeviceName(), "Cam 1");
  EXPECT_EQ(back->GetAcceptedState(), 0);
  EXPECT_EQ(back->GetFlags(), 4u);
  EXPECT_EQ(Pair(back->GetPublicKey()), "AQID=|AQAB=");

  key->SetAcceptedState(-1);
  EXPECT_EQ(vttest::Written(*key).back(), "publicKey=");
}

TEST(CDmdKeyTest, ReaderFailures) {
  const struct {
    const char* xml;
    int result;
    const char* udn;
  } kCases[] = {
      {"<deviceUdn>a</deviceUdn><acceptedState>1x</acceptedState>", 0, "a"},
      {"<deviceUdn>a</deviceUdn><publicKey><nbuff>#</nbuff></publicKey><deviceUdn>b</deviceUdn>", 0, "a"},
      {"<deviceUdn>a</deviceUdn><deviceUdn>b</deviceUdn><other/>", 1, "b"},
      {"<flags>x</flags><deviceUdn>a</deviceUdn>", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdKey> key;
    EXPECT_EQ(vttest::Read(*key, c.xml), c.result);
    EXPECT_EQ(key->GetDeviceUdn(), c.udn);
  }
}

TEST(CDmdKeyTest, SetPublicKeyFromXmlText) {
  New<CDmdKey> key;
  EXPECT_EQ(key->SetPublicKey("<k><other>1</other></k>"), 1);
  ASSERT_NE(key->GetPublicKey(), nullptr);
  EXPECT_EQ(*key->GetPublicKey() == *New<ExportedPublicKey>(), 1);
  EXPECT_EQ(key->SetPublicKey("<k><nbuff>AQID</nbuff><ebuff>AQAB</ebuff></k>"), 1);
  EXPECT_EQ(Pair(key->GetPublicKey()), "AQID=|AQAB=");
  EXPECT_EQ(key->SetPublicKey("<k><nbuff>*</nbuff></k>"), 0);
  EXPECT_THROW(key->SetPublicKey("<k>"), CRkException);
}

TEST(CDmdKeyTest, CopiesHoldTheirOwnKey) {
  New<CDmdKey> source;
  source->SetDeviceUdn("uuid:a");
  ASSERT_EQ(source->SetPublicKey("AQID", "AQAB="), 1);
  New<ExportedPublicKey> given;
  ASSERT_EQ(given->FromBase64("BQ==", "Aw=="), 1);

  New<CDmdKey> assigned;
  *assigned = *source;
  ASSERT_NE(assigned->GetPublicKey(), nullptr);
  EXPECT_NE(assigned->GetPublicKey(), source->GetPublicKey());
  EXPECT_EQ(Pair(assigned->GetPublicKey()), "AQID=|AQAB=");
  New<CDmdKey> cloned;
  cloned->Clone(*source);
  EXPECT_NE(cloned->GetPublicKey(), source->GetPublicKey());
  EXPECT_EQ(Pair(cloned->GetPublicKey()), "AQID=|AQAB=");
  EXPECT_EQ(cloned->GetDeviceUdn(), "uuid:a");

  // Changing the source's key leaves the copies alone; SetPublicKey copies too.
  source->SetPublicKey(*given);
  EXPECT_NE(source->GetPublicKey(), given.p);
  EXPECT_EQ(Pair(source->GetPublicKey()), "BQ==|Aw==");
  EXPECT_EQ(Pair(assigned->GetPublicKey()), "AQID=|AQAB=");

  // A clone of an empty key is empty, whatever the target held before.
  New<CDmdKey> emptyKey;
  emptyKey->SetPublicKey(*New<ExportedPublicKey>());
  cloned->Clone(*emptyKey);
  ASSERT_NE(cloned->GetPublicKey(), nullptr);
  EXPECT_EQ(Pair(cloned->GetPublicKey()), "|");

  // A source without a key releases the copy's key.
  New<CDmdKey> empty;
  *assigned = *empty;
  EXPECT_EQ(assigned->GetPublicKey(), nullptr);
  cloned->Clone(*empty);
  EXPECT_EQ(cloned->GetPublicKey(), nullptr);
  EXPECT_EQ(cloned->GetDeviceUdn(), "");
}
