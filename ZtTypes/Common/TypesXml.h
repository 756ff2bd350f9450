// TypesXml.h: the XML writing and reading steps that the records of both types libraries share (internal).
#ifndef ZT_TYPES_COMMON_TYPESXML_H
#define ZT_TYPES_COMMON_TYPESXML_H

#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace TYPES_XML {

/// Appends a child `name` with `text` (none when null) to `element`, which
/// need not be in its document's tree yet.
inline void Append(XMLElement& element, const char* name, const char* text) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text);
  element.AppendElement(child);
}

inline void Append(XMLElement& element, const char* name, const std::string& text) {
  Append(element, name, text.c_str());
}

/// Signed decimal text of the 32 bits of `value`.
inline std::string Signed(unsigned int value) { return std::to_string(static_cast<int>(value)); }
inline std::string Signed(int value) { return std::to_string(value); }

/// Writes "dbId" (when not 0) and "name" (when not empty), the head of the
/// records that carry a database id and a name.
inline void AppendIdAndName(XMLElement& element, int dbId, const std::string& name) {
  if (dbId != 0) Append(element, "dbId", Signed(dbId));
  if (!name.empty()) Append(element, "name", name);
}

/// Writes a non-empty list as the element `name`; the element is appended
/// only when every item wrote itself. 0 when an item failed.
template <class List>
RK_BOOL AppendList(XMLElement& element, const char* name, List& list) {
  if (list.Empty() != 0) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, name, nullptr);
  if (list.ToXML(holder) != 1) return 0;
  element.AppendElement(holder);
  return 1;
}

/// Empties an object list but keeps its item tag, which a caller may have
/// chosen.
template <class List>
void DeleteAll(List& list) {
  while (list.Delete(0) != 0) {
  }
}

/// A whole signed decimal ("  -12", "+5") into `out` bit for bit, clamped to
/// the signed 32-bit range; false and `out` untouched when the text has no
/// digits or anything (white space included) follows the number.
inline bool StrToNum(const std::string& text, unsigned int& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // Read as 64 bits and clamp, so that the range is the signed 32-bit one
  // whatever the width of long; a lone sign leaves end == begin.
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || end != begin + text.size()) return false;
  long long clamped = value;
  if (clamped > INT_MAX) clamped = INT_MAX;
  if (clamped < INT_MIN) clamped = INT_MIN;
  out = static_cast<unsigned int>(static_cast<int>(clamped));
  return true;
}

