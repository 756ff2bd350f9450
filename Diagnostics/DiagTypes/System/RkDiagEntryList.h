// RkDiagEntryList.h: a diagnostic holding a list of entries by index, the shape of the per-radio and
// per-interface diagnostics.
#ifndef DIAGTYPES_SYSTEM_RKDIAGENTRYLIST_H
#define DIAGTYPES_SYSTEM_RKDIAGENTRYLIST_H

#include "DiagTypesExport.h"
#include "System/RkDiagnostic.h"

#include <vector>

/// A diagnostic whose entries (radios, network interfaces) are known by
/// their index alone; an entry about which nothing is known is unset and
/// keeps its place. Entries are held by value in one block. `Clear` removes
/// the entries and keeps the contexts (assignment relies on it). XML: one
/// `Self::kListName` element with one `Self::kItemName` per entry, an unset
/// one empty; every such list element read appends to the list, and an
/// entry that does not read clears them all and fails the read.
///
/// `Self` is the concrete class: it gives the class GUID (`Guid()`), the
/// element names, its throw point (`kSrc`) and the message of a list that
/// cannot grow (`kMsgGrowth`, -5 with the count asked for). `Faces` are the
/// interfaces it implements besides the diagnostic's.
template <class Self, class Entry, class... Faces>
class DIAGTYPES_EXPORT CRkDiagEntryList : public CRkDiagnostic, public Faces... {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagEntryList();
  ~CRkDiagEntryList() override;

  CRkGuid ObjGuid() const override { return Self::Guid(); }
  /// The base's assignment, then the source's entries; a copy that fails
  /// for a reason that is no framework exception throws -21.
  void Assign(const CRkDiagnostic& other) override;
  /// Removes the entries; the contexts stay.
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual Self& operator=(const Self& other);
  /// The base equality, equal counts and entries equal index by index.
  virtual int operator==(const Self& other) const;
  virtual int operator!=(const Self& other) const;
  /// Cuts the list or appends cleared entries; 1. A list that cannot grow,
  /// for whatever reason, throws the growth failure and stays as it was.
  virtual int SetCount(unsigned int count);
  virtual unsigned int GetCount() const;

 protected:
  CRkDiagEntryList(const CRkDiagEntryList&) = delete;

  /// The entry at `index`, the list grown through the virtual `SetCount` to
  /// hold it first; index 4294967295 throws the growth failure.
  Entry& Grown(unsigned int index);
  /// The entry at `index`, valid until the list next changes; null past the end.
  Entry* Find(unsigned int index) const;
  /// One number or text of the entry at `index` into `out`; false, `out`
  /// untouched, past the end.
  template <class V, class R>
  bool GetAt(unsigned int index, V& out, R (Entry::*get)() const) const {
    const Entry* entry = Find(index);
    if (entry == nullptr) return false;
    out = (entry->*get)();
    return true;
  }
  /// The set flag of the entry at `index`; false past the end.
  bool IsSetAt(unsigned int index) const;
  /// Removes the entry at `index`, the later ones moving down; nothing past the end.
  void Remove(unsigned int index);
  /// Appends the entries of one list element; false at the first that fails.
  bool ReadItems(XMLElement& list);

  std::vector<Entry> m_entries;
};

#endif
