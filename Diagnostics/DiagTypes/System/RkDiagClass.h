// RkDiagClass.h: whether a class a peer names is one of the diagnostic types, before anything of it
// is made.
#ifndef DIAGTYPES_SYSTEM_RKDIAGCLASS_H
#define DIAGTYPES_SYSTEM_RKDIAGCLASS_H

#include "System/RkGuid.h"
#include "System/RkObjFromXml.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"

#include <string>

namespace rkdiag {

/// Whether the library map's file for a class is one of the diagnostic types libraries.
inline bool IsDiagnosticLibrary(const std::string& library) {
  const std::string::size_type slash = library.rfind('/');
  const std::string name = slash == std::string::npos ? library : library.substr(slash + 1);
  return name == "libDiagTypes.so" || name == "libStorageDiagTypes.so";
}

/// Whether the class the element names, looked for as the object reader looks (its "objGuid" first,
/// then its "objId"), is one of the diagnostic types. `named`, when given, gets the name as text for
/// a log line.
inline bool NamesDiagnosticClass(XMLElement& element, std::string* named = nullptr) {
  CRkGuid guid;
  if (CRkObjFromXml::GetObjGuid(element, guid, 0) == 1 && !guid.IsEmpty()) {
    if (named != nullptr) *named = "objGuid " + guid.ToStr();
    return IsDiagnosticLibrary(ZentorrLoader::GetLibraryName(guid, 0));
  }
  int id = 0;
  if (CRkObjFromXml::GetObjId(element, id, 0) == 1) {
    if (named != nullptr) *named = "objId " + std::to_string(id);
    return IsDiagnosticLibrary(ZentorrLoader::GetLibraryName(id, 0));
  }
  if (named != nullptr) *named = "no class";
  return false;
}

}  // namespace rkdiag

#endif
