// StorageDiagCommon.h: the steps that the storage diagnostics share: their catalogue, their state numbers and
// the "entries" form of the collections keyed by id (internal).
#ifndef STORAGEDIAGTYPES_SOURCE_STORAGEDIAGCOMMON_H
#define STORAGEDIAGTYPES_SOURCE_STORAGEDIAGCOMMON_H

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/RkDiagnostic.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "System/XML.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace STORAGE_DIAG {

/// The catalogue of the storage diagnostics' report texts and own failures.
constexpr const char* kCatalogue = "QvrSys/MsgQvrSysTypes";

/// Empties `text` and sets it to the storage catalogue's message `Msg`,
/// which takes no parameter; what the text's `Set` answers.
template <RK_UINT32 Msg>
int SetMsg(CRkTextFm& text) {
  return RK_DIAG_TYPES::SetMsgOf<Msg>(kCatalogue, text);
}

/// Copies `text` into `field`: a null text throws -7 (0x23007530 of
/// "System/MsgSystemGen" with `arg` and `op`), one that cannot be stored
/// -21 (0x03007532); `field` is unchanged after either.
inline void StoreText(std::string& field, const char* text, const char* arg, const char* op, unsigned line,
                      const char* src) {
  if (text == nullptr) RkThrowInvalidArg(arg, op, line, src);
  try {
    field = text;
  } catch (...) {
    RkThrowStdException(line, src);
  }
}

/// The text of a state element as a signed decimal number, the way the C
/// library's strtol takes it: leading white space and a sign, an empty text
/// 0, a number beyond 32 bits the nearest limit. False, `value` untouched,
/// when anything follows the number or there is no number.
inline bool ReadClampedInt32(XMLElement& element, int& value) {
  const std::string text = element.GetElementValue();
  const char* begin = text.c_str();
  while (*begin != '\0' && std::isspace(static_cast<unsigned char>(*begin)) != 0) ++begin;
  if (*begin == '\0') {
    value = 0;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const long long read = std::strtoll(begin, &end, 10);
  if (end == begin || *end != '\0') return false;
  value = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
  return true;
}

/// The entry of `id` in an id-keyed collection; null for a null or absent id.
template <class E>
const E* Find(const std::map<std::string, E>& entries, const char* id) {
  if (id == nullptr) return nullptr;
  const auto it = entries.find(id);
  return it == entries.end() ? nullptr : &it->second;
}

/// The entry of `id`, a default one made when absent. A null id throws
/// std::logic_error naming `op`, before anything is touched.
template <class E>
E& FindOrAdd(std::map<std::string, E>& entries, const char* id, const char* op) {
  if (id == nullptr) throw std::logic_error(std::string(op) + ": null id");
  return entries.try_emplace(id).first->second;
}

/// A copy of one text of the entry of `id`; empty for a null or absent id.
template <class E>
std::string TextOf(const std::map<std::string, E>& entries, const char* id,
                   const std::string& (E::*get)() const) {
  const E* entry = Find(entries, id);
  return entry != nullptr ? (entry->*get)() : std::string();
}

/// Empties `ids`, then appends every id in ascending byte order.
template <class E>
void GetIds(const std::map<std::string, E>& entries, std::vector<std::string>& ids) {
  ids.clear();
  for (const auto& entry : entries) ids.push_back(entry.first);
}

/// "entries" with one "entry" per entry in ascending id order, each filled
/// by `write(item, entry)` and given the attribute "id" afterwards; appended
/// only when every entry wrote itself, nothing at all for no entries. 0 when
/// an entry failed.
template <class E, class Write>
int ToXmlEntries(const std::map<std::string, E>& entries, XMLElement& root, Write write) {
  if (entries.empty()) return 1;
  XMLDocument doc;
  root.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, "entries", nullptr);
  for (const auto& entry : entries) {
    XMLElement item;
    RK_DIAG_XML::Append(holder, "entry", nullptr, item);
    if (!write(item, entry.second)) return 0;
    XMLAttribute id;
    id.Create(item, "id", entry.first.c_str());
    item.AddAttribute(id);
  }
  root.AppendElement(holder);
  return 1;
}

