// ScheduleTypesXml.h: the writing, reading and guarding steps that the schedule, script and tour types share.
#ifndef ZT_VALUETYPES_SCHEDULETYPESXML_H
#define ZT_VALUETYPES_SCHEDULETYPESXML_H

#include "System/ListPaging.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/SerializableList.h"
#include "System/StringList.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

#include <cctype>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

namespace SCHED_XML {

/// Runs `body`; a CRkException passes unchanged, any other exception becomes
/// `code` (-6 or -21) with message 0x03007532 thrown at `line` of `src`. The
/// types differ in which code a look-alike operation gives, so the code is
/// the caller's.
template <class F>
decltype(auto) GuardAs(E_RESULT code, const char* src, unsigned line, F&& body) {
  try {
    return body();
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    if (code == ZT_RESULT::kStdException) RkThrowStdException(line, src);
    RkThrowUnexpected(line, src);
  }
}

/// Throws `code` (-6 or -21) with message 0x03007532: the failure the text
/// operations report, also for a null text.
[[noreturn]] inline void Fail(E_RESULT code, const char* src, unsigned line) {
  if (code == ZT_RESULT::kStdException) RkThrowStdException(line, src);
  RkThrowUnexpected(line, src);
}

/// Stores `text` in `field`; a null text, or a copy that fails, throws
/// `code` and leaves the field as it was.
inline void SetText(std::string& field, const char* text, E_RESULT code, const char* src, unsigned line) {
  if (text == nullptr) Fail(code, src, line);
  GuardAs(code, src, line, [&] { field = text; });
}

/// Appends `text` to `list`; null or a failure throws `code`, the list unchanged.
inline void AddText(StringList& list, const char* text, E_RESULT code, const char* src, unsigned line) {
  if (text == nullptr) Fail(code, src, line);
  GuardAs(code, src, line, [&] { list.push_back(text); });
}

/// A child `name` holding `text` (an empty element for an empty text), with
/// select="true" when `marked`.
inline void AppendMarked(XMLElement& element, const char* name, const std::string& text, bool marked) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text.c_str());
  if (marked) {
    XMLAttribute select;
    select.Create(child, "select", "true");
    child.AddAttribute(select);
  }
  element.AppendElement(child);
}

/// Puts select="true" on `element` itself.
inline void Mark(XMLElement& element) {
  XMLAttribute select;
  select.Create(element, "select", "true");
  element.AddAttribute(select);
}

/// Whether `element` carries the attribute `name`, whatever its value.
inline bool HasAttribute(XMLElement& element, const char* name) {
  XMLAttribute attribute;
  return element.GetAttributeByName(name, attribute) != 0;
}

/// The query readers take a mark by its presence: the writer's "select" and
/// the "selected" that older peers put on the query's own element.
inline bool HasQueryMark(XMLElement& element) {
  return HasAttribute(element, "select") || HasAttribute(element, "selected");
}

/// The unsigned number of attribute `name`, 0 when it is malformed; `present`
/// tells whether the attribute is there.
inline unsigned int UnsignedAttribute(XMLElement& element, const char* name, bool& present) {
  XMLAttribute attribute;
  present = element.GetAttributeByName(name, attribute) != 0;
  if (!present) return 0;
  int status = 1;
  return CRkStrToNum::Uint32(attribute.GetAttributeValue(), &status);
}

/// A child `name` holding the list's texts, one element per text named by
/// its item tag; nothing for an empty list. `marked` adds select="true".
inline void AppendStrings(XMLElement& element, const char* name, StringList& list, bool marked = false) {
  if (list.empty()) return;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, name, nullptr);
  holder << list;
  if (marked) Mark(holder);
  element.AppendElement(holder);
}

/// Replaces the texts of `target` with those of `source` and takes its item
/// tag.
inline void CopyStrings(StringList& target, StringList& source) {
  target.clear();
  target.SetItemTag(source.GetItemTag().c_str());
  for (const std::string& text : source) target.push_back(text);
}

/// A child `name` holding one element per item of `list`, named by its item
/// tag, with select="true" when `marked`. An item whose own writer fails
/// fails the whole list (-6 thrown at `line` of `src`) before the child is
/// appended: a peer must never take a shortened list for the whole one.
template <class T>
void AppendItems(XMLElement& element, const char* name, SerializableList<T>& list, const char* src,
                 unsigned line, bool marked = false) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, name, nullptr);
  const std::string tag = list.GetItemTag();
  for (int i = 0; i < list.Size(); ++i) {
    T* item = list[i];
    RK_BOOL written = 0;
    try {
      XMLElement child;
      child.Create(doc, tag.c_str(), nullptr);
      written = item->ToXML(child);
      if (written == 1) holder.AppendElement(child);
    } catch (...) {
      item->Release(-1);
      throw;
    }
    item->Release(-1);
    if (written != 1) RkThrowUnexpected(line, src);
  }
  if (marked) Mark(holder);
  element.AppendElement(holder);
}

