// DiagEntryList.h: the steps that the per-entry list diagnostics (algorithms, radios, network interfaces)
// share (internal).
#ifndef DIAGTYPES_SOURCE_DIAGENTRYLIST_H
#define DIAGTYPES_SOURCE_DIAGENTRYLIST_H

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

namespace RK_DIAG_ENTRIES {

/// -5 with the class's growth message `Msg` and the count that could not be
/// held.
template <RK_UINT32 Msg>
[[noreturn]] void ThrowGrowth(unsigned long long count, const char* src, unsigned line) {
  const RK_DIAG_TYPES::Decimal digits(static_cast<unsigned long>(count));
  RkThrow<Msg>(ZT_RESULT::kAllocFailed, RK_DIAG_TYPES::kCatalogue, line, src,
               static_cast<const char*>(digits.text));
}

/// Makes the list exactly `count` entries long, appending cleared ones; a
/// list that cannot grow, for whatever reason, throws the growth failure and
/// is left as it was.
template <RK_UINT32 Msg, class E>
void Resize(std::vector<E>& list, unsigned int count, const char* src, unsigned line) {
  try {
    list.resize(count);
  } catch (...) {
    ThrowGrowth<Msg>(count, src, line);
  }
}

/// Refuses the one index the list can never grow to: its count would be one
/// past what a count can hold.
template <RK_UINT32 Msg>
void CheckGrowable(unsigned int index, const char* src, unsigned line) {
  if (index == UINT_MAX) ThrowGrowth<Msg>(static_cast<unsigned long long>(index) + 1, src, line);
}

/// The assignment of a list diagnostic `self` from `other`, whose list
/// `theirs()` gives: the base's assignment (which clears `self` through its
/// `Clear`, checks the class and copies the contexts), then the entries of
/// that list, asked for only then, as `other` may be of another class until
/// the check has passed.
/// The list is set aside meanwhile, so that the clearing destroys nothing and
/// the copy reuses the entries kept: assigning one update after another
/// costs no construction. A copy that fails for a reason that is no
/// framework exception throws -21 (0x3007532 of "System/MsgSystemGen"); after
/// any failure the list is empty.
template <class D, class E, class Theirs>
void AssignList(D& self, std::vector<E>& list, const CRkDiagnostic& other, const Theirs& theirs,
                const char* src, unsigned line) {
  std::vector<E> kept;
  kept.swap(list);
  self.CRkDiagnostic::Assign(other);
  try {
    kept = theirs();
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrow<0x03007532>(ZT_RESULT::kStdException, "System/MsgSystemGen", line, src);
  }
  list.swap(kept);
}

/// The entry at `index`, or null past the end.
template <class E>
E* At(std::vector<E>& list, unsigned int index) {
  return index < list.size() ? &list[index] : nullptr;
}

template <class E>
const E* At(const std::vector<E>& list, unsigned int index) {
  return index < list.size() ? &list[index] : nullptr;
}

/// Removes the entry at `index`, the later ones moving down; nothing past
/// the end.
template <class E>
void Erase(std::vector<E>& list, unsigned int index) {
  if (index < list.size()) list.erase(list.begin() + index);
}

/// `holderName` with one `itemName` per entry, each filled by the entry's
/// ToXML, appended only when every entry wrote itself; nothing for an empty
/// list. 0 when an entry failed.
template <class E>
int ToXml(std::vector<E>& list, XMLElement& element, const char* holderName, const char* itemName) {
  if (list.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, holderName, nullptr);
  for (E& entry : list) {
    XMLElement item;
    RK_DIAG_XML::Append(holder, itemName, nullptr, item);
    if (!entry.ToXML(item)) return 0;
  }
  element.AppendElement(holder);
  return 1;
}

/// Appends one entry per `itemName` child of `holder`, each read by the
/// entry's FromXML (amortised growth: the list is never copied per entry);
/// false at the first entry that fails.
template <class E>
bool FromXmlItems(std::vector<E>& list, XMLElement& holder, const char* itemName) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(holder, [&](XMLElement& item) {
    if (item.GetLocalName() != itemName) return true;
    list.emplace_back();
    ok = list.back().FromXML(item) != 0;
    return ok;
  });
  return ok;
}

/// FromXmlItems over every `holderName` child of `element`, appending to
/// one list.
template <class E>
bool FromXml(std::vector<E>& list, XMLElement& element, const char* holderName, const char* itemName) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& holder) {
    if (holder.GetLocalName() == holderName) ok = FromXmlItems(list, holder, itemName);
    return ok;
  });
  return ok;
}

/// Grows the list of `self` to hold `index`, through its virtual SetCount;
/// the index a count cannot reach throws the growth failure.
template <RK_UINT32 Msg, class D, class E>
void GrowFor(D& self, const std::vector<E>& list, unsigned int index, const char* src, unsigned line) {
  if (index < list.size()) return;
  CheckGrowable<Msg>(index, src, line);
  self.SetCount(index + 1);
}

/// Equal counts and, index by index, entries that the entry's own
/// comparison finds equal.
template <class E>
bool Equal(const std::vector<E>& a, const std::vector<E>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

/// `QueryInterface` by GUID of an entry: -9 for a null `out`, which is
/// otherwise nulled first; the serialisation face, -7 for the empty GUID,
/// the entry for IZentorr, else -2.
template <class E>
E_RESULT QueryEntry(E& entry, const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  return ZENTORR::QueryXmlInterface(entry, iid, out);
}

/// `step` with every exception turned into 0: the XML forms of the entries.
template <class F>
int Guarded(F step) {
  try {
    return step();
  } catch (...) {
    return 0;
  }
}

/// One counter of a counter entry: its element name and value.
struct Counter {
  const char* name;
  RK_UINT32 value;
};

/// "isSet" and each nonzero counter in decimal; nothing for an unset entry.
inline void WriteCounters(XMLElement& element, RK_UINT32 isSet, std::initializer_list<Counter> counters) {
  if (isSet == 0) return;
  RK_DIAG_XML::Append(element, "isSet", nullptr);
  for (const Counter& c : counters)
    if (c.value != 0) RK_DIAG_XML::Append(element, c.name, std::to_string(c.value));
}

/// Reads "isSet" into `isSet` and each counter named in `names` through
/// `set(position in names, value)`; 0 at a counter that is no plain unsigned
/// 32-bit decimal.
template <class Set>
int ReadCounters(XMLElement& element, RK_UINT32& isSet, std::initializer_list<const char*> names, Set set) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "isSet") {
      isSet = 1;
      return true;
    }
    int position = 0;
    for (const char* n : names) {
      if (name == n) {
        RK_UINT32 value = 0;
        ok = RK_DIAG_XML::ReadUint32(child, value);
        if (ok) set(position, value);
        break;
      }
      ++position;
    }
    return ok;
  });
  return ok ? 1 : 0;
}

}  // namespace RK_DIAG_ENTRIES

#endif
