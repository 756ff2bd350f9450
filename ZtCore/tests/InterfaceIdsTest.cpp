// InterfaceIdsTest.cpp: the table from integer interface ids to interface GUIDs.
#include "System/InterfaceIds.h"

#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using ZENTORR::QiInterfaceIdToGuid;

TEST(InterfaceIdsTest, MapsKnownIds) {
  EXPECT_EQ(QiInterfaceIdToGuid(10).IsEqual(IZentorr::Guid()), 1);
  EXPECT_EQ(QiInterfaceIdToGuid(220).IsEqual(IXMLSerializable::Guid()), 1);
  EXPECT_EQ(QiInterfaceIdToGuid(600).IsEqual(QiInterfaceIdToGuid(3060)), 1);

  const struct {
    int id;
    const char* guid;
  } kCases[] = {
      {20, "c35c88e1-68db-4760-996a-0301166b3010"},   {280, "585ef90b-2458-4be4-bd93-148be845a091"},
      {640, "c93c96e2-0685-4663-9bbd-ea7d07c98f4d"},  {850, "955acfbc-c85c-4afd-9fd7-e3ef29efbe39"},
      {1440, "79189d6b-de8c-4cf7-bb95-64032c7a7d5e"}, {1460, "059325b7-12a6-49f0-ae05-17e05a1e7444"},
      {3000, "3e997dad-44aa-4ad5-b158-1cc6c7a98a43"}, {3320, "e526b00f-3a2b-4e2b-b180-4b3d4e4c1524"},
      {5050, "674bc6b9-2763-4ea8-beb0-d5af93e334ad"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(QiInterfaceIdToGuid(c.id).ToStr(), c.guid);
  }
}

// Managers and listeners built outside the system are asked for by these ids
// and carry these GUIDs, so the table has to give exactly them.
TEST(InterfaceIdsTest, ManagerAndListenerIdsGiveTheirPublishedGuids) {
  const struct {
    int id;
    const char* guid;
  } kCases[] = {
      {690, "B6B4901D-D159-45ed-A493-306CC5B425D4"},  {910, "AD607CC6-2E4B-4258-8B85-C81E2BF6B0F3"},
      {920, "8E08B003-1CFC-4639-A2F7-9DAD927902A9"},  {930, "5AA3F73E-8D08-43b1-8E21-5908BE642759"},
      {970, "15D131AF-1137-46e5-BE93-4C9151DC74F9"},  {980, "97AF8596-C045-4d85-BE55-A1B0CF040DB1"},
      {1010, "A92003E0-5A79-4ff0-972D-16DD446D5201"}, {1020, "5FC31552-35E1-48c6-A177-79E700C2F602"},
      {1030, "1C016FE0-61BD-4f3c-977A-BE3CF985EBAF"}, {1050, "887C368D-B24F-4585-B5E7-9BEDD45021EB"},
      {1060, "2371C8C1-2352-4629-B1E9-9F65571FC639"}, {1080, "1CBBC0D6-1CDF-494a-A5F0-047621BC6311"},
      {1190, "8776055D-1EFA-4137-9E94-AAF786D0CC12"}, {1200, "43809C77-C881-4330-B9A8-ECFD751740B0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(QiInterfaceIdToGuid(c.id).IsEqual(CRkGuid(c.guid)), 1);
  }
}

TEST(InterfaceIdsTest, IdsOutsideTheTableGiveTheEmptyGuid) {
  for (int id : {0, -10, 11, 15, 1210, 3300, 11040, 2000000000, -2147483647 - 1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(QiInterfaceIdToGuid(id).IsEmpty(), 1);
  }
}

// Every entry, the reserved ones included, has a GUID of its own: only 600
// and 3060 share one.
TEST(InterfaceIdsTest, TableHas145EntriesWithDistinctGuids) {
  std::map<std::string, int> owners;
  int entries = 0;
  for (int id = -20; id <= 12000; ++id) {
    const CRkGuid guid = QiInterfaceIdToGuid(id);
    if (guid.IsEmpty()) continue;
    SCOPED_TRACE(id);
    ++entries;
    EXPECT_GT(id, 0);
    EXPECT_EQ(id % 10, 0);
    auto inserted = owners.emplace(guid.ToStr(), id);
    if (!inserted.second) {
      EXPECT_EQ(inserted.first->second, 600);
      EXPECT_EQ(id, 3060);
    }
  }
  EXPECT_EQ(entries, 145);
  EXPECT_EQ(owners.size(), 144u);

  for (int id :
       {230,  240,  300,  310,  380,  560,  660,  690,  720,  730,  740,  750,   760,   790,   800,
        810,  890,  900,  910,  920,  930,  940,  970,  980,  990,  1000, 1010,  1020,  1030,  1040,
        1050, 1060, 1070, 1080, 1120, 1190, 1200, 2010, 2020, 2030, 2040, 2050,  2060,  2070,  2080,
        2090, 2100, 2110, 2120, 2140, 2150, 3080, 3250, 3270, 3310, 6000, 11000, 11010, 11020, 11030}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(QiInterfaceIdToGuid(id).IsEmpty(), 0);
  }
}