/// A child `name` holding `object`'s XML form, with select="true" when
/// `marked`. A nested object that fails to write fails the write (-6
/// thrown at `line` of `src`), as a list entry does.
inline void AppendObject(XMLElement& element, const char* name, IXMLSerializable& object, const char* src,
                         unsigned line, bool marked = false) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, name, nullptr);
  if (object.ToXML(holder) != 1) RkThrowUnexpected(line, src);
  if (marked) Mark(holder);
  element.AppendElement(holder);
}

/// The first direct child `name` of `element`, else the first element of
/// that name anywhere below it. The paging fields and names of a container
/// come first from its own children, so that a nested list's fields of the
/// same names stand in only for missing ones.
inline bool FindOwn(XMLElement& element, const char* name, XMLElement& out) {
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0; more = element.GetNextElement(child, child)) {
    if (child.GetLocalName() == name) {
      out = child;
      return true;
    }
  }
  return TYPES_XML::FindFirst(element, name, out);
}

/// The leading number of `text` as a 32-bit strtoul reads it: white space and
/// a sign may lead, reading stops at the first character that is not a
/// digit, no digits give 0, a minus sign negates modulo 2^32 and a magnitude
/// beyond 32 bits gives 4294967295. (The lenient signed reader of TypesXml.h
/// clamps to the signed range and would change large entry numbers.)
inline unsigned int LenientUnsigned(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > 0xFFFFFFFFull) {
      saturated = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (saturated) return 0xFFFFFFFFu;
  const unsigned int magnitude = static_cast<unsigned int>(value);
  return negative ? 0u - magnitude : magnitude;
}

/// Reads `object` from the first element `root` of the XML `text` with
/// `read`; without one, `missing` runs instead (the clearing with which the
/// type's reader begins, or nothing). A text that does not parse throws.
template <class Read, class Missing>
void ReadText(const std::string& text, const char* root, Read read, Missing missing) {
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement element;
  if (doc.GetElementByNameIdx(root, 0, element) != 0)
    read(element);
  else
    missing();
}

/// The `FromStr` of the value types: 1 when `object` was read from the first
/// element `root` of `text`; 0 without one, for a text that does not parse
/// or a reader that threw.
template <class T>
int ReadFirst(const std::string& text, const char* root, T& object) {
  try {
    int found = 0;
    ReadText(
        text, root,
        [&](XMLElement& element) {
          found = 1;
          element >> object;
        },
        [] {});
    return found;
  } catch (...) {
    return 0;
  }
}

/// The `ToString` of the combined-event types: the object's text form, or
/// an empty text for any failure.
template <class T>
std::string TextOrEmpty(T& object) {
  try {
    std::string text;
    text << object;
    return text;
  } catch (...) {
    return std::string();
  }
}

/// Writes into the document's root element whatever its name, or into a new
/// root `root` when the document has none: the document form of the queries.
template <class Write>
void WriteDocument(XMLDocument& doc, const char* root, Write write) {
  XMLElement element;
  if (doc.GetFirstElement(element) != 0) {
    write(element);
    return;
  }
  element.Create(doc, root, nullptr);
  write(element);
  doc.AppendElement(element);
}

/// The selection flag of `name`, false when it was never set.
inline bool Selected(const std::map<std::string, bool>& map, const std::string& name) {
  const auto at = map.find(name);
  return at != map.end() && at->second;
}

/// `first` + `count` in 64 bits: the next entry of a page, which is 0 when it
/// is not below the total (so a sum past 32 bits can't wrap below it).
inline unsigned int NextEntry(unsigned int first, unsigned int count, unsigned int total) {
  const std::uint64_t next = static_cast<std::uint64_t>(first) + count;
  return next >= total ? 0u : static_cast<unsigned int>(next);
}

/// Whether position `p` lies in the page from `first` of `count` entries.
inline bool InPage(std::uint64_t p, unsigned int first, unsigned int count) {
  return p < static_cast<std::uint64_t>(first) + count;
}

/// Stores the query id and its timeout; a null id throws -7 naming "queryId"
/// as the argument of `op` and changes nothing.
inline void SetQueryId(ListPaging& paging, const char* id, unsigned int timeout, const char* op,
                       const char* src, unsigned line) {
  if (id == nullptr) RkThrowInvalidArg("queryId", op, line, src);
  paging.queryId = id;
  paging.timeout = timeout;
}

/// The query id, and its timeout in `*timeout` unless that is null.
inline void GetQueryId(const ListPaging& paging, std::string& id, unsigned int* timeout) {
  id = paging.queryId;
  if (timeout != nullptr) *timeout = paging.timeout;
}

/// Stores the result URI; null throws -7 naming "resultURI" as the argument
/// of `op` and changes nothing.
inline void SetResultURI(ListPaging& paging, const char* uri, const char* op, const char* src,
                         unsigned line) {
  if (uri == nullptr) RkThrowInvalidArg("resultURI", op, line, src);
  paging.resultURI = uri;
}

