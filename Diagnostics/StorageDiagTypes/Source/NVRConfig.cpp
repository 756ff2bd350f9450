// NVRConfig.cpp: a recorder's storage configuration, its association list and its XML forms.
#include "System/NVRConfig.h"

#include "StorageValues.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"

#include <exception>

namespace {

// Names the source in the exceptions thrown from here, next to the line number.
const char kSrc[] = "Source/NVRConfig";

// The association operations' failures: a framework exception passes, the
// others become one.
template <class F>
auto Guarded(F step, unsigned line) -> decltype(step()) {
  // The order of the handlers matters: the framework exception has to be caught first and rethrown
  // unchanged, so that its own code and message reach the caller.
  try {
    return step();
  } catch (const CRkException&) {
    throw;
  } catch (const std::exception&) {
    RkThrowStdException(line, kSrc);
  } catch (...) {
    RkThrowUnexpected(line, kSrc);
  }
}

// Takes a signed int, so callers cast first; an unsigned count above 2147483647 comes out as a
// negative number.
std::string Decimal(int value) { return std::to_string(value); }

}  // namespace

namespace NVR_CONFIGURATION {

// The tag is kept in the object because Write and ReadBelow must use the same one; items under
// another tag are not read.
PriorityStorageMap::PriorityStorageMap() : m_itemTag(XML_ELEM_ITEM_TAG) {}

PriorityStorageMap::~PriorityStorageMap() {}

// Turns exceptions into the result 0. NVRConfig calls Write and Read directly instead, so that a
// failure in here reaches its own handler.
RK_BOOL PriorityStorageMap::ToXML(XMLElement& element) {
  try {
    Write(element);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL PriorityStorageMap::FromXML(XMLElement& element) {
  try {
    Read(element);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Adds the priority or overwrites its days. A failure, such as memory running out, leaves as the
// framework's exception.
void PriorityStorageMap::SetValue(MEDIA::DELETION_PRIORITY priority, unsigned int days) {
  try {
    m_days[priority] = days;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

unsigned int PriorityStorageMap::GetValue(MEDIA::DELETION_PRIORITY priority) {
  try {
    // The index operator adds an entry of 0 days for a priority not yet present. That is why this
    // getter is not const, and why a priority that was merely asked for appears in the next Write.
    return m_days[priority];
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

void PriorityStorageMap::Clear() { m_days.clear(); }

// Writes one item per priority, with the days as its text and the priority as an attribute, both
// as signed decimals.
void PriorityStorageMap::Write(XMLElement& element) const {
  for (const auto& entry : m_days) {
    // Append hands the new child back through item, which the attribute then needs, so the child
    // is appended first.
    XMLElement item;
    const std::string days = Decimal(static_cast<int>(entry.second));
    RK_DIAG_XML::Append(element, m_itemTag.c_str(), days.c_str(), item);
    XMLAttribute priority;
    priority.Create(item, "priority", Decimal(static_cast<int>(entry.first)).c_str());
    item.AddAttribute(priority);
  }
}

// Starts from an empty map; ReadBelow must not clear, as it calls itself for each nested element.
void PriorityStorageMap::Read(XMLElement& element) {
  Clear();
  ReadBelow(element);
}

// One walk of the subtree in document order: looking each item up by its
// index would cost a walk per item.
void PriorityStorageMap::ReadBelow(XMLElement& element) {
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& item) {
    XMLAttribute priority;
    // An item without a priority attribute is passed over. When a priority occurs twice, the later
    // item in document order wins.
    if (item.GetLocalName() == m_itemTag && item.GetAttributeByName("priority", priority) == 1)
      SetValue(static_cast<MEDIA::DELETION_PRIORITY>(STORAGE_VALUES::Strtol32(priority.GetAttributeValue())),
               static_cast<unsigned int>(STORAGE_VALUES::Strtol32(item.GetElementValue())));
    // Descends into items as well as other elements, so an item counts at whatever depth it lies
    // below the starting element.
    ReadBelow(item);
    return true;
  });
}

}  // namespace NVR_CONFIGURATION

// Takes the defaults from Clear, so a new object and a cleared one hold the same values.
NVRConfig::NVRConfig() { Clear(); }

NVRConfig::~NVRConfig() {}

E_RESULT NVRConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void NVRConfig::SetStorageDays(unsigned int days) { m_storageDays = days; }
unsigned int NVRConfig::GetStorageDays() const { return m_storageDays; }

void NVRConfig::SetStorageDaysForPriority(MEDIA::DELETION_PRIORITY priority, unsigned int days) {
  m_priorityDays.SetValue(priority, days);
}

unsigned int NVRConfig::GetStorageDaysForPriority(MEDIA::DELETION_PRIORITY priority) {
  return m_priorityDays.GetValue(priority);
}

void NVRConfig::SetLockedStorageDays(unsigned int days) { m_lockedStorageDays = days; }
unsigned int NVRConfig::GetLockedStorageDays() const { return m_lockedStorageDays; }
void NVRConfig::SetEstimatedStorageTime(unsigned int time) { m_estimatedStorageTime = time; }
unsigned int NVRConfig::GetEstimatedStorageTime() const { return m_estimatedStorageTime; }
void NVRConfig::SetPruningDelay(unsigned int delay) { m_pruningDelay = delay; }
unsigned int NVRConfig::GetPruningDelay() const { return m_pruningDelay; }
void NVRConfig::SetPruningEnabled(int enabled) { m_pruningEnabled = enabled; }
int NVRConfig::GetPruningEnabled() const { return m_pruningEnabled; }

// Values above the maximum are cut down to it instead of being refused. A threshold read from XML
// goes through here as well.
void NVRConfig::SetPruningThreshold(unsigned int threshold) {
  m_pruningThreshold =
      threshold > NVR_COMMON::PruningThresholdMax ? NVR_COMMON::PruningThresholdMax : threshold;
}

unsigned int NVRConfig::GetPruningThreshold() const { return m_pruningThreshold; }
void NVRConfig::SetUseMulticast(int use) { m_useMulticast = use; }
int NVRConfig::GetUseMulticast() const { return m_useMulticast; }
void NVRConfig::SetAssociationsEnabled(int enabled) { m_associationsEnabled = enabled; }
int NVRConfig::GetAssociationsEnabled() const { return m_associationsEnabled; }

// Returns a position counted from 1, and a name already listed is not added again: adding a, b and
// a gives 1, 2 and 1. GetAssociation and RemoveAssociation count from 0, so subtract 1 before
// passing the result to them.
int NVRConfig::AddAssociation(const std::string& name) {
  return Guarded(
      [&] {
        // The list object is made on first use; until then an empty pointer stands for no
        // associations.
        if (m_associations.IsEmpty()) m_associations = STORAGE_VALUES::NewStringList(kSrc, __LINE__);
        const int index = GetAssociationIndex(name);
        if (index >= 0) return index + 1;
        m_associations->Push(name.c_str());
        return m_associations->GetLength();
      },
      __LINE__);
}

// An index outside the list is ignored, unlike in GetAssociation, which throws. The check also
// covers a list not made yet, since its count is 0.
void NVRConfig::RemoveAssociation(int index) {
  Guarded(
      [&] {
        if (index < 0 || index >= GetAssociationCount()) return;
        // The list removes by text, so the name at the index is looked up first.
        const std::string name = m_associations->GetItem(static_cast<unsigned int>(index));
        m_associations->Remove(name.c_str());
      },
      __LINE__);
}

// Tells two failures apart: no list object gives the null argument exception, an index outside an
// existing list the invalid argument one. After ClearAssociationList on an existing list it is
// therefore the second.
std::string NVRConfig::GetAssociation(int index) const {
  return Guarded(
      [&] {
        if (m_associations.IsEmpty())
          RkThrowNullArg("this->associationList", "NVRConfig::GetAssociation", __LINE__, kSrc);
        if (index < 0 || index >= GetAssociationCount())
          RkThrowInvalidArg("in_Index", "NVRConfig::GetAssociation", __LINE__, kSrc);
        // StringList's accessors are not const, so the cast lets this const method read the list;
        // nothing is changed through it.
        StringList* list = const_cast<StringList*>(m_associations.Raw());
        return list->GetItem(static_cast<unsigned int>(index));
      },
      __LINE__);
}

// Searches from the front for an exact, case-sensitive match and returns its index counted from 0.
// The result -1 stands both for a name not found and for a list not made yet.
int NVRConfig::GetAssociationIndex(const std::string& name) const {
  return Guarded(
      [&] {
        if (m_associations.IsEmpty()) return -1;
        StringList* list = const_cast<StringList*>(m_associations.Raw());
        const int count = list->GetLength();
        for (int i = 0; i < count; ++i)
          if (list->GetItem(static_cast<unsigned int>(i)) == name) return i;
        return -1;
      },
      __LINE__);
}

int NVRConfig::GetAssociationCount() const {
  return m_associations.IsEmpty() ? 0 : const_cast<StringList*>(m_associations.Raw())->GetLength();
}

// Empties the list but keeps the object, whereas Clear lets go of the object itself.
void NVRConfig::ClearAssociationList() {
  if (!m_associations.IsEmpty()) m_associations->Clear();
}

void NVRConfig::Clear() {
  m_storageDays = NVR_COMMON::DEFAULT_StorageDays;
  m_estimatedStorageTime = NVR_COMMON::DEFAULT_EstimatedStorageTime;
  m_pruningDelay = NVR_COMMON::DEFAULT_PruningDelay;
  m_pruningEnabled = NVR_COMMON::DEFAULT_PruningEnabled;
  m_pruningThreshold = NVR_COMMON::DEFAULT_PruningThreshold;
  m_useMulticast = NVR_COMMON::DEFAULT_UseMulticast;
  m_lockedStorageDays = NVR_COMMON::DEFAULT_LockedStorageDays;
  m_associationsEnabled = NVR_COMMON::DEFAULT_AssociationsEnabled;
  // Clears the pointer and not the list behind it, so the next AddAssociation makes a new list.
  m_associations.Clear();
  m_priorityDays.Clear();
}

// Copies from this object into the target, which loses its former content.
void NVRConfig::Clone(NVRConfig& target) { target = *this; }

int NVRConfig::ToStr(const char* rootName, std::string& out) {
  return STORAGE_VALUES::ToStr(*this, rootName, out);
}

// Reads into the present values: without a Clear first, unlike FromXML, fields the text does not
// name stay as they were. A null argument, unreadable XML or a missing root element gives 0.
int NVRConfig::FromStr(const char* rootName, const char* text) {
  if (rootName == nullptr || text == nullptr) return 0;
  try {
    XMLDocument doc;
    doc.CreateFromString(text);
    XMLElement root;
    if (doc.GetElementByNameIdx(rootName, 0, root) == 0) return 0;
    ReadFields(root);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL NVRConfig::ToXML(XMLElement& element) {
  try {
    // The estimated time and the two day counts are written when not zero; the delay, the
    // threshold and the three switches are written whatever their value.
    if (m_estimatedStorageTime != 0)
      RK_DIAG_XML::Append(element, "estimatedStorageTime", std::to_string(m_estimatedStorageTime));
    RK_DIAG_XML::Append(element, "pruningDelay", std::to_string(m_pruningDelay));
    // A switch is reduced to 1 or 0, so a stored 5 is written as 1, which is the text the reader
    // accepts as on.
    RK_DIAG_XML::Append(element, "pruningEnabled", m_pruningEnabled != 0 ? "1" : "0");
    RK_DIAG_XML::Append(element, "pruningThreshold", std::to_string(m_pruningThreshold));
    if (m_storageDays != 0) RK_DIAG_XML::Append(element, "storageDays", std::to_string(m_storageDays));
    if (m_lockedStorageDays != 0)
      RK_DIAG_XML::Append(element, "lockedStorageDays", std::to_string(m_lockedStorageDays));
    RK_DIAG_XML::Append(element, "associationsEnabled", m_associationsEnabled != 0 ? "1" : "0");
    // An empty list writes no associationList element, whether the list object exists or not. The
    // per-priority element further down is written even without entries.
    if (GetAssociationCount() > 0) {
      XMLElement list;
      RK_DIAG_XML::Append(element, "associationList", nullptr, list);
      if (!m_associations->ToXML(list)) return 0;
    }
    XMLElement days;
    RK_DIAG_XML::Append(element, "storageDaysPerPriority", nullptr, days);
    m_priorityDays.Write(days);
    RK_DIAG_XML::Append(element, "useMulticast", m_useMulticast != 0 ? "1" : "0");
    return 1;
  } catch (...) {
    return 0;
  }
}

// Clears first, so fields missing from the element take their defaults. If the reading then fails
// the result is 0, and the fields read up to that point stay set.
RK_BOOL NVRConfig::FromXML(XMLElement& element) {
  Clear();
  try {
    ReadFields(element);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Shared by FromStr and FromXML, and reports failure by throwing, which both turn into 0. Each
// field is looked up by name, so the order of the elements does not matter and a missing one
// changes nothing.
void NVRConfig::ReadFields(XMLElement& element) {
  XMLElement found;
  // Pairs each element name with its setter, so another plain unsigned field needs just one more
  // row.
  const struct {
    const char* name;
    void (NVRConfig::*set)(unsigned int);
  } kLenient[] = {{"estimatedStorageTime", &NVRConfig::SetEstimatedStorageTime},
                  {"pruningDelay", &NVRConfig::SetPruningDelay},
                  {"storageDays", &NVRConfig::SetStorageDays},
                  {"lockedStorageDays", &NVRConfig::SetLockedStorageDays}};
  for (const auto& field : kLenient)
    if (TYPES_XML::FindFirst(element, field.name, found)) (this->*field.set)(TYPES_XML::Uint32(found));
  // Only the exact text 1 switches this on; another text, such as true, reads as off and does not
  // fail the read.
  if (TYPES_XML::FindFirst(element, "pruningEnabled", found))
    SetPruningEnabled(found.GetElementValue() == "1" ? 1 : 0);
  if (TYPES_XML::FindFirst(element, "associationsEnabled", found))
    SetAssociationsEnabled(found.GetElementValue() == "1" ? 1 : 0);
  // Without a status the reader throws for a text that is no number.
  if (TYPES_XML::FindFirst(element, "pruningThreshold", found))
    SetPruningThreshold(found.GetElementValueUint32());
  if (TYPES_XML::FindFirst(element, "associationList", found)) {
    // The present list is dropped before a new one is filled, so names read from the XML replace
    // the old ones and are not added to them.
    m_associations.Clear();
    m_associations = STORAGE_VALUES::NewStringList(kSrc, __LINE__);
    if (!m_associations->FromXML(found)) RkThrowUnexpected(__LINE__, kSrc);
  }
  if (TYPES_XML::FindFirst(element, "storageDaysPerPriority", found)) m_priorityDays.Read(found);
  if (TYPES_XML::FindFirst(element, "useMulticast", found)) {
    const unsigned int use = found.GetElementValueUint32();
    // Stricter than the two switches above: 2 or more fails the whole read instead of counting as
    // off.
    if (use > 1) RkThrowInvalidArg("useMulticast", "NVRConfig::FromXML", __LINE__, kSrc);
    SetUseMulticast(static_cast<int>(use));
  }
}

NVRConfig& NVRConfig::operator=(const NVRConfig& other) {
  // Needed because the steps below drop this object's list before copying the other's; assigning
  // an object to itself would lose the associations.
  if (&other == this) return *this;
  m_storageDays = other.m_storageDays;
  m_estimatedStorageTime = other.m_estimatedStorageTime;
  m_pruningDelay = other.m_pruningDelay;
  m_pruningEnabled = other.m_pruningEnabled;
  m_pruningThreshold = other.m_pruningThreshold;
  m_useMulticast = other.m_useMulticast;
  m_lockedStorageDays = other.m_lockedStorageDays;
  m_associationsEnabled = other.m_associationsEnabled;
  // Done ahead of the copying, so a source without a list leaves none here, and a failed copy
  // cannot leave the old names beside the new settings.
  m_associations.Clear();
  Guarded(
      [&] {
        m_priorityDays = other.m_priorityDays;
        if (other.m_associations.IsEmpty()) return;
        // Copies the names one by one into a list of its own, so adding or removing an association
        // in one object later does not show in the other.
        m_associations = STORAGE_VALUES::NewStringList(kSrc, __LINE__);
        StringList* theirs = const_cast<StringList*>(other.m_associations.Raw());
        const int count = theirs->GetLength();
        for (int i = 0; i < count; ++i)
          m_associations->Push(theirs->GetItem(static_cast<unsigned int>(i)).c_str());
      },
      __LINE__);
  return *this;
}