/// Reads every "entry" of one "entries" element into `entries`: each needs
/// the attribute "id" and an id not yet held, and is read by
/// `read(item, entry)`. False at the first entry that fails; the entries
/// read before it stay.
template <class E, class Read>
bool FromXmlEntries(std::map<std::string, E>& entries, XMLElement& holder, Read read) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(holder, [&](XMLElement& item) {
    if (item.GetLocalName() != "entry") return true;
    XMLAttribute id;
    ok = item.GetAttributeByName("id", id) == 1;
    if (!ok) return false;
    const auto inserted = entries.emplace(id.GetAttributeValue(), E());
    ok = inserted.second && read(item, inserted.first->second);
    return ok;
  });
  return ok;
}

/// `read(holder)` for every "entries" child of `root`, in document order;
/// false at the first that fails.
template <class Read>
bool ForEachEntries(XMLElement& root, Read read) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(root, [&](XMLElement& holder) {
    if (holder.GetLocalName() == "entries") ok = read(holder);
    return ok;
  });
  return ok;
}

/// The report walk over two id-keyed collections: for each own entry, in id
/// order, `pair(own, partner)` with the other's entry of the same id or a
/// default one; then, for each entry only the other holds, `alarm` of it.
/// True at the first that needs a report.
template <class E, class Pair, class Alarm>
bool ReportWalk(const std::map<std::string, E>& mine, const std::map<std::string, E>& theirs, Pair pair,
                Alarm alarm) {
  const E unset;
  for (const auto& own : mine) {
    const auto it = theirs.find(own.first);
    if (pair(own.second, it == theirs.end() ? unset : it->second)) return true;
  }
  for (const auto& other : theirs)
    if (mine.count(other.first) == 0 && alarm(other.second)) return true;
  return false;
}

/// Whether `alarm` holds for some entry.
template <class E, class Alarm>
bool AnyEntry(const std::map<std::string, E>& entries, Alarm alarm) {
  for (const auto& entry : entries)
    if (alarm(entry.second)) return true;
  return false;
}

/// The state whose report text an entry collection shows: over the message
/// orders 1, 2 and so on, the table's state of that order when some entry's
/// current state (`cur`) is it; -1 when the orders run out first.
template <std::size_t N, class E, class Cur>
int MessageState(const RK_DIAG_TYPES::StateTable<N>& table, const std::map<std::string, E>& entries,
                 Cur cur) {
  for (int order = 1;; ++order) {
    const int state = table.StateOfPriority(order);
    if (state < 0) return -1;
    for (const auto& entry : entries)
      if (cur(entry.second) == state) return state;
  }
}

/// Reads one "entries" element of `self` (whose entries are `entries`),
/// each entry by its own FromXML; an entry that does not read clears the
/// whole diagnostic, a missing or repeated id keeps what came before it. 1,
/// or 0 after either.
template <class D, class E>
int ReadEntries(D& self, std::map<std::string, E>& entries, XMLElement& holder) {
  bool malformed = false;
  const bool ok = FromXmlEntries(entries, holder, [&](XMLElement& item, E& entry) {
    malformed = entry.FromXML(item) == 0;
    return !malformed;
  });
  if (malformed) self.Clear();
  return ok ? 1 : 0;
}

/// Equal counts and, for every entry of `a`, an equal entry of the same id in `b`.
template <class E>
bool EqualEntries(const std::map<std::string, E>& a, const std::map<std::string, E>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& entry : a) {
    const auto it = b.find(entry.first);
    if (it == b.end() || it->second != entry.second) return false;
  }
  return true;
}

}  // namespace STORAGE_DIAG

#endif
