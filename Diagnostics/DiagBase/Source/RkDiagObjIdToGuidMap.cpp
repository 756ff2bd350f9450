// RkDiagObjIdToGuidMap.cpp: the twenty diagnostic object ids and their class GUIDs.
#include "System/RkDiagObjIdToGuidMap.h"

namespace {

// Constant data of numbers only, so that the table needs no constructor run
// while the library loads. The ids run from 20030 in steps of ten; a row's
// index is (id - 20030) / 10.
struct Row {
  int id;
  RK_UINT32 d1;
  RK_UINT16 d2;
  RK_UINT16 d3;
  RK_UINT64 d4;
};

const Row kRows[] = {
    {20030, 0x1C3192E5u, 0x7913, 0x41A8, 0x96F232DD29790BF4ull},  // CRkDiagStatesQuery
    {20040, 0xAA7D9D6Du, 0xFD03, 0x4DC6, 0xA033CF2E0A8FEC96ull},  // CRkDiagDataLoss
    {20050, 0x77FBDAA2u, 0x740A, 0x42DC, 0xBF53E0401038853Full},  // CRkDiagFan
    {20060, 0x8DDA89BDu, 0x3C2C, 0x4A35, 0xAAD41256CB5E1D27ull},  // CRkDiagHardDrives
    {20070, 0xA44945E0u, 0xFA54, 0x4FB0, 0xA6142E71886C508Full},  // CRkDiagShutdown
    {20080, 0xDDFA09D6u, 0x64F1, 0x4B39, 0xA7E7DE0C5F7780CCull},  // CRkDiagPacketLoss
    {20090, 0xD50A7880u, 0x0724, 0x455A, 0x940ECA0BA84CC1A2ull},  // CRkDiagPowerOutput
    {20100, 0x64A5F385u, 0xAB72, 0x4E1F, 0xA44A1BA002C12360ull},  // CRkDiagPowerOutput05v
    {20110, 0x1E8F2A63u, 0x33BA, 0x403E, 0xA71DADF99771DDE5ull},  // CRkDiagPowerOutput12v
    {20120, 0x26F051AAu, 0x009B, 0x4A5D, 0xAB2009B064A07A52ull},  // CRkDiagPowerSupply
    {20130, 0xE08FA1D1u, 0x9B30, 0x4E62, 0xBC8B16CCA0F57CB0ull},  // CRkDiagStorageTime
    {20140, 0x7448F68Au, 0xDE77, 0x4EA9, 0xB00065B63BF54BD5ull},  // CRkDiagTemperature
    {20150, 0x94B6D2D3u, 0xC68E, 0x4B13, 0x974A08F69F50CB67ull},  // CRkDiagDriverFailure
    {20160, 0x73B2DC45u, 0x720F, 0x40DB, 0x8ABF200CD38B46D0ull},  // CRkDiagInputStreams
    {20170, 0xE746C2C8u, 0x0B97, 0x402E, 0xABC3C784890C8D99ull},  // CRkDiagUps
    {20180, 0x394AF82Cu, 0x2B05, 0x4DF8, 0xB2A62CAED9AD4FAEull},  // CRkDiagConfigButton
    {20190, 0x3DF223EEu, 0x8041, 0x4C1A, 0xBE772D140E5588AAull},  // CRkDiagStorageFull
    {20200, 0xB9359885u, 0x711A, 0x4D71, 0xB9084BDF8753DBE8ull},  // CRkDiagLinkSpeed
    {20210, 0x2E9F0D2Eu, 0xADF3, 0x453B, 0xAABCA0223A604040ull},  // CRkDiagSebs
    {20220, 0x31E41907u, 0x53BE, 0x4F57, 0x8AE2A56C12D98D0Eull},  // CRkDiagFans
};

const int kFirstId = 20030;
const int kStep = 10;
const int kRowCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));

}  // namespace

CRkGuid RkDiagObjIdToGuidMap(int id) {
  // Compared before subtracting, so that no id can overflow the arithmetic.
  if (id < kFirstId || id > kFirstId + (kRowCount - 1) * kStep || (id - kFirstId) % kStep != 0)
    return CRkGuid();
  const Row& row = kRows[(id - kFirstId) / kStep];
  return CRkGuid(row.d1, row.d2, row.d3, row.d4);
}