/// The leading signed decimal of `text` (not null) as strtol reads it, for
/// the records that have always been read leniently: white space and a sign
/// may lead, what follows the digits is ignored and a text without digits
/// reads as 0. Clamped to the signed 32-bit range whatever the width of long.
inline int LenientNumber(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

/// The node name of a child, prefix included: readers compare whole names.
inline std::string Name(XMLElement& child) { return child.GetLocalName(); }

/// The first element `name` at any depth below `element` into `out`.
inline bool FindFirst(XMLElement& element, const char* name, XMLElement& out) {
  return element.GetElementByNameIdx(name, 0, out) != 0;
}

/// The unsigned number of an element as the typed getter gives it: 0 for a
/// malformed text, which the records store as read instead of failing.
inline unsigned int Uint32(XMLElement& child) {
  int status = 1;
  return child.GetElementValueUint32(&status);
}

/// Uint32 for signed numbers: 0 for a malformed text.
inline int Int32(XMLElement& child) {
  int status = 1;
  return child.GetElementValueInt32(&status);
}

/// Uint32 for 16 bits: 0 also for a number above 65535.
inline unsigned short Uint16(XMLElement& child) {
  int status = 1;
  return child.GetElementValueUint16(&status);
}

/// A flag as the typed getter reads it: 1 only for a text that is the
/// number 1 ("2", "true" and "" are 0).
inline int Flag(XMLElement& child) {
  int status = 1;
  return child.GetElementValueBool(&status);
}

/// Every element `name` of the subtree of `element` in document order, the
/// element itself first when it bears the name. This is the lookup rule of
/// the value types' readers; the handles' own lookups leave the element out.
inline std::vector<XMLElement> SubtreeElements(XMLElement& element, const char* name) {
  std::vector<XMLElement> found;
  if (Name(element) == name) found.push_back(element);
  XMLObjectList list;
  if (element.GetElementsByName(name, list) != 0) {
    const unsigned count = list.GetLength();
    for (unsigned i = 0; i < count; ++i) {
      XMLElement item;
      if (list.GetItem(i, item) != 0) found.push_back(item);
    }
  }
  return found;
}

/// The first element of SubtreeElements into `out`: the element itself when
/// it bears the name, else the first one below it.
inline bool Lookup(XMLElement& element, const char* name, XMLElement& out) {
  if (Name(element) == name) {
    out = element;
    return true;
  }
  return FindFirst(element, name, out);
}

/// One direct child that a record reads (see ReadFields): a text, a number
/// in StrToNum's form, or a step of the record's own (a list, an enum).
class Field {
 public:
  /// How a signed number is checked once it is stored.
  enum Sign { kAnySign, kRefuseNegative };

  Field(const char* name, std::string& text) : m_name(name), m_text(&text) {}
  Field(const char* name, unsigned int& number) : m_name(name), m_unsigned(&number) {}
  Field(const char* name, int& number, Sign sign = kAnySign)
      : m_name(name), m_signed(&number), m_refuseNegative(sign == kRefuseNegative) {}
  /// `read` answers false to fail the record's read.
  Field(const char* name, std::function<bool(XMLElement&)> read) : m_name(name), m_read(std::move(read)) {}

  const char* Name() const { return m_name; }

  bool Read(XMLElement& child) const {
    if (m_text != nullptr) {
      *m_text = child.GetElementValue();
      return true;
    }
    if (m_read) return m_read(child);
    unsigned int value = 0;
    if (!StrToNum(child.GetElementValue(), value)) return false;
    if (m_unsigned != nullptr) {
      *m_unsigned = value;
      return true;
    }
    *m_signed = static_cast<int>(value);
    return !(m_refuseNegative && *m_signed < 0);
  }

 private:
  const char* m_name;
  std::string* m_text = nullptr;
  unsigned int* m_unsigned = nullptr;
  int* m_signed = nullptr;
  bool m_refuseNegative = false;
  std::function<bool(XMLElement&)> m_read;
};

/// A field of an enum, stored from the signed 32 bits of its number.
template <class E>
Field EnumField(const char* name, E& value) {
  return Field(name, [&value](XMLElement& child) {
    unsigned int number = 0;
    if (!StrToNum(child.GetElementValue(), number)) return false;
    value = static_cast<E>(static_cast<int>(number));
    return true;
  });
}

/// Walks the direct children of `element` once, in document order, and
/// hands each one whose whole name is that of a field to it: of repeated
/// elements the last counts, unknown ones are passed over. False at the
/// first field that fails (a refused number is stored first); what was read
/// before it stays.
inline bool ReadFields(XMLElement& element, std::initializer_list<Field> fields) {
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    const std::string name = Name(child);
    for (const Field& field : fields) {
      if (name != field.Name()) continue;
      if (!field.Read(child)) return false;
      break;
    }
    more = element.GetNextElement(child, child);
  }
  return true;
}

/// `out` becomes the XML text of a new element `root` that `write` (called
/// with the element) fills; `out` keeps its old text when that throws.
template <class Write>
void WriteElementText(const char* root, Write write, std::string& out) {
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, root, nullptr);
  write(element);
  std::string text;
  text << element;
  out.swap(text);
}

/// WriteElementText with `object` writing itself with `<<`.
template <class T>
void ElementText(const char* root, T& object, std::string& out) {
  WriteElementText(
      root, [&object](XMLElement& element) { element << object; }, out);
}

/// ElementText answering 1, or 0 for any failure.
template <class T>
int ToStr(const char* root, T& object, std::string& out) {
  try {
    ElementText(root, object, out);
    return 1;
  } catch (...) {
    return 0;
  }
}

/// A new document whose root `root` `object` writes itself into, written to
/// `path` in safe mode (".wip", ".bak"); 1, or 0 for any failure.
template <class T>
int ToFile(const char* path, const char* root, T& object) {
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, root, nullptr);
    element << object;
    doc.AppendElement(element);
    doc.WriteToFile(path, 1);
    return 1;
  } catch (...) {
    return 0;
  }
}

/// Reads `object` with `>>` from the first element `root` of the file (or of
/// its ".bak"), without resetting it first; 0, the object untouched, when
/// the file cannot be read or holds no such element, and for any failure.
template <class T>
int FromFile(const char* path, const char* root, T& object) {
  try {
    XMLDocument doc;
    doc.CreateFromFile(path);
    XMLElement element;
    if (doc.GetElementByNameIdx(root, 0, element) == 0) return 0;
    element >> object;
    return 1;
  } catch (...) {
    return 0;
  }
}

/// `element << object`, answering 1, or 0 for any failure.
template <class T>
RK_BOOL Write(XMLElement& element, T& object) {
  try {
    element << object;
    return 1;
  } catch (...) {
    return 0;
  }
}

/// `element >> object`, answering 1, or 0 for any failure.
template <class T>
RK_BOOL Read(XMLElement& element, T& object) {
  try {
    element >> object;
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace TYPES_XML

#endif
