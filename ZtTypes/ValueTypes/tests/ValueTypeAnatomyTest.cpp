// ValueTypeAnatomyTest.cpp: what the configuration value types share: interface queries, identity, counting,
// readers' lookups and the reset to a new object's state.
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/CommSettings.h"
#include "System/DecoderConfig.h"
#include "System/EncoderConfig.h"
#include "System/MDConfig.h"
#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/MDSettings.h"
#include "System/ModuleCatalog.h"
#include "System/ModuleInfo.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/RkTimeZone.h"
#include "System/StringList.h"
#include "System/UIConfig.h"
#include "System/UpnpConfig.h"
#include "System/VarnoConfig.h"

#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "ZtTesting/LibMap.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

template <class T>
class ValueTypeAnatomyTest : public zttest::LibMapFixture {};

using Types =
    ::testing::Types<AxisLimits, AxisParameters, CommSettings, CRkDstTransition, CRkTimeZone, DecoderConfig,
                     EncoderConfig, MDConfig, MDRegion, MDRegionList, MDSettings, ModuleCatalog, ModuleInfo,
                     MonitorChannelConfig, MonitorConfig, StringList, UIConfig, UpnpConfig, VarnoConfig>;
TYPED_TEST_SUITE(ValueTypeAnatomyTest, Types);

}  // namespace

TYPED_TEST(ValueTypeAnatomyTest, QueriesAnswerByInterface) {
  vttest::New<TypeParam> object;
  IZentorr* self = static_cast<IZentorr*>(object.p);
  IXMLSerializable* serializable = static_cast<IXMLSerializable*>(object.p);
  ASSERT_NE(static_cast<void*>(serializable), static_cast<void*>(self));

  EXPECT_EQ(object->QueryInterface(IXMLSerializable::Guid(), nullptr), -9);
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(object->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, serializable);
  EXPECT_EQ(object->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(object->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, self);
  EXPECT_EQ(object->QueryInterface(TypeParam::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, serializable);
  EXPECT_EQ(object->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, self);
  EXPECT_EQ(object->QueryInterface(70, &out), -2);
  EXPECT_EQ(out, nullptr);
  // Queries take no reference.
  EXPECT_EQ(object->AddRef(0), 1);
  EXPECT_TRUE(object->ObjGuid().IsEqual(TypeParam::Guid()));
  EXPECT_EQ(object->GetObjId(), 0);
  EXPECT_EQ(object->AddRef(1), 2);
  EXPECT_EQ(object->Release(-1), 1);
}

// A reader given nothing it knows leaves what a new object holds: either
// it resets first or it only adds what it finds.
TYPED_TEST(ValueTypeAnatomyTest, ReadingNothingKnownGivesANewObject) {
  vttest::New<TypeParam> fresh;
  vttest::New<TypeParam> read;
  EXPECT_EQ(vttest::Read(*read, "<unknown><deeper/></unknown>"), 1);
  EXPECT_EQ(vttest::Outline(*read), vttest::Outline(*fresh));
}

// Readers look a field up in the whole subtree, the given element first:
// an element named like a field is read as that field.
TEST(ValueTypeReaderTest, GivenElementCountsForItsOwnName) {
  const struct {
    const char* xml;
    std::function<std::string(XMLElement&)> read;
    const char* expected;
  } kCases[] = {
      {"<ntpAddress>ntp<isSynced>1</isSynced></ntpAddress>",
       [](XMLElement& root) {
         vttest::New<VarnoConfig> config;
         config->FromXML(root);
         return config->GetNtpAddress() + "/" + std::to_string(config->IsSynced());
       },
       "ntp/1"},
      {"<rows>5</rows>",
       [](XMLElement& root) {
         vttest::New<MDConfig> config;
         config->FromXML(root);
         return std::to_string(config->GetRows(nullptr));
       },
       "5"},
      {"<language>fr</language>",
       [](XMLElement& root) {
         vttest::New<UIConfig> config;
         config->FromXML(root);
         return config->GetLanguage();
       },
       "fr"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    XMLDocument doc;
    doc.CreateFromString(c.xml);
    XMLElement root;
    doc.GetFirstElement(root);
    EXPECT_EQ(c.read(root), c.expected);
  }
}

// Flags are written as the integers they hold and read as set only for 1.
TEST(ValueTypeReaderTest, FlagOfTwoReadsBackAsZero) {
  vttest::New<VarnoConfig> config;
  config->SetSynced(2);
  std::string text;
  ASSERT_EQ(config->ToStr("varnoConfig", text), 1);
  EXPECT_NE(text.find("<isSynced>2</isSynced>"), std::string::npos);
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  vttest::New<VarnoConfig> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(back->IsSynced(), 0);
}

// Writers and readers answer 0 for any failure and leave the text they were
// given; only the zone's own forms let the failure through.
TEST(ValueTypeReaderTest, FailuresAnswerZeroExceptForZones) {
  vttest::New<VarnoConfig> config;
  std::string text = "old";
  EXPECT_EQ(config->ToStr(nullptr, text), 0);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(vttest::New<StringList>()->ToStr(nullptr, text), 0);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(config->ToFile("/nonexistent-dir/varno.xml", "varnoConfig"), 0);
  EXPECT_EQ(config->FromFile(nullptr, "varnoConfig"), 0);

  XMLElement unbound;
  EXPECT_EQ(config->ToXML(unbound), 0);
  EXPECT_EQ(vttest::New<MDRegionList>()->ToXML(unbound), 0);
  vttest::New<MDRegion> region;
  EXPECT_THROW(region->ToXML(unbound), CRkException);
}
