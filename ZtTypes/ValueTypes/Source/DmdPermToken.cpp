// DmdPermToken.cpp: the permission token record, composing and splitting token names.
#include "System/Types/DmdPermToken.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

#include <string>

namespace {

const char kCatalogue[] = "System/MsgDmdTypes";
const char kSrc[] = "Source/DmdPermToken";

// Messages of the token-name grammar.
const RK_UINT32 kMsgEmptyPart = 0x13007530;      // 318797104: position
const RK_UINT32 kMsgPartHolds = 0x23007531;      // 587232561: position, delimiter
const RK_UINT32 kMsgTooManyParts = 0x13007532;   // 318797106: bound
const RK_UINT32 kMsgTooManyPlaces = 0x13007533;  // 318797107: bound
const RK_UINT32 kMsgNullPart = 0x13007534;       // 318797108: position

// Throw points of the grammar's refusals; peers and support tools know them.
const unsigned kLineNullPart = 187;
const unsigned kLineEmptyPart = 196;
const unsigned kLinePartHolds = 205;
const unsigned kLineTooManyParts = 274;
const unsigned kLineTooManyPlaces = 322;

const char kBound[] = "10";

}  // namespace

CDmdPermToken::CDmdPermToken() : m_dbId(0) { Clear(); }

CDmdPermToken::CDmdPermToken(const CDmdPermToken& other) : CDmdBase(), m_dbId(0) {
  Clear();
  operator=(other);
}

CDmdPermToken::~CDmdPermToken() {}

CDmdPermToken& CDmdPermToken::operator=(const CDmdPermToken& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name;
  }
  return *this;
}

CDmdPermToken& CDmdPermToken::Clone(const CDmdPermToken& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name.c_str();
  }
  return *this;
}

void CDmdPermToken::SetDbId(int id) { m_dbId = id; }
int CDmdPermToken::GetDbId() const { return m_dbId; }
void CDmdPermToken::SetName(const std::string& name) { m_name = name; }
const std::string& CDmdPermToken::GetName() const { return m_name; }

void CDmdPermToken::SetNameCheckTokenField(const char* part, unsigned int position) {
  const std::string pos = std::to_string(position);
  if (part == nullptr)
    RkThrow<kMsgNullPart>(ZT_RESULT::kInvalidArgument, kCatalogue, kLineNullPart, kSrc, pos.c_str());
  if (*part == '\0')
    RkThrow<kMsgEmptyPart>(ZT_RESULT::kInvalidArgument, kCatalogue, kLineEmptyPart, kSrc, pos.c_str());
  if (std::string(part).find(PT_DELIM) != std::string::npos)
    RkThrow<kMsgPartHolds>(ZT_RESULT::kInvalidArgument, kCatalogue, kLinePartHolds, kSrc, pos.c_str(),
                           PT_DELIM);
}

void CDmdPermToken::SetName(const char* part1, const char* part2, ...) {
  SetNameCheckTokenField(part1, 1);
  SetNameCheckTokenField(part2, 2);
  std::string text = std::string("urn:") + part1 + PT_DELIM + part2;
  va_list args;
  va_start(args, part2);
  try {
    unsigned int position = 3;
    for (; position <= PT_MAX_TOKEN_NAME_FIELDS + 1; ++position) {
      const char* part = va_arg(args, const char*);
      if (part == nullptr) break;
      SetNameCheckTokenField(part, position);
      text += PT_DELIM;
      text += part;
    }
    if (position > PT_MAX_TOKEN_NAME_FIELDS + 1 && va_arg(args, const char*) != nullptr)
      RkThrow<kMsgTooManyParts>(ZT_RESULT::kFailed, kCatalogue, kLineTooManyParts, kSrc, kBound);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  m_name = text;
}

void CDmdPermToken::GetNameClearBuffs(va_list& cursor, unsigned int& count) {
  for (std::string* place = va_arg(cursor, std::string*); place != nullptr;
       place = va_arg(cursor, std::string*)) {
    ++count;
    if (count > PT_MAX_TOKEN_NAME_FIELDS)
      RkThrow<kMsgTooManyPlaces>(ZT_RESULT::kFailed, kCatalogue, kLineTooManyPlaces, kSrc, kBound);
    if (place != SkipMarker()) place->clear();
  }
}

int CDmdPermToken::GetName(std::string* place1, ...) {
  // Place 1 is required; a null there would end the list before it began.
  if (place1 == nullptr) RkThrowNullArg("place1", "CDmdPermToken::GetName", __LINE__, kSrc);
  // Split a copy: a place may be this token's own name.
  const std::string name = m_name;
  va_list args;
  va_start(args, place1);
  unsigned int count = 0;
  int result = 1;
  try {
    const std::string::size_type colon = name.find(':');
    if (colon == std::string::npos) {
      if (place1 != SkipMarker()) place1->clear();
      GetNameClearBuffs(args, count);
      result = 0;
    } else {
      std::string* place = place1;
      std::string::size_type start = colon + 1;
      for (;;) {
        ++count;
        const std::string::size_type delim = name.find(PT_DELIM, start);
        if (delim == std::string::npos) {
          if (place != SkipMarker()) *place = name.substr(start);
          GetNameClearBuffs(args, count);
          break;
        }
        if (place != SkipMarker()) *place = name.substr(start, delim - start);
        place = va_arg(args, std::string*);
        if (place == nullptr) break;
        start = delim + 1;
      }
    }
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return result;
}

void CDmdPermToken::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdPermToken::ClearThis() {
  m_dbId = 0;
  m_name.clear();
}

RK_BOOL CDmdPermToken::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  TYPES_XML::AppendIdAndName(element, m_dbId, m_name);
  return 1;
}

RK_BOOL CDmdPermToken::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  return TYPES_XML::ReadFields(element, {{"dbId", m_dbId}, {"name", m_name}}) ? 1 : 0;
}
