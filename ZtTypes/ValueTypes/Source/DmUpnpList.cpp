// DmUpnpList.cpp: the table that drives the nine UPnP argument lists, and its writer and reader.
#include "System/DmUpnpList.h"

#include "System/XML.h"
#include "TypesXml.h"

#include <cassert>

namespace DM_UPNP_LIST {

namespace {

enum Slot { kNum0, kNum1, kText0, kText1, kText2, kPriority, kOptionalPriority };

/// When a field is written.
enum When { kAlways, kNotEmpty, kWhenPresent };

/// How a list reads the direct children of its element.
enum Style {
  kBare,          // no item element: each child named like the one field is an item
  kWalk,          // item element; its children in order, the last of a name counts
  kWalkAnyChild,  // as kWalk, never rejects; an item element without children adds nothing
  kWalkUntilPair  // as kWalk, but an item is complete once both texts are set
};

struct Field {
  const char* element;
  Slot slot;
  When when;
};

struct ListRow {
  ListKind kind;
  const char* itemTag;
  bool clearsFirst;
  Style style;
  bool (*accept)(const ItemData&);
  /// A rejected item ends the reading of the whole list.
  bool stopOnReject;
  Field fields[5];
};

bool Always(const ItemData&) { return true; }
bool HasName(const ItemData& d) { return !d.text[0].empty(); }
bool HasNameAndId(const ItemData& d) { return !d.text[0].empty() && d.num[0] != 0; }
bool IsPermission(const ItemData& d) { return d.num[0] != 0 && !d.text[0].empty() && !d.text[1].empty(); }
bool IsUserPermission(const ItemData& d) { return IsPermission(d) && d.num[1] != 0; }

// One row per list. Element names, write conditions, clearing and acceptance
// are what the peers of each list exchange; the lists differ only here.
const ListRow kLists[] = {
    {kAttributes,
     "attribute",
     false,
     kWalkUntilPair,
     &HasName,
     true,
     {{"name", kText0, kAlways}, {"value", kText1, kAlways}}},
    {kDbIds, nullptr, true, kBare, &Always, false, {{"dbId", kNum0, kAlways}}},
    {kDeviceUdns, nullptr, false, kBare, &Always, false, {{"deviceUdn", kText0, kAlways}}},
    {kRoles,
     "role",
     false,
     kWalk,
     &HasName,
     false,
     {{"dbId", kNum0, kAlways}, {"name", kText0, kAlways}, {"priority", kPriority, kAlways}}},
    {kRoleSvcPermissions,
     "roleSvcPermission",
     true,
     kWalk,
     &IsPermission,
     false,
     {{"dbId", kNum0, kAlways},
      {"deviceUdn", kText0, kAlways},
      {"serviceId", kText1, kAlways},
      {"priority", kOptionalPriority, kWhenPresent}}},
    {kRoleUsers,
     "roleUser",
     false,
     kWalk,
     &HasNameAndId,
     false,
     {{"dbId", kNum0, kAlways}, {"name", kText0, kAlways}, {"friendlyName", kText1, kAlways}}},
    {kServiceIds,
     "service",
     false,
     kWalkAnyChild,
     &Always,
     false,
     {{"id", kText0, kNotEmpty}, {"type", kText1, kNotEmpty}}},
    {kUserRoles,
     "userRole",
     true,
     kWalk,
     &HasNameAndId,
     false,
     {{"dbId", kNum0, kAlways}, {"name", kText0, kAlways}}},
    {kUserSvcPermissions,
     "userSvcPermission",
     true,
     kWalk,
     &IsUserPermission,
     false,
     {{"dbId", kNum0, kAlways},
      {"deviceUdn", kText0, kAlways},
      {"serviceId", kText1, kAlways},
      {"priority", kPriority, kAlways},
      {"roleDbId", kNum1, kAlways}}},
};

const ListRow& Row(ListKind kind) {
  for (const ListRow& row : kLists)
    if (row.kind == kind) return row;
  assert(false && "every list kind has its row in the table");
  return kLists[0];
}

bool IsText(Slot slot) { return slot == kText0 || slot == kText1 || slot == kText2; }
int TextIndex(Slot slot) { return slot - kText0; }

std::string FieldText(const Field& f, const ItemData& d) {
  switch (f.slot) {
    case kNum0:
      return std::to_string(d.num[0]);
    case kNum1:
      return std::to_string(d.num[1]);
    case kPriority:
    case kOptionalPriority:
      return std::to_string(static_cast<unsigned int>(d.priority));
    default:
      return d.text[TextIndex(f.slot)];
  }
}

bool IsWritten(const Field& f, const ItemData& d) {
  switch (f.when) {
    case kNotEmpty:
      return !d.text[TextIndex(f.slot)].empty();
    case kWhenPresent:
      return d.hasPriority != 0;
    default:
      return true;
  }
}

void StoreField(const Field& f, const std::string& text, ItemData& d) {
  if (IsText(f.slot)) {
    d.text[TextIndex(f.slot)] = text;
    return;
  }
  // Numbers of these lists are read leniently: "3abc" is 3, "" is 0.
  const int value = TYPES_XML::LenientNumber(text.c_str());
  switch (f.slot) {
    case kNum0:
      d.num[0] = value;
      break;
    case kNum1:
      d.num[1] = value;
      break;
    case kOptionalPriority:
      d.hasPriority = 1;
      d.priority = static_cast<unsigned char>(value & 0xFF);
      break;
    default:
      d.priority = static_cast<unsigned char>(value & 0xFF);
      break;
  }
}

const Field* FindField(const ListRow& row, const std::string& name) {
  for (const Field& f : row.fields)
    if (f.element != nullptr && name == f.element) return &f;
  return nullptr;
}

void AppendText(XMLDocument& doc, XMLElement& parent, const char* name, const std::string& text) {
  XMLElement child;
  child.Create(doc, name, text.empty() ? nullptr : text.c_str());
  parent.AppendElement(child);
}

}  // namespace

bool Engine::ClearsFirst(ListKind kind) { return Row(kind).clearsFirst; }

void Engine::WriteItem(ListKind kind, const ItemData& item, XMLElement& parent) {
  const ListRow& row = Row(kind);
  XMLDocument doc;
  parent.GetDocument(doc);
  if (row.itemTag == nullptr) {
    AppendText(doc, parent, row.fields[0].element, FieldText(row.fields[0], item));
    return;
  }
  XMLElement itemElement;
  itemElement.Create(doc, row.itemTag, nullptr);
  for (const Field& f : row.fields) {
    if (f.element == nullptr) break;
    if (IsWritten(f, item)) AppendText(doc, itemElement, f.element, FieldText(f, item));
  }
  parent.AppendElement(itemElement);
}

ReadResult Engine::ReadChild(ListKind kind, XMLElement& child, ItemData& out) {
  const ListRow& row = Row(kind);
  const std::string name = child.GetLocalName();
  if (row.style == kBare) {
    if (name != row.fields[0].element) return kSkipped;
    StoreField(row.fields[0], child.GetElementValue(), out);
    return kAdded;
  }
  if (name != row.itemTag) return kSkipped;

  XMLElement field;
  int more = child.GetFirstElement(field);
  if (more == 0) {
    if (row.style == kWalkAnyChild) return kSkipped;
    return row.stopOnReject ? kStop : kRejected;
  }
  while (more != 0) {
    if (const Field* f = FindField(row, field.GetLocalName())) StoreField(*f, field.GetElementValue(), out);
    // An attribute is complete as soon as it has a name and a value; later
    // children of its element are not read.
    if (row.style == kWalkUntilPair && !out.text[0].empty() && !out.text[1].empty()) return kAdded;
    XMLElement next;
    more = child.GetNextElement(field, next);
    field = next;
  }
  if (row.accept(out)) return kAdded;
  return row.stopOnReject ? kStop : kRejected;
}

}  // namespace DM_UPNP_LIST
