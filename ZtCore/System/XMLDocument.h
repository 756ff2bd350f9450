// XMLDocument.h: handle on a whole ixml DOM document, read from and safely written to files.
#ifndef ZT_SYSTEM_XMLDOCUMENT_H
#define ZT_SYSTEM_XMLDOCUMENT_H

#include "System/XMLObject.h"
#include "ZtRuntimeExport.h"

class XMLElement;
class XMLObjectList;

/// Document handle. Create, CreateFromString, CreateFromFile and Clone bind it
/// to a new document that it owns; the element handles it hands out borrow
/// their nodes from it. Files are written through "<file>.wip" and kept as
/// "<file>.bak"; a file that does not load is read from its ".bak". Failures
/// throw CRkException.
class ZTRUNTIME_EXPORT XMLDocument : public XMLObject {
 public:
  XMLDocument();
  XMLDocument(const XMLDocument& other);
  ~XMLDocument() override;
  XMLDocument& operator=(const XMLDocument& other);

  /// Binds the handle to a new, empty, owned document.
  void Create() override;
  void CreateFromString(const char* xml);
  /// Loads the file, or its ".bak" (then copied back over the file).
  void CreateFromFile(const char* filename);
  /// Writes the printed document. With `safe`, through ".wip" (read back
  /// before it replaces the file) and ".bak" (the previous version). With
  /// `ownerOnly` (files that hold keys) the file, its ".wip" and its ".bak"
  /// are readable and writable by the owner only (mode 0600).
  void WriteToFile(const char* filename, int safe, int ownerOnly = 0);
  /// Binds this handle to an owned deep copy of `source`'s document.
  void Clone(XMLDocument& source);

  int GetFirstElement(XMLElement& out);
  int GetLastElement(XMLElement& out);
  int GetNextElement(XMLElement& ref, XMLElement& out);
  int GetPreviousElement(XMLElement& ref, XMLElement& out);
  void AppendElement(XMLElement& element);
  void InsertElement(XMLElement& existingChild, XMLElement& newChild);
  void RemoveElement(XMLElement& element);

  int GetElementsByName(const char* name, XMLObjectList& list);
  int GetElementsByNameNS(const char* namespaceURI, const char* localName, XMLObjectList& list);
  int GetElementByNameIdx(const char* name, unsigned index, XMLElement& out);
  int GetElementByNameNSIdx(const char* namespaceURI, const char* localName, unsigned index, XMLElement& out);
};

#endif
