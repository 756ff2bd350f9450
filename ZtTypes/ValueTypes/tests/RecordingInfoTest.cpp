// RecordingInfoTest.cpp: a recording source's active recording types: XML form, direct-children reader and
// copies.
#include "System/RecordingInfo.h"

#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::SlotOf;

TEST(RecordingInfoTest, OperationsKeepTheirDeclaredOrder) {
  using R = RecordingInfo;
  vttest::ExpectOwnSlots({SlotOf(&R::operator=), SlotOf(&R::Clone), SlotOf(&R::SetUri), SlotOf(&R::GetUri),
                          SlotOf(&R::SetTypes), SlotOf(&R::GetTypes), SlotOf(&R::ToXML), SlotOf(&R::FromXML),
                          SlotOf(&R::Clear), SlotOf(&R::ToXmlAux), SlotOf(&R::FromXmlAux)});
  New<RecordingInfo> info;
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(info->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(info.p));
  EXPECT_EQ(info->QueryInterface(RecordingInfo::Guid(), &out), -2);
}

TEST(RecordingInfoTest, WritesTheClassGuidFirst) {
  New<RecordingInfo> info;
  info->SetTypes(5);
  EXPECT_EQ(vttest::Written(*info),
            (std::vector<std::string>{"objGuid=c5b3573d-2131-401d-862e-11f08c7cd43a", "types=5"}));
  info->SetUri("uuid:cam/urn:varno-com:serviceId:VideoInput1");
  info->SetTypes(0xFFFFFFFFu);
  EXPECT_EQ(
      vttest::Written(*info),
      (std::vector<std::string>{"objGuid=c5b3573d-2131-401d-862e-11f08c7cd43a",
                                "uri=uuid:cam/urn:varno-com:serviceId:VideoInput1", "types=4294967295"}));
}

// Direct children only, the last of a name winning; the answer tells
// whether a URI was read, except for an element without children.
TEST(RecordingInfoTest, ReaderNeedsAUriAmongTheDirectChildren) {
  const struct {
    const char* xml;
    int result;
    const char* uri;
    unsigned int types;
  } kCases[] = {
      {"", 1, "", 0},
      {"<types>3</types>", 0, "", 3},
      {"<uri>a</uri><types>4294967295</types><uri>b</uri>", 1, "b", 0xFFFFFFFFu},
      {"<wrap><uri>deep</uri></wrap>", 0, "", 0},
      {"<objGuid>x</objGuid><uri>u</uri><types>-1</types>", 0, "u", 0},
      {"<uri>u</uri><types>7x</types><types>9</types>", 0, "u", 0},
      {"<uri></uri>", 0, "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<RecordingInfo> info;
    info->SetUri("old");
    info->SetTypes(11);
    EXPECT_EQ(vttest::Read(*info, c.xml), c.result);
    EXPECT_EQ(info->GetUri(), c.uri);
    EXPECT_EQ(info->GetTypes(), c.types);
  }
}

// Clone copies into this object, the URI up to its first zero byte; the
// copy constructor and assignment take the whole text.
TEST(RecordingInfoTest, CloneCopiesIntoTheObject) {
  New<RecordingInfo> source;
  source->SetUri(std::string("uuid:a\0hidden", 13));
  source->SetTypes(6);
  New<RecordingInfo> target;
  EXPECT_EQ(&target->Clone(*source), target.p);
  EXPECT_EQ(target->GetUri(), "uuid:a");
  EXPECT_EQ(target->GetTypes(), 6u);
  EXPECT_EQ(&target->Clone(*target), target.p);
  EXPECT_EQ(target->GetUri(), "uuid:a");

  RecordingInfo* copy = new RecordingInfo(*source);
  EXPECT_EQ(copy->GetUri().size(), 13u);
  EXPECT_EQ(copy->AddRef(0), 1);
  *copy = *target;
  EXPECT_EQ(copy->GetUri(), "uuid:a");
  copy->Release(-1);
}
