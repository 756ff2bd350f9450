// IStringList.h: the operations of the value types' string list, for the libraries that have the loader
// make string lists without linking the value types library.
#ifndef ZT_SYSTEM_ISTRINGLIST_H
#define ZT_SYSTEM_ISTRINGLIST_H

#include "System/RkTypes.h"

#include <string>

class XMLElement;

/// StringList (libZtValueTypes, object id 330) documents these operations. A library that cannot link
/// the value types library (the audio-visual types, which that library links) holds and hands out its
/// string lists through this interface: it has no out-of-line function, so its type information is
/// wherever it is used, and the sanitizers' type check follows a call through it without the list's
/// own class. Counting is the list's own.
class IStringList {
 public:
  virtual ~IStringList() = default;
  virtual RK_INT32 AddRef(RK_INT32 delta) = 0;
  virtual RK_INT32 Release(RK_INT32 delta) = 0;
  virtual void SetItemTag(const char* tag) = 0;
  virtual std::string GetItemTag() = 0;
  virtual int GetLength() = 0;
  virtual std::string GetItem(unsigned int index) = 0;
  virtual void Push(const char* text) = 0;
  virtual std::string Pop() = 0;
  virtual void Remove(const char* text) = 0;
  virtual void Clear() = 0;
  virtual RK_BOOL ToXML(XMLElement& element) = 0;
  virtual RK_BOOL FromXML(XMLElement& element) = 0;
};

#endif