/// Which paging fields a list writes: with or without the page size, and
/// the numbers always or only when not 0.
enum class PagingForm { kAllNumbers, kNonZeroNumbers, kNonZeroWithoutSize };

/// "queryId" (attribute "timeout") when the id is set, "nextEntry",
/// "maxEntries" and "totalEntries" as `form` says, and "resultURI" when set.
inline void AppendPaging(XMLElement& element, const ListPaging& paging, PagingForm form) {
  if (!paging.queryId.empty()) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement queryId;
    queryId.Create(doc, "queryId", paging.queryId.c_str());
    XMLAttribute timeout;
    timeout.Create(queryId, "timeout", std::to_string(paging.timeout).c_str());
    queryId.AddAttribute(timeout);
    element.AppendElement(queryId);
  }
  const bool always = form == PagingForm::kAllNumbers;
  auto number = [&](const char* name, unsigned int value) {
    if (always || value != 0) TYPES_XML::Append(element, name, std::to_string(value));
  };
  number("nextEntry", paging.nextEntry);
  if (form != PagingForm::kNonZeroWithoutSize) number("maxEntries", paging.maxEntries);
  number("totalEntries", paging.totalEntries);
  if (!paging.resultURI.empty()) TYPES_XML::Append(element, "resultURI", paging.resultURI);
}

/// Reads the paging fields of `element` (its own children first, see
/// FindOwn); a missing one keeps its value, as does the timeout of a
/// "queryId" without one. The page size only when `withSize`.
inline void ReadPaging(XMLElement& element, ListPaging& paging, bool withSize) {
  XMLElement found;
  if (FindOwn(element, "queryId", found)) {
    paging.queryId = found.GetElementValue();
    bool present = false;
    const unsigned int timeout = UnsignedAttribute(found, "timeout", present);
    if (present) paging.timeout = timeout;
  }
  if (FindOwn(element, "nextEntry", found)) paging.nextEntry = TYPES_XML::Uint32(found);
  if (withSize && FindOwn(element, "maxEntries", found)) paging.maxEntries = TYPES_XML::Uint32(found);
  if (FindOwn(element, "totalEntries", found)) paging.totalEntries = TYPES_XML::Uint32(found);
  if (FindOwn(element, "resultURI", found)) paging.resultURI = found.GetElementValue();
}

/// The first page again: next entry 0 and the default page size. The query
/// id stays: the queries' clearing keeps the query they run.
inline void RestartPaging(QueryPaging& paging) {
  paging.nextEntry = 0;
  paging.maxEntries = QueryPaging::kPageSize;
}

/// Takes the next entry and page size of `other`; the query id stays this
/// query's own, as the queries' assignment keeps it.
inline void TakePage(QueryPaging& paging, const QueryPaging& other) {
  paging.nextEntry = other.nextEntry;
  paging.maxEntries = other.maxEntries;
}

/// "queryId" when the id is set (a query names it without a timeout), then
/// "nextEntry" and "maxEntries" always.
inline void AppendQueryPaging(XMLElement& element, const QueryPaging& paging) {
  if (!paging.queryId.empty()) TYPES_XML::Append(element, "queryId", paging.queryId);
  TYPES_XML::Append(element, "nextEntry", std::to_string(paging.nextEntry));
  TYPES_XML::Append(element, "maxEntries", std::to_string(paging.maxEntries));
}

/// Reads a query's paging fields, each looked up with `find` (FindOwn, or
/// the direct children only for a query whose operands carry fields of the
/// same names); a missing one keeps its value.
inline void ReadQueryPaging(XMLElement& element, QueryPaging& paging,
                            bool (*find)(XMLElement&, const char*, XMLElement&)) {
  XMLElement found;
  if (find(element, "queryId", found)) paging.queryId = found.GetElementValue();
  if (find(element, "nextEntry", found)) paging.nextEntry = TYPES_XML::Uint32(found);
  if (find(element, "maxEntries", found)) paging.maxEntries = TYPES_XML::Uint32(found);
}

/// The body that the lists' GetSubList and GetSubCatalog share: gives `page`
/// (already emptied) the query id, total and result URI of `paging`, with
/// `kWithSize` the page size `count`, and the next entry after this page;
/// then hands `add` each item of `items` from `first`, at most `count`.
template <bool kWithSize, class List, class Item, class Add>
void FillPage(const ListPaging& paging, List& page, SerializableList<Item>& items, unsigned int first,
              unsigned int count, Add add) {
  page.SetQueryId(paging.queryId.c_str(), paging.timeout);
  page.SetTotalEntries(paging.totalEntries);
  page.SetResultURI(paging.resultURI.c_str());
  if constexpr (kWithSize) page.SetMaxEntries(count);
  page.SetNextEntry(NextEntry(first, count, page.GetTotalEntries()));
  for (std::uint64_t p = first; InPage(p, first, count) && p < static_cast<std::uint64_t>(items.Size());
       ++p) {
    CZtAutoRef<Item> item(items[static_cast<int>(p)], 0);
    add(item.Raw());
  }
}

}  // namespace SCHED_XML

#endif
