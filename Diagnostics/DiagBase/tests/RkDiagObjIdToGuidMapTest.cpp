// RkDiagObjIdToGuidMapTest.cpp: the table of diagnostic object ids, row by row and at its edges.
#include "System/RkDiagObjIdToGuidMap.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The table as published, in text form: the numbers in the source must give
// exactly these (letter case of the texts does not matter).
const struct {
  int id;
  const char* guid;
} kRows[] = {
    {20030, "1c3192e5-7913-41a8-96f2-32dd29790bf4"}, {20040, "AA7D9D6D-FD03-4dc6-A033-CF2E0A8FEC96"},
    {20050, "77FBDAA2-740A-42dc-BF53-E0401038853F"}, {20060, "8DDA89BD-3C2C-4a35-AAD4-1256CB5E1D27"},
    {20070, "A44945E0-FA54-4fb0-A614-2E71886C508F"}, {20080, "DDFA09D6-64F1-4b39-A7E7-DE0C5F7780CC"},
    {20090, "D50A7880-0724-455a-940E-CA0BA84CC1A2"}, {20100, "64A5F385-AB72-4e1f-A44A-1BA002C12360"},
    {20110, "1E8F2A63-33BA-403e-A71D-ADF99771DDE5"}, {20120, "26F051AA-009B-4a5d-AB20-09B064A07A52"},
    {20130, "E08FA1D1-9B30-4e62-BC8B-16CCA0F57CB0"}, {20140, "7448F68A-DE77-4ea9-B000-65B63BF54BD5"},
    {20150, "94B6D2D3-C68E-4b13-974A-08F69F50CB67"}, {20160, "73B2DC45-720F-40db-8ABF-200CD38B46D0"},
    {20170, "E746C2C8-0B97-402e-ABC3-C784890C8D99"}, {20180, "394AF82C-2B05-4df8-B2A6-2CAED9AD4FAE"},
    {20190, "3DF223EE-8041-4c1a-BE77-2D140E5588AA"}, {20200, "B9359885-711A-4d71-B908-4BDF8753DBE8"},
    {20210, "2E9F0D2E-ADF3-453b-AABC-A0223A604040"}, {20220, "31E41907-53BE-4f57-8AE2-A56C12D98D0E"},
};

TEST(RkDiagObjIdToGuidMapTest, EveryRowGivesItsGuid) {
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(RkDiagObjIdToGuidMap(row.id).IsEqual(CRkGuid(row.guid)));
  }
}

TEST(RkDiagObjIdToGuidMapTest, IdsBesideTheRowsGiveTheEmptyGuid) {
  // Just outside both ends, between two rows, and far off in both directions.
  for (int id : {20020, 20029, 20031, 20035, 20139, 20141, 20221, 20230, 0, 1, -20030, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(RkDiagObjIdToGuidMap(id).IsEmpty());
  }
}

}  // namespace
