// RelayStates.cpp: the states of a run of relay outputs and their XML form.
#include "System/RelayStates.h"

#include "BitPlanes.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

using STATE_PLANES::Run;

namespace {

const char* const kSrc = "Source/RelayStates";

void CheckRun(int offset, int length, const char* arg, const char* op) {
  STATE_PLANES::CheckRun(offset, length, arg, op, __LINE__, kSrc);
}

}  // namespace

RelayStates::RelayStates() : m_run(new Run()) {}

RelayStates::~RelayStates() {}

E_RESULT RelayStates::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void RelayStates::SetOffset(int offset) {
  CheckRun(offset, m_run->length, "offset", "RelayStates::SetOffset");
  m_run->MoveTo(*this, offset);
}

int RelayStates::GetOffset() { return m_run->offset; }

void RelayStates::SetLength(int length) {
  CheckRun(m_run->offset, length, "length", "RelayStates::SetLength");
  m_run->Resize(*this, length);
}

int RelayStates::GetLength() { return m_run->length; }

// Only the index range is checked first; a plane that is absent (or too
// short for the index) is not written either.
void RelayStates::CheckSettable(int i, int plane, const char* op) {
  if (!m_run->Writable(static_cast<STATE_PLANES::Plane>(plane), i))
    RkThrowInvalidArg("relayId", op, __LINE__, kSrc);
}

void RelayStates::SetChanged(int i, int flag) {
  CheckSettable(i, STATE_PLANES::kChanged, "RelayStates::SetChanged");
  m_run->Put(STATE_PLANES::kChanged, i, flag);
}

int RelayStates::GetChanged(int i, int* out) { return m_run->Read(STATE_PLANES::kChanged, i, out); }

void RelayStates::SetState(int i, RELAY_STATE state) {
  CheckSettable(i, STATE_PLANES::kState1, "RelayStates::SetState");
  CheckSettable(i, STATE_PLANES::kState2, "RelayStates::SetState");
  m_run->PutState(i, state);
}

int RelayStates::GetState(int i, RELAY_STATE* out) { return m_run->ReadState(i, out); }

void RelayStates::SetEnabled(int i, int flag) {
  CheckSettable(i, STATE_PLANES::kEnabled, "RelayStates::SetEnabled");
  m_run->Put(STATE_PLANES::kEnabled, i, flag);
}

int RelayStates::GetEnabled(int i, int* out) { return m_run->Read(STATE_PLANES::kEnabled, i, out); }

void RelayStates::Clear() { m_run->ClearRange(); }

void RelayStates::ClearArrays() { m_run->ClearArrays(); }

void RelayStates::InitializeArrays() { m_run->InitializeArrays(kSrc); }

int RelayStates::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL RelayStates::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL RelayStates::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

XMLElement& operator<<(XMLElement& element, RelayStates& states) {
  TYPES_XML::Append(element, "offset", TYPES_XML::Signed(states.m_run->offset));
  TYPES_XML::Append(element, "length", TYPES_XML::Signed(states.m_run->length));
  STATE_PLANES::AppendPlanes(element, *states.m_run, kSrc);
  return element;
}

XMLElement& operator>>(XMLElement& element, RelayStates& states) {
  Run& run = *states.m_run;
  const auto reject = [&] {
    states.Clear();
    states.ClearArrays();
  };
  // A run the planes can't hold is refused like a bad plane, before the
  // setters would allocate for it.
  XMLElement found;
  if (STATE_PLANES::Find(element, "offset", found)) {
    const int offset = TYPES_XML::Int32(found);
    int last = 0;
    if (offset < 0 || !Run::LastIndexOf(offset, run.length, last)) {
      reject();
      return element;
    }
    states.SetOffset(offset);
  }
  if (STATE_PLANES::Find(element, "length", found)) {
    const int length = TYPES_XML::Int32(found);
    int last = 0;
    if (length < 0 || length > STATE_PLANES::kMaxLength || !Run::LastIndexOf(run.offset, length, last)) {
      reject();
      return element;
    }
    states.SetLength(length);
  }
  states.ClearArrays();
  for (int p = 0; p < STATE_PLANES::kPlanes; ++p) {
    if (!STATE_PLANES::Find(element, STATE_PLANES::kElements[p], found)) continue;
    int bytes = 0;
    if (!STATE_PLANES::DecodePlane(found.GetElementValue(), run.planeSize, run.planes[p], bytes) ||
        bytes != run.planeSize) {
      reject();
      return element;
    }
  }
  return element;
}
