// KvfReaderFuzzer.cpp: a player's read of any bytes as an export file: the locator, every unit
// after the header, and the entry searches and seeks of both offset tables.
#include "KvfWriter/DataUnits.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

// Runs the same checks over either offset table. The I-frame table names its methods differently,
// so the choice is made at compile time and the branch for the other type is never instantiated.
// The seeks move the file, and the caller has to put its position back.
template <class Table>
void Walk(Table& table, CDynaFile& file) {
  const unsigned int count = table.GetNumOffsets();
  // Entries are numbered from 1. The count comes from the input, so the cap of 64 bounds the work
  // and also keeps i from wrapping when the count is the largest unsigned value.
  for (unsigned int i = 1; i <= count && i <= 64; ++i) {
    unsigned int frame = 0;
    if constexpr (std::is_same<Table, CDataUnitIfof>::value) {
      table.SeekToIFrameIndex(i, frame, 0);
    } else {
      table.SeekToFrameIndex(i, frame, 0);
    }
    CDataUnitBase unit;
    unit.Peek(&file);
  }
  int index = 0, exact = 0;
  // Searches for the lowest, a small, a middling and the largest value, with a start index of -1
  // and, for I-frames, one 5 past the last entry.
  for (unsigned int wanted : {0u, 1u, 45u, 0xFFFFFFFFu}) {
    if constexpr (std::is_same<Table, CDataUnitIfof>::value) {
      table.GetIFrameIndex(wanted, -1, index, exact);
      table.GetIFrameIndex(wanted, static_cast<int>(count) + 5, index, exact);
    } else {
      table.GetFrameIndex(wanted, -1, index, exact);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFFFFFFu) return 0;
  CDynaFile file;
  file.Open(data, static_cast<unsigned int>(size));
  // Input without a usable locator is read from its first byte, so it still reaches the unit
  // readers.
  if (KvfSeekToHeader(&file) < 0) file.Seek(0);
  // Every unit read advances by at least its 8-byte header, so the walk ends.
  for (int units = 0; units < 4096; ++units) {
    CDataUnitBase next;
    // Peek leaves the position at the unit's header, which the typed Read below consumes again.
    if (next.Peek(&file) == 0) break;
    const unsigned int type = next.GetType();
    int ok = 0;
    if (type == KvfUnitType("mnhd")) {
      CDataUnitMnhd unit;
      ok = unit.Read(&file);
    } else if (type == KvfUnitType("vdcl")) {
      CDataUnitVdcl unit;
      ok = unit.Read(&file);
      // The copy is made even after a failed read, so a partly filled unit is copied and destroyed
      // too.
      CDataUnitVdcl copy(unit);
      (void)copy;
    } else if (type == KvfUnitType("adcl")) {
      CDataUnitAdcl unit;
      ok = unit.Read(&file);
    } else if (type == KvfUnitType("vdat")) {
      CDataUnitVdat unit;
      ok = unit.Read(&file);
      unsigned char prefix[4] = {0, 0, 1, 0xB6};
      unsigned char* bytes = nullptr;
      unsigned int length = 0;
      // The prefix asks for a joined buffer instead of the bare payload, again whatever the read
      // returned.
      unit.GetFrameData(&bytes, &length, prefix, sizeof prefix);
    } else if (type == KvfUnitType("adat")) {
      CDataUnitAdat unit;
      ok = unit.Read(&file);
    } else if (type == KvfUnitType("vtok")) {
      CDataUnitVtok unit;
      ok = unit.Read(&file);
    } else if (type == KvfUnitType("atok")) {
      CDataUnitAtok unit;
      ok = unit.Read(&file);
    } else if (type == KvfUnitType("ifof")) {
      CDataUnitIfof unit;
      ok = unit.Read(&file);
      if (ok != 0) {
        // Walk leaves the file wherever its last seek went. Without the restore the loop could go
        // back to units it has already read and no longer advance with each one.
        const long long here = file.Pos();
        Walk(unit, file);
        file.Seek(here);
      }
    } else if (type == KvfUnitType("afof")) {
      CDataUnitAfof unit;
      ok = unit.Read(&file);
      if (ok != 0) {
        const long long here = file.Pos();
        Walk(unit, file);
        file.Seek(here);
      }
    } else if (type == KvfUnitType("siof")) {
      CDataUnitSiof unit;
      unit.Read(&file);
      // The walk stops at this unit whether or not its read succeeded.
      break;
    } else {
      break;
    }
    if (ok == 0) break;
  }
  return 0;
}
