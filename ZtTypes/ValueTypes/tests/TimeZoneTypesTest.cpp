// TimeZoneTypesTest.cpp: the framework runtime's time-zone types as this library hands them out: by object
// id, with their operations in the shared order.
#include "System/RkTimeZone.h"

#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

using vttest::SlotOf;

namespace {

class TimeZoneTypesTest : public zttest::LibMapFixture {};

}  // namespace

TEST(TimeZoneTypesSlotsTest, OperationsKeepTheirDeclaredOrder) {
  using Z = CRkTimeZone;
  vttest::ExpectOwnSlots(
      {SlotOf(&Z::operator=), SlotOf(&Z::SetCode), SlotOf(&Z::GetCode), SlotOf(&Z::SetCoord),
       SlotOf(&Z::GetCoord), SlotOf(&Z::SetName), SlotOf(&Z::GetName), SlotOf(&Z::SetComment),
       SlotOf(&Z::GetComment), SlotOf(&Z::SetGmtOffset), SlotOf(&Z::GetGmtOffset), SlotOf(&Z::SetDstOffset),
       SlotOf(&Z::GetDstOffset), SlotOf(&Z::SetDstChangeTime), SlotOf(&Z::GetDstChangeTime),
       SlotOf(&Z::ToXML), SlotOf(&Z::FromXML), SlotOf(&Z::ToXMLAux), SlotOf(&Z::FromXMLAux)});
  EXPECT_EQ(SlotOf(&Z::Clear), -1);
  using T = CRkDstTransition;
  vttest::ExpectOwnSlots({SlotOf(&T::operator=), SlotOf(&T::SetDstChangeTime), SlotOf(&T::GetDstChangeTime),
                          SlotOf(&T::SetGmtOffset), SlotOf(&T::GetGmtOffset), SlotOf(&T::SetDstOffset),
                          SlotOf(&T::GetDstOffset), SlotOf(&T::ToXML), SlotOf(&T::FromXML),
                          SlotOf(&T::ToXMLAux), SlotOf(&T::FromXMLAux)});
  EXPECT_EQ(SlotOf(&T::Clear), -1);
}

TEST_F(TimeZoneTypesTest, MadeByObjectId) {
  for (int id : {1310, 1320}) {
    SCOPED_TRACE(id);
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> object;
    ASSERT_EQ(ZentorrLoader::LoadClass(id, &object.Raw(), 1), 1);
    EXPECT_TRUE(object->ObjGuid().IsEqual(id == 1310 ? CRkTimeZone::Guid() : CRkDstTransition::Guid()));
    EXPECT_EQ(object->AddRef(0), 1);
  }
}
