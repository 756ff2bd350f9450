// XMLObjectList.h: owner of an ixml node list filled by element lookups.
#ifndef ZT_SYSTEM_XMLOBJECTLIST_H
#define ZT_SYSTEM_XMLOBJECTLIST_H

#include "System/XMLObject.h"
#include "ZtRuntimeExport.h"

/// Owns one ixml node list (not the nodes in it) and frees it in Free() and in
/// its destructor. Items are handed out as borrowed handles.
class ZTRUNTIME_EXPORT XMLObjectList {
 public:
  XMLObjectList();
  ~XMLObjectList();

  IXML_NodeList* GetDOMObjectList();
  /// Takes the list (a list held before is freed); null gives -7.
  void SetDOMObjectList(IXML_NodeList* list);
  unsigned GetLength();
  /// Binds `out` to the item and returns 1, or returns 0 and leaves `out`
  /// unchanged when there is no such item.
  int GetItem(unsigned index, XMLObject& out);
  void Free();

 private:
  XMLObjectList(const XMLObjectList&) = delete;
  XMLObjectList& operator=(const XMLObjectList&) = delete;

  IXML_NodeList* m_list;
  // The cell of the last item handed out: readers walk the list in order,
  // and ixml's own look-up walks from the head on every call.
  IXML_NodeList* m_cursor;
  unsigned m_cursorIndex;
};

#endif
