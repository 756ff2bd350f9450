// RkDiagRoundTripTest.cpp: every diagnostic of the event, threshold, UPS, analytics and per-entry kinds
// travels as a receiver gets it: written, recreated by "objId" or "objGuid" through the loader, read back
// equal; in the C locale and in one whose decimal separator is a comma.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagAlgorithms.h"
#include "System/RkDiagConfigButton.h"
#include "System/RkDiagDataLoss.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagStorageFull.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagWifiErrors.h"
#include "System/RkDiagWifiLinkMargin.h"
#include "System/RkDiagWifiRssi.h"
#include "System/RkDiagWifiStats.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// The text of the first child `name` of the document's root; "" for none.
std::string ChildText(const std::string& xml, const char* name) {
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root, child;
  doc.GetFirstElement(root);
  return root.GetElementByNameIdx(name, 0, child) ? child.GetElementValue() : std::string();
}

// Fills a `T` with `fill`, sends it as text and has a receiver recreate and
// read it: by object id when the form carries one, else by class GUID.
// `Equal` compares the two as the class compares its objects.
template <class T, class Fill, class Equal>
void ExpectTravels(Fill fill, Equal equal) {
  SCOPED_TRACE(T::Guid().ToStr());
  diagtest::Loaded<T> sent;
  sent->SetContext("device 7");
  sent->SetFriendlyContext("Device seven");
  fill(*sent);
  const std::string xml = sent->ToStr("diagnostic");
  ASSERT_FALSE(xml.empty());
  const std::string id = ChildText(xml, "objId");
  CZtAutoRef<Object> made;
  if (!id.empty()) {
    ASSERT_EQ(ZentorrLoader::LoadClass(std::stoi(id), &made.Raw(), 1), 1);
  } else {
    ASSERT_EQ(ZentorrLoader::LoadClass(CRkGuid(ChildText(xml, "objGuid").c_str()), &made.Raw(), 1), 1);
  }
  ASSERT_TRUE(made->ObjGuid().IsEqual(T::Guid()));
  T& received = *static_cast<T*>(made.Raw());
  ASSERT_EQ(diagtest::Read(received, xml), 1);
  EXPECT_TRUE(equal(received, *sent));
  EXPECT_EQ(received.ToStr("diagnostic"), xml);
}

template <class T>
bool TypedEqual(const T& a, const T& b) {
  return a == b;
}

void ExpectEveryClassTravels() {
  ExpectTravels<CRkDiagConfigButton>([](CRkDiagConfigButton& d) { d.SetState(RK_DIAG::BUTTON_STATE_1); },
                                     TypedEqual<CRkDiagConfigButton>);
  ExpectTravels<CRkDiagDriverFailure>([](CRkDiagDriverFailure& d) { d.SetName("e1000e"); },
                                      [](const CRkDiagDriverFailure& a, const CRkDiagDriverFailure& b) {
                                        return a.CRkDiagnostic::operator==(b) &&
                                               std::string(a.GetName()) == b.GetName();
                                      });
  ExpectTravels<CRkDiagDataLoss>(
      [](CRkDiagDataLoss&) {},
      [](const CRkDiagDataLoss& a, const CRkDiagDataLoss& b) { return a.CRkDiagnostic::operator==(b) != 0; });
  ExpectTravels<CRkDiagStorageFull>([](CRkDiagStorageFull& d) { d.SetInAlarm(1); },
                                    TypedEqual<CRkDiagStorageFull>);
  ExpectTravels<CRkDiagPacketLoss>(
      [](CRkDiagPacketLoss& d) {
        d.SetMax(0.5);
        d.SetCur(12.3456);
      },
      TypedEqual<CRkDiagPacketLoss>);
  ExpectTravels<CRkDiagStorageTime>(
      [](CRkDiagStorageTime& d) {
        d.SetMin(7);
        d.SetCur(4294967295u);
      },
      TypedEqual<CRkDiagStorageTime>);
  ExpectTravels<CRkDiagLinkSpeed>([](CRkDiagLinkSpeed& d) { d.SetCur(100); }, TypedEqual<CRkDiagLinkSpeed>);
  ExpectTravels<CRkDiagUps>(
      [](CRkDiagUps& d) {
        d.SetUpsState(RK_DIAG::UPS_STATE_4);
        d.SetTimeRemaining(-3);
        d.SetCapacityRemaining(40);
      },
      TypedEqual<CRkDiagUps>);
  ExpectTravels<CRkDiagAlgorithms>(
      [](CRkDiagAlgorithms& d) {
        d.SetState(2, RK_DIAG::ALGORITHM_STATE_3);
        d.SetState(2, RK_DIAG::ALGORITHM_STATE_0);
      },
      TypedEqual<CRkDiagAlgorithms>);
  ExpectTravels<CRkDiagWifiRssi>(
      [](CRkDiagWifiRssi& d) {
        d.SetMin(1, -70.25);
        d.SetRssi(1, -60.5);
        d.SetRssi(1, -80.125);
      },
      [](const CRkDiagWifiRssi& a, const CRkDiagWifiRssi& b) {
        return a == b && a.AlarmStateChanged(1) && b.AlarmStateChanged(1);
      });
  ExpectTravels<CRkDiagWifiLinkMargin>([](CRkDiagWifiLinkMargin& d) { d.SetMargin(2, 0.000123); },
                                       TypedEqual<CRkDiagWifiLinkMargin>);
  ExpectTravels<CRkDiagWifiErrors>(
      [](CRkDiagWifiErrors& d) {
        d.IncResends(1, 3);
        d.SetCrcErrors(0, 4294967295u);
      },
      TypedEqual<CRkDiagWifiErrors>);
  ExpectTravels<CRkDiagWifiStats>([](CRkDiagWifiStats& d) { d.SetRxPackets(3, 9); },
                                  TypedEqual<CRkDiagWifiStats>);
  ExpectTravels<CRkDiagNetInfo>(
      [](CRkDiagNetInfo& d) {
        d.SetMacAddr(1, "00:11:22:33:44:55");
        d.SetGwAddr(1, "10.0.0.1");
      },
      TypedEqual<CRkDiagNetInfo>);
}

class RkDiagRoundTripTest : public zttest::LibMapFixture {};

TEST_F(RkDiagRoundTripTest, EveryClassTravelsAndReadsBackEqual) { ExpectEveryClassTravels(); }

TEST_F(RkDiagRoundTripTest, NumbersTravelWithAPointWhateverTheLocale) {
  std::string xml, text;
  {
    diagtest::ThreadLocale german("de_DE.UTF-8");
    if (!german.Active())
      GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh generates it)";
    ExpectEveryClassTravels();
    diagtest::Loaded<CRkDiagPacketLoss> p;
    p->SetMax(0.5);
    p->SetCur(0.75);
    xml = p->ToStr("r");
    text = diagtest::MsgOf(*p);
  }
  EXPECT_NE(xml.find("<max>0.5000</max>"), std::string::npos) << xml;
  EXPECT_EQ(text, "0x2300793A [0.7500] [0.5000]");
}

}  // namespace
