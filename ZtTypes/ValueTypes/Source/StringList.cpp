// StringList.cpp: the list of texts and its XML form.
#include "System/StringList.h"

#include "System/ZtQueryInterface.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <algorithm>

namespace {
const char* const kSrc = "Source/StringList";
const char* const kDefaultTag = "string";
}  // namespace

StringList::StringList() : m_itemTag(kDefaultTag) {}

StringList::StringList(const char* itemTag) : m_itemTag(kDefaultTag) {
  // A tag that cannot be stored leaves the default: the list stays usable.
  try {
    if (itemTag != nullptr) m_itemTag = itemTag;
  } catch (...) {
  }
}

StringList::~StringList() {}

E_RESULT StringList::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

RK_INT32 StringList::AddRef(RK_INT32 delta) { return Zentorr<DynamicRef<MultiLock>>::AddRef(delta); }

RK_INT32 StringList::Release(RK_INT32 delta) { return Zentorr<DynamicRef<MultiLock>>::Release(delta); }

void StringList::SetItemTag(const char* tag) {
  if (tag == nullptr) RkThrowInvalidArg("tag", "StringList::SetItemTag", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_itemTag = tag; });
}

std::string StringList::GetItemTag() { return m_itemTag; }

int StringList::GetLength() { return static_cast<int>(size()); }

std::string StringList::GetItem(unsigned int index) {
  if (index >= size()) return std::string();
  return (*this)[index];
}

void StringList::Push(const char* text) {
  if (text == nullptr) RkThrowInvalidArg("text", "StringList::Push", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { push_back(text); });
}

std::string StringList::Pop() {
  if (empty()) return std::string();
  try {
    std::string last = back();
    pop_back();
    return last;
  } catch (...) {
    return std::string();
  }
}

void StringList::Remove(const char* text) {
  if (text == nullptr) return;
  try {
    const std::string value(text);
    erase(std::remove(begin(), end(), value), end());
  } catch (...) {
  }
}

void StringList::Clear() { clear(); }

RK_BOOL StringList::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL StringList::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

int StringList::ToStr(const char* rootName, std::string& out) const {
  return TYPES_XML::ToStr(rootName, *this, out);
}

XMLElement& operator<<(XMLElement& element, const StringList& list) {
  XMLDocument doc;
  element.GetDocument(doc);
  for (const std::string& text : list) {
    XMLElement item;
    item.Create(doc, list.m_itemTag.c_str(), text.c_str());
    element.AppendElement(item);
  }
  return element;
}

const XMLElement& operator>>(const XMLElement& element, StringList& list) {
  XMLElement scope(element);
  const std::string tag = list.GetItemTag();
  for (XMLElement& item : TYPES_XML::SubtreeElements(scope, tag.c_str()))
    list.push_back(item.GetElementValue());
  return element;
}
