// DiagFlagXml.h: the "inAlarm" flag element that several diagnostics write and read (internal).
#ifndef DIAGTYPES_SOURCE_DIAGFLAGXML_H
#define DIAGTYPES_SOURCE_DIAGFLAGXML_H

#include "System/RkDiagXml.h"
#include "System/XML.h"

namespace RK_DIAG_TYPES {

/// An empty "inAlarm" while the flag is set.
inline void WriteAlarmFlag(XMLElement& element, int inAlarm) {
  if (inAlarm != 0) RK_DIAG_XML::Append(element, "inAlarm", nullptr);
}

/// 1 when a child "inAlarm" is present, whatever it holds; else 0.
inline int ReadAlarmFlag(XMLElement& element) {
  int found = 0;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    if (child.GetLocalName() == "inAlarm") found = 1;
    return found == 0;
  });
  return found;
}

}  // namespace RK_DIAG_TYPES

#endif
