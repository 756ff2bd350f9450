// AlarmStates.cpp: the states of a run of alarm inputs and their XML form.
#include "System/AlarmStates.h"

#include "BitPlanes.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

using STATE_PLANES::Run;

namespace {

// Presents a run of alarm inputs, each with a changed flag, a state and an enabled flag, on top of
// the bit planes of a Run. Setters throw for an index that can't be written, while getters return
// 0. Changing the offset or the length discards the stored flags and states, so both must be set
// before any alarm is. Reading XML checks the offset, the length and the plane sizes, and empties
// the object when one of them doesn't fit.
const char* const kSrc = "Source/AlarmStates";

// __LINE__ expands here, so both callers report the same line; `op` and `arg` tell them apart.
void CheckRun(int offset, int length, const char* arg, const char* op) {
  STATE_PLANES::CheckRun(offset, length, arg, op, __LINE__, kSrc);
}

}  // namespace

// The other methods use m_run without a null test, so it must exist from construction on.
AlarmStates::AlarmStates() : m_run(new Run()) {}

AlarmStates::~AlarmStates() {}

E_RESULT AlarmStates::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void AlarmStates::SetOffset(int offset) {
  CheckRun(offset, m_run->length, "offset", "AlarmStates::SetOffset");
  // Planes are aligned on multiples of 8 of the absolute index, so they can't be kept when the
  // offset moves; zeroed ones replace them if the length isn't 0.
  m_run->MoveTo(*this, offset);
}

int AlarmStates::GetOffset() { return m_run->offset; }

void AlarmStates::SetLength(int length) {
  CheckRun(m_run->offset, length, "length", "AlarmStates::SetLength");
  // With offset 10, length 16 gives 16 / 8 + 1 = 3 bytes per plane, base byte 1 and last index 25.
  // Index 25 is then bit 1 of byte 25 / 8 - 1 = 2.
  m_run->Resize(*this, length);
}

int AlarmStates::GetLength() { return m_run->length; }

void AlarmStates::CheckSettable(int i, int plane, const char* op) {
  // The plane size is 0 until SetLength is called and again after Clear, so setters fail here in
  // those cases.
  if (m_run->planeSize < 1) RkThrow<0x13007541u>(-16, "System/MsgSystemGen", __LINE__, kSrc, "AlarmStates");
  if (!m_run->Writable(static_cast<STATE_PLANES::Plane>(plane), i))
    RkThrowInvalidArg("alarmId", op, __LINE__, kSrc);
}

void AlarmStates::SetChanged(int i, int flag) {
  CheckSettable(i, STATE_PLANES::kChanged, "AlarmStates::SetChanged");
  m_run->Put(STATE_PLANES::kChanged, i, flag);
}

int AlarmStates::GetChanged(int i, int* out) { return m_run->Read(STATE_PLANES::kChanged, i, out); }

void AlarmStates::SetState(int i, ALARM_STATE state) {
  CheckSettable(i, STATE_PLANES::kState1, "AlarmStates::SetState");
  // Both planes are checked before either is written, so a refused call never stores half a state.
  CheckSettable(i, STATE_PLANES::kState2, "AlarmStates::SetState");
  m_run->PutState(i, state);
}

int AlarmStates::GetState(int i, ALARM_STATE* out) { return m_run->ReadState(i, out); }

void AlarmStates::SetEnabled(int i, int flag) {
  CheckSettable(i, STATE_PLANES::kEnabled, "AlarmStates::SetEnabled");
  m_run->Put(STATE_PLANES::kEnabled, i, flag);
}

int AlarmStates::GetEnabled(int i, int* out) { return m_run->Read(STATE_PLANES::kEnabled, i, out); }

void AlarmStates::Clear() {
  m_run->ClearRange();
  ClearArrays();
  // ClearRange leaves the plane size alone, so it is reset here to match the dropped planes.
  m_run->planeSize = 0;
}

int AlarmStates::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL AlarmStates::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL AlarmStates::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

void AlarmStates::ClearArrays() { m_run->ClearArrays(); }

void AlarmStates::InitializeArrays() { m_run->InitializeArrays(kSrc); }

XMLElement& operator<<(XMLElement& element, AlarmStates& states) {
  TYPES_XML::Append(element, "objId", std::to_string(states.GetObjId()));
  TYPES_XML::Append(element, "offset", TYPES_XML::Signed(states.m_run->offset));
  TYPES_XML::Append(element, "length", TYPES_XML::Signed(states.m_run->length));
  STATE_PLANES::AppendPlanes(element, *states.m_run, kSrc);
  return element;
}

XMLElement& operator>>(XMLElement& element, AlarmStates& states) {
  Run& run = *states.m_run;
  const auto reject = [&] {
    states.Clear();
    states.ClearArrays();
  };
  XMLElement found;
  // The offset comes before the length, because the last index and the base byte used below depend
  // on it.
  if (STATE_PLANES::Find(element, "offset", found)) {
    const int offset = TYPES_XML::Int32(found);
    if (offset < 0) {
      reject();
      return element;
    }
    states.SetOffset(offset);
  }
  if (!STATE_PLANES::Find(element, "length", found)) return element;
  const int length = TYPES_XML::Int32(found);
  int last = 0;
  if (length < 0 || length > STATE_PLANES::kMaxLength || !Run::LastIndexOf(run.offset, length, last)) {
    reject();
    return element;
  }
  // Set directly, since SetLength would allocate zeroed planes that the decoded ones replace.
  run.length = length;
  // The planes may be shorter than a run of this length is given, but must
  // reach its last index and be no longer than that run's planes.
  const int most = STATE_PLANES::PlaneSizeFor(length);
  // For offset 8 and length 8 the last index is 15, so least is 15 / 8 - 1 + 1 = 1 and most is 2.
  // Length 0 still asks for one byte.
  const int least = length == 0 ? 1 : last / 8 - run.baseByte + 1;
  // Without "changed" no plane size is known, and every other plane is refused.
  int reference = 0;
  // "changed" has index 0 and is decoded first, so its size is known when the other planes are
  // compared with it.
  for (int p = 0; p < STATE_PLANES::kPlanes; ++p) {
    if (!STATE_PLANES::Find(element, STATE_PLANES::kElements[p], found)) continue;
    int bytes = 0;
    if (!STATE_PLANES::DecodePlane(found.GetElementValue(), most, run.planes[p], bytes) || bytes < least ||
        (p != STATE_PLANES::kChanged && bytes != reference)) {
      reject();
      return element;
    }
    if (p == STATE_PLANES::kChanged) reference = bytes;
  }
  // Set only once all planes present have passed, as each access is bounded by it.
  run.planeSize = reference;
  run.lastIndex = last;
  return element;
}
