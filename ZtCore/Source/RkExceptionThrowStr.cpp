// RkExceptionThrowStr.cpp: reading and throwing the throw string, an exception chain in one line of text.
#include "System/RkException.h"

#include "System/RkTextDb.h"

#include <cctype>

namespace {

// A number field of the throw string: unsigned decimal filling the whole
// field, with leading white space and a sign accepted. A minus sign negates
// modulo 2^32 and values beyond 32 bits are refused, as the 32-bit C library
// reads them.
int ParseThrowNumber(const std::string& field, unsigned int& value) {
  size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  if (i == field.size()) return 0;
  unsigned long long magnitude = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    magnitude = magnitude * 10 + static_cast<unsigned>(field[i] - '0');
    if (magnitude > 0xFFFFFFFFull) return 0;
  }
  const unsigned int narrow = static_cast<unsigned int>(magnitude);
  value = negative ? 0u - narrow : narrow;
  return 1;
}

}  // namespace
// ---------------------------------------------------------------------------
// Throw string
//
// A record is fields separated by structure characters: a field runs up to
// the next single "," (",," is a literal comma) and is followed by ";" (more
// fields of the group) or ":" (end of the group). Records:
//   version,:  file,;line,:  {MFT,;number,;catalogue,: | CST,;text,: |
//   DBT,;table,;field,;{key,;value,:}+ ,:}+  ,:

int CRkException::StrThrowGetAux(const char*& cursor, std::string& field) {
  field.clear();
  const char* p = cursor;
  while (*p != '\0') {
    if (*p == ',') {
      if (p[1] == ',') {
        field += ',';
        p += 2;
        continue;
      }
      cursor = p + 1;
      return 1;
    }
    field += *p++;
  }
  return 0;
}

int CRkException::StrThrowGet(const char*& cursor, std::string& field, char& separator) {
  const char* p = cursor;
  if (!StrThrowGetAux(p, field)) return 0;
  if (*p != ';' && *p != ':') return 0;
  separator = *p;
  cursor = p + 1;
  return 1;
}

int CRkException::StrThrowVersion(const char*& cursor) {
  std::string field;
  char separator = 0;
  unsigned int version = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':' || !ParseThrowNumber(field, version) ||
      version != THROW_STR_VERSION)
    return 0;
  return *cursor != '\0' ? 1 : 0;
}

int CRkException::StrThrowGetSrc(const char*& cursor, std::string& file, unsigned int& line) {
  file.clear();
  line = 0;
  std::string field;
  char separator = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ';') return 0;
  file = field;
  unsigned int number = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':' || !ParseThrowNumber(field, number))
    return 0;
  line = number;
  return *cursor != '\0' ? 1 : 0;
}

int CRkException::StrThrowGetText(const char*& cursor, const std::string& kind, CRkText*& text) {
  text = nullptr;
  int result = 0;
  if (kind == RK_STR_THROW_TEXT_MF)
    result = StrThrowGetTextMf(cursor, text);
  else if (kind == RK_STR_THROW_TEXT_CS)
    result = StrThrowGetTextCs(cursor, text);
  else if (kind == RK_STR_THROW_TEXT_DB)
    result = StrThrowGetTextDb(cursor, text);
  // Only the final empty field of a record may end the string.
  if (result && *cursor == '\0') {
    text->Release(-1);
    text = nullptr;
    result = 0;
  }
  return result;
}

int CRkException::StrThrowGetTextMf(const char*& cursor, CRkText*& text) {
  std::string field;
  char separator = 0;
  unsigned int number = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ';' || !ParseThrowNumber(field, number))
    return 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':') return 0;
  text = CRkTextMf::NewInst(field.c_str(), number);
  return text != nullptr ? 1 : 0;
}

int CRkException::StrThrowGetTextCs(const char*& cursor, CRkText*& text) {
  std::string field;
  char separator = 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ':') return 0;
  text = CRkTextCs::NewInst(field);
  return text != nullptr ? 1 : 0;
}

int CRkException::StrThrowGetTextDb(const char*& cursor, CRkText*& text) {
  std::string table;
  std::string field;
  char separator = 0;
  if (!StrThrowGet(cursor, table, separator) || separator != ';' || table.empty()) return 0;
  if (!StrThrowGet(cursor, field, separator) || separator != ';' || field.empty()) return 0;
  CZtAutoRef<CRkTextDb> db(CRkTextDb::Alloc(), 0);
  if (db.IsEmpty() || !db->SetTable(table.c_str()) || !db->SetField(field.c_str())) return 0;
  unsigned int keys = 0;
  std::string key;
  std::string value;
  for (;;) {
    if (!StrThrowGet(cursor, key, separator)) return 0;
    if (key.empty() && separator == ':') break;
    if (separator != ';' || !StrThrowGet(cursor, value, separator) || separator != ':') return 0;
    if (!db->KeyAppend(key.c_str(), value.c_str())) return 0;
    ++keys;
  }
  if (keys == 0) return 0;
  text = db.Raw();
  db.Raw() = nullptr;
  return 1;
}

int CRkException::StrThrowGetException(const char*& cursor, CRkException& exception) {
  exception.Clear();
  if (cursor == nullptr || *cursor == '\0') return 0;
  if (!StrThrowVersion(cursor)) return 0;

  std::string file;
  unsigned int line = 0;
  const int pointRead = StrThrowGetSrc(cursor, file, line);
  exception.SetThrowPoint(line, file.c_str());
  if (!pointRead) return 0;

  CZtAutoRef<CRkTextFm> composite(CRkTextFm::Alloc(), 0);
  if (composite.IsEmpty()) return 0;
  for (;;) {
    std::string kind;
    char separator = 0;
    if (!StrThrowGet(cursor, kind, separator)) return 0;
    if (kind.empty() && separator == ':') break;
    if (separator != ';') return 0;
    CRkText* text = nullptr;
    if (!StrThrowGetText(cursor, kind, text)) return 0;
    const int appended = composite->Append(text);
    text->Release(-1);
    if (!appended) return 0;
  }

  if (composite->GetCount() == 0) return 0;
  CRkText* format = composite->Get(0);
  if (format->SetParamNum(static_cast<int>(composite->GetCount()) - 1) != 1 || composite->AppendDone(-1) != 1)
    return 0;
  exception.SetText(composite.Raw());
  return 1;
}

void CRkException::StrThrow(const char* text, int code) {
  CRkException head;
  if (text == nullptr || *text == '\0') {
    head.SetEResult(code);
    throw head;
  }
  const char* cursor = text;
  if (!StrThrowGetException(cursor, head)) {
    head.SetEResult(code);
    throw head;
  }
  head.SetEResult(code);
  while (*cursor != '\0') {
    CRkException cause;
    if (!StrThrowGetException(cursor, cause)) break;
    cause.SetEResult(code);
    head.Chain(cause, 0);
  }
  throw head;
}
