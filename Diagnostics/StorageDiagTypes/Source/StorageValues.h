// StorageValues.h: what the storage value types share: their interface answers and text forms (internal).
#ifndef STORAGEDIAGTYPES_SOURCE_STORAGEVALUES_H
#define STORAGEDIAGTYPES_SOURCE_STORAGEVALUES_H

#include "AvLoad.h"
#include "System/StringList.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace STORAGE_VALUES {

/// The object id of the value types' string list, made by the loader.
constexpr int kStringListId = 330;

/// `QueryInterface` by GUID of a value: -9 for a null `out`, which is
/// otherwise nulled first; the faces `I...`, then the serialisation face,
/// -7 for the empty GUID, the object for IZentorr, else -2.
template <class... I, class T>
E_RESULT QueryValue(T& self, const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  bool found = false;
  ((found = found || (iid.IsEqual(I::Guid()) && (*out = static_cast<I*>(&self), true))), ...);
  return found ? ZT_RESULT::kOk : ZENTORR::QueryXmlInterface(self, iid, out);
}

/// `out` becomes the text of a new element `root` that the object's own
/// ToXML filled; 1, or 0 for any exception.
template <class T>
int ToStr(T& self, const char* root, std::string& out) {
  try {
    TYPES_XML::WriteElementText(
        root, [&self](XMLElement& element) { self.ToXML(element); }, out);
    return 1;
  } catch (...) {
    return 0;
  }
}

/// `Reset`, then the object's own FromXML over the document element of
/// `text`; 1 whatever FromXML found missing, 0 when the text does not parse
/// or reading throws.
template <class T>
int FromStr(T& self, const std::string& text) {
  self.Reset();
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement root;
    if (doc.GetFirstElement(root) != 1) return 0;
    self.FromXML(root);
    return 1;
  } catch (...) {
    return 0;
  }
}

/// A decimal number as the C library's strtol reads it, held in 32 bits: an
/// optional sign and the leading digits, anything after them ignored, 0
/// without digits, the nearest limit beyond the range.
inline int Strtol32(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

/// A new, empty string list made by the loader by its object id.
inline StringList* NewStringList(const char* src, unsigned line) {
  return AV_LOAD::ById<StringList>(kStringListId, src, line);
}

}  // namespace STORAGE_VALUES

#endif
