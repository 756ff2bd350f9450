// RkTextDb.cpp: database texts and their keys.
#include "System/RkTextDb.h"

#include "Source/RkTextHelpers.h"
#include "Source/XmlChildHelpers.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <new>
#include <string>

using RkTextHelpers::NewSet;
using XmlChild::ForEachChild;

// ---------------------------------------------------------------------------
// CRkTextDbKey

CRkGuid CRkTextDbKey::Guid() { return CRkGuid(0xD32852D1u, 0x2407, 0x4484, 0xB4BB3097885C784Full); }

CRkTextDbKey::CRkTextDbKey() {}

// A constructor can't return the result of Set, so a null argument or a failed copy shows only as
// a key whose field and value are both empty.
CRkTextDbKey::CRkTextDbKey(const char* field, const char* value) { Set(field, value); }

CRkTextDbKey::CRkTextDbKey(const CRkTextDbKey& other)
    : Zentorr<DynamicRef<MultiLock>>(other), IXMLSerializable(other) {
  Set(other);
}

CRkTextDbKey::~CRkTextDbKey() {}

E_RESULT CRkTextDbKey::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out, ZT_RESULT::kUnavailable);
}

CRkGuid CRkTextDbKey::ObjGuid() const { return Guid(); }

// The Aux method does the writing and may throw; the exception ends here and becomes 0, which
// CRkTextDb::ToXMLAux takes as its own failure.
RK_BOOL CRkTextDbKey::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element);
  } catch (...) {
    return 0;
  }
}

// Clearing first means a field or value the element doesn't name ends up empty instead of keeping
// its former content. An exception halfway clears again, so no half-read key remains.
RK_BOOL CRkTextDbKey::FromXML(XMLElement& element) {
  Clear();
  try {
    return FromXMLAux(element);
  } catch (...) {
    Clear();
    return 0;
  }
}

// Both strings are needed: a null in either leaves the key empty and returns 0, while an empty
// string is accepted. The old content is gone in either case, since the clearing comes before the
// checks.
int CRkTextDbKey::Set(const char* field, const char* value) {
  Clear();
  if (field == nullptr || value == nullptr) return 0;
  try {
    m_field = field;
    m_value = value;
  } catch (...) {
    Clear();
    return 0;
  }
  return 1;
}

// The early return for the same object matters: Set(field, value) clears before it copies, and the
// pointers from GetField and GetValue would then refer to strings already emptied.
int CRkTextDbKey::Set(const CRkTextDbKey& other) {
  if (this == &other) return 1;
  return Set(other.GetField(), other.GetValue());
}

const char* CRkTextDbKey::GetField() const { return m_field.c_str(); }

const char* CRkTextDbKey::GetValue() const { return m_value.c_str(); }

void CRkTextDbKey::Clear() {
  m_field.clear();
  m_value.clear();
}

CRkTextDbKey* CRkTextDbKey::Clone() const { return NewInst(*this); }

bool CRkTextDbKey::operator==(const CRkTextDbKey& other) const {
  return m_field == other.m_field && m_value == other.m_value;
}

// The result of Set is dropped here, so a copy that ran out of memory shows as an empty key.
CRkTextDbKey& CRkTextDbKey::operator=(const CRkTextDbKey& other) {
  if (this != &other) Set(other.GetField(), other.GetValue());
  return *this;
}

// Empty parts are left out of the XML. FromXML starts from a cleared key, so a part left out reads
// back as empty.
int CRkTextDbKey::ToXMLAux(XMLElement& element) {
  if (!m_field.empty()) XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_KEY_FIELD, m_field.c_str());
  if (!m_value.empty()) XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_KEY_VALUE, m_value.c_str());
  return 1;
}

// Children with other names are passed over, and neither part is required. If a name occurs twice,
// the later child replaces the earlier one. Returning true from the lambda goes on to the next
// child.
int CRkTextDbKey::FromXMLAux(XMLElement& element) {
  ForEachChild(element, [this](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == RK_TEXT::XML_ELEM_RKT_KEY_FIELD)
      m_field = child.GetElementValue();
    else if (name == RK_TEXT::XML_ELEM_RKT_KEY_VALUE)
      m_value = child.GetElementValue();
    return true;
  });
  return 1;
}

// The nothrow form gives null when memory runs out, which FromXMLAuxKeys tests through IsEmpty.
CRkTextDbKey* CRkTextDbKey::Alloc() { return new (std::nothrow) CRkTextDbKey(); }

CRkTextDbKey* CRkTextDbKey::NewInst(const char* field, const char* value) {
  return NewSet<CRkTextDbKey>([&](CRkTextDbKey& key) { return key.Set(field, value); });
}

CRkTextDbKey* CRkTextDbKey::NewInst(const CRkTextDbKey& other) {
  return NewSet<CRkTextDbKey>([&](CRkTextDbKey& key) { return key.Set(other); });
}

// ---------------------------------------------------------------------------
// CRkTextDb

CRkGuid CRkTextDb::Guid() { return CRkGuid(0xFF21BF25u, 0xD06B, 0x4255, 0x9402B515D0CCF27Aull); }

// A parameter number of -1 stands for none: the overloads without a number pass it, and ToXMLAux
// writes the number from 0 upwards.
CRkTextDb::CRkTextDb() : m_paramNum(-1) {}

// The keys are cloned by Set, not shared, so changing a key of the copy leaves the source as it
// was.
CRkTextDb::CRkTextDb(const CRkTextDb& other) : CRkText(other), m_paramNum(-1) { Set(other); }

CRkTextDb::CRkTextDb(int paramNum, va_list& keys, const char* table, const char* field) : m_paramNum(-1) {
  Set(paramNum, keys, table, field);
}

CRkTextDb::CRkTextDb(va_list& keys, const char* table, const char* field) : m_paramNum(-1) {
  Set(keys, table, field);
}

// The key is stored by reference, not copied: the text and the caller then hold the same key
// object.
CRkTextDb::CRkTextDb(int paramNum, const char* table, const char* field, CRkTextDbKey* key) : m_paramNum(-1) {
  SetAux(paramNum, key, nullptr, nullptr, table, field);
}

CRkTextDb::CRkTextDb(const char* table, const char* field, CRkTextDbKey* key) : m_paramNum(-1) {
  SetAux(-1, key, nullptr, nullptr, table, field);
}

// The keys after key2 are read as CRkTextDbKey pointers up to the first null, so the call must end
// its list with a null pointer, as in (3, table, field, k1, k2, k3, nullptr). With a null key2 the
// variable part isn't read.
CRkTextDb::CRkTextDb(int paramNum, const char* table, const char* field, CRkTextDbKey* key1,
                     CRkTextDbKey* key2, ...)
    : m_paramNum(-1) {
  va_list rest;
  va_start(rest, key2);
  SetAux(paramNum, key1, key2, &rest, table, field);
  va_end(rest);
}

CRkTextDb::CRkTextDb(const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2, ...)
    : m_paramNum(-1) {
  va_list rest;
  va_start(rest, key2);
  SetAux(-1, key1, key2, &rest, table, field);
  va_end(rest);
}

CRkTextDb::~CRkTextDb() {}

CRkTextDb* CRkTextDb::Alloc() { return new (std::nothrow) CRkTextDb(); }

CRkTextDb* CRkTextDb::NewInst(const CRkTextDb& other) {
  return NewSet<CRkTextDb>([&](CRkTextDb& text) { return text.Set(other); });
}

CRkTextDb* CRkTextDb::NewInst(int paramNum, va_list& keys, const char* table, const char* field) {
  return NewSet<CRkTextDb>([&](CRkTextDb& text) { return text.Set(paramNum, keys, table, field); });
}

CRkTextDb* CRkTextDb::NewInst(va_list& keys, const char* table, const char* field) {
  return NewInst(-1, keys, table, field);
}

CRkTextDb* CRkTextDb::NewInst(int paramNum, const char* table, const char* field, CRkTextDbKey* key) {
  return NewInstAux(paramNum, key, nullptr, nullptr, table, field);
}

CRkTextDb* CRkTextDb::NewInst(const char* table, const char* field, CRkTextDbKey* key) {
  return NewInstAux(-1, key, nullptr, nullptr, table, field);
}

// va_start and va_end have to stand in the variadic function itself, so each of these overloads
// opens the list and hands a pointer to it down to the Aux method that reads it.
CRkTextDb* CRkTextDb::NewInst(int paramNum, const char* table, const char* field, CRkTextDbKey* key1,
                              CRkTextDbKey* key2, ...) {
  va_list rest;
  va_start(rest, key2);
  CRkTextDb* text = NewInstAux(paramNum, key1, key2, &rest, table, field);
  va_end(rest);
  return text;
}

CRkTextDb* CRkTextDb::NewInst(const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2,
                              ...) {
  va_list rest;
  va_start(rest, key2);
  CRkTextDb* text = NewInstAux(-1, key1, key2, &rest, table, field);
  va_end(rest);
  return text;
}

// A null `rest` tells that there is no variable part, which lets the one-key and the many-key
// overloads share this path.
CRkTextDb* CRkTextDb::NewInstAux(int paramNum, CRkTextDbKey* key1, CRkTextDbKey* key2, va_list* rest,
                                 const char* table, const char* field) {
  return NewSet<CRkTextDb>(
      [&](CRkTextDb& text) { return text.SetAux(paramNum, key1, key2, rest, table, field); });
}

CRkGuid CRkTextDb::ObjGuid() const { return Guid(); }

int CRkTextDb::IsEqual(const CRkText* other) const { return RkTextHelpers::SameKindEqual(*this, other); }

int CRkTextDb::SetParamNum(int paramNum) {
  m_paramNum = paramNum;
  return 1;
}

// Children are appended step by step, so when a key fails and 0 is returned, those written before
// it remain in the element. Parameter number 0 is written, a negative one is not. The element for
// the keys is written even when there are none.
int CRkTextDb::ToXMLAux(XMLElement& element) {
  XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_OBJ_GUID, Guid().ToStr().c_str());
  if (m_paramNum >= 0)
    XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_PARAM_NUM, std::to_string(m_paramNum).c_str());
  if (!m_table.empty()) XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_TABLE, m_table.c_str());
  if (!m_field.empty()) XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_FIELD, m_field.c_str());

  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement keys;
  keys.Create(doc, RK_TEXT::XML_ELEM_RKT_KEYS, nullptr);
  for (const CZtAutoRef<CRkTextDbKey>& key : m_keys) {
    XMLElement keyElement;
    keyElement.Create(doc, RK_TEXT::XML_ELEM_RKT_KEY, nullptr);
    // ToXML is not const in the serialisable interface; writing changes
    // nothing of the key.
    if (!const_cast<CRkTextDbKey*>(key.Raw())->ToXML(keyElement)) return 0;
    keys.AppendElement(keyElement);
  }
  element.AppendElement(keys);
  return 1;
}

// Nothing is cleared here: the keys read are added to those already held, so the text should be
// empty beforehand. Children with unknown names are passed over.
int CRkTextDb::FromXMLAux(XMLElement& element) {
  // An element without any child node is an empty text, which reads fine;
  // any content must name a whole row.
  XMLElement first;
  if (!element.GetFirstElement(first)) return 1;
  // The lambda's return value just tells whether to go on with the next child; failure is carried
  // out through this variable.
  int result = 1;
  ForEachChild(element, [this, &result](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == RK_TEXT::XML_ELEM_RKT_TABLE) {
      m_table = child.GetElementValue();
    } else if (name == RK_TEXT::XML_ELEM_RKT_FIELD) {
      m_field = child.GetElementValue();
    } else if (name == RK_TEXT::XML_ELEM_RKT_PARAM_NUM) {
      if (!XmlChild::ReadInt32Value(child, m_paramNum)) {
        result = 0;
        return false;
      }
    } else if (name == RK_TEXT::XML_ELEM_RKT_KEYS) {
      if (!FromXMLAuxKeys(child)) {
        result = 0;
        return false;
      }
    }
    return true;
  });
  if (!result) return 0;
  // Reading each child well isn't enough: a table and a field with an empty list of keys still
  // give 0, since no row would be named.
  return !m_table.empty() && !m_field.empty() && !m_keys.empty() ? 1 : 0;
}

int CRkTextDb::FromXMLAuxKeys(XMLElement& keys) {
  int result = 1;
  ForEachChild(keys, [this, &result](XMLElement& child) {
    if (child.GetLocalName() != RK_TEXT::XML_ELEM_RKT_KEY) return true;
    // This holder keeps the new key for the length of one step; the list takes its own reference,
    // and a key that could not be read or appended goes away with the holder.
    CZtAutoRef<CRkTextDbKey> key(CRkTextDbKey::Alloc(), 0);
    if (key.IsEmpty() || !key->FromXML(child) || !SetAuxKeyAppendRef(key.Raw())) {
      result = 0;
      return false;
    }
    return true;
  });
  return result;
}

int CRkTextDb::GetParamNum() const { return m_paramNum; }

// The text doesn't build its words itself but calls the evaluator back with its parts. An empty
// text succeeds with empty words before the evaluator is looked at, so a null evaluator fails only
// for a text with content.
int CRkTextDb::Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const {
  out.clear();
  if (IsEmpty()) return 1;
  if (evaluator == nullptr) return 0;
  std::vector<CRkTextDbKey*> keys;
  if (!GetKeysForEval(keys)) return 0;
  return evaluator->EvalDbText(m_table.c_str(), m_field.c_str(), keys, out, context);
}

// The table alone decides: a text that has keys or a field but no table counts as empty, and Eval
// gives no words for it.
int CRkTextDb::IsEmpty() const { return m_table.empty() ? 1 : 0; }

void CRkTextDb::Clear() {
  m_paramNum = -1;
  m_table.clear();
  m_field.clear();
  KeysClear();
}

// Copies all or nothing: a failed step clears what the earlier one stored. A source without table
// or field gives 0 as well, because its getters return null and SetAuxBasic refuses that; this
// text is then left empty.
int CRkTextDb::Set(const CRkTextDb& other) {
  if (this == &other) return 1;
  Clear();
  if (SetAuxKeysClone(other.m_keys) && SetAuxBasic(other.m_paramNum, other.GetTable(), other.GetField()))
    return 1;
  Clear();
  return 0;
}

// The list is taken by reference and is advanced by the reads here and in SetAux. The caller that
// started it still has to end it.
int CRkTextDb::Set(int paramNum, va_list& keys, const char* table, const char* field) {
  CRkTextDbKey* key1 = va_arg(keys, CRkTextDbKey*);
  // A null first key ends the list; nothing more is read from it.
  CRkTextDbKey* key2 = key1 != nullptr ? va_arg(keys, CRkTextDbKey*) : nullptr;
  // With a null key2 the end of the list has already been met, so no list is passed on and nothing
  // can be read beyond it.
  return SetAux(paramNum, key1, key2, key2 != nullptr ? &keys : nullptr, table, field);
}

int CRkTextDb::Set(va_list& keys, const char* table, const char* field) {
  return Set(-1, keys, table, field);
}

int CRkTextDb::Set(int paramNum, const char* table, const char* field, CRkTextDbKey* key) {
  return SetAux(paramNum, key, nullptr, nullptr, table, field);
}

int CRkTextDb::Set(const char* table, const char* field, CRkTextDbKey* key) {
  return SetAux(-1, key, nullptr, nullptr, table, field);
}

int CRkTextDb::Set(int paramNum, const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2,
                   ...) {
  va_list rest;
  va_start(rest, key2);
  const int result = SetAux(paramNum, key1, key2, &rest, table, field);
  va_end(rest);
  return result;
}

int CRkTextDb::Set(const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2, ...) {
  va_list rest;
  va_start(rest, key2);
  const int result = SetAux(-1, key1, key2, &rest, table, field);
  va_end(rest);
  return result;
}

// The old name is dropped before the new one is checked, so a null or empty argument returns 0 and
// leaves the whole text counting as empty.
int CRkTextDb::SetTable(const char* table) {
  m_table.clear();
  if (table == nullptr || *table == '\0') return 0;
  try {
    m_table = table;
  } catch (...) {
    m_table.clear();
    return 0;
  }
  return 1;
}

int CRkTextDb::SetField(const char* field) {
  m_field.clear();
  if (field == nullptr || *field == '\0') return 0;
  try {
    m_field = field;
  } catch (...) {
    m_field.clear();
    return 0;
  }
  return 1;
}

// Shares the caller's key: a later change to that key also changes this text. The overload below
// makes a key of its own from the two strings.
int CRkTextDb::KeyAppend(CRkTextDbKey* key) { return SetAuxKeyAppendRef(key); }

int CRkTextDb::KeyAppend(const char* field, const char* value) {
  CZtAutoRef<CRkTextDbKey> key(CRkTextDbKey::NewInst(field, value), 0);
  if (key.IsEmpty()) return 0;
  return SetAuxKeyAppendRef(key.Raw());
}

void CRkTextDb::KeysClear() {
  // Release outside the vector's own clear: a last release runs foreign
  // code, which must not see a half-destroyed sequence.
  Keys released;
  released.swap(m_keys);
}

// Gives null, not an empty string, when no table is set; the getters of CRkTextDbKey return an
// empty string in that case.
const char* CRkTextDb::GetTable() const { return m_table.empty() ? nullptr : m_table.c_str(); }

const char* CRkTextDb::GetField() const { return m_field.empty() ? nullptr : m_field.c_str(); }

// The pointer is lent without a reference for the caller, so it holds only while something keeps
// the key, such as this text. An index past the end gives null.
CRkTextDbKey* CRkTextDb::GetKey(unsigned int index) const {
  if (index >= m_keys.size()) return nullptr;
  return const_cast<CRkTextDbKey*>(m_keys[index].Raw());
}

unsigned int CRkTextDb::GetKeyCount() const { return static_cast<unsigned int>(m_keys.size()); }

CRkText* CRkTextDb::Clone() const { return NewInst(*this); }

// Collects plain pointers in list order, without references of their own; they serve for the one
// evaluator call in Eval, during which this text must keep its keys.
int CRkTextDb::GetKeysForEval(std::vector<CRkTextDbKey*>& out) const {
  out.clear();
  try {
    out.reserve(m_keys.size());
    for (const CZtAutoRef<CRkTextDbKey>& key : m_keys) out.push_back(const_cast<CRkTextDbKey*>(key.Raw()));
  } catch (...) {
    out.clear();
    return 0;
  }
  return 1;
}

// Both copies are made before either member is touched, so running out of memory leaves table,
// field and number as they were. The swaps don't throw.
int CRkTextDb::SetAuxBasic(int paramNum, const char* table, const char* field) {
  if (table == nullptr || *table == '\0' || field == nullptr || *field == '\0') return 0;
  try {
    std::string newTable(table);
    std::string newField(field);
    m_table.swap(newTable);
    m_field.swap(newField);
  } catch (...) {
    return 0;
  }
  m_paramNum = paramNum;
  return 1;
}

// Success is judged by comparing list sizes, so m_keys must be empty on entry, as it is after the
// Clear in Set. With three keys and a failing second clone, the loop stops at size 1, which
// differs from 3, and the list is emptied.
int CRkTextDb::SetAuxKeysClone(const Keys& keys) {
  for (const CZtAutoRef<CRkTextDbKey>& key : keys) {
    CZtAutoRef<CRkTextDbKey> clone(key->Clone(), 0);
    if (clone.IsEmpty() || !SetAuxKeyAppendRef(clone.Raw())) break;
  }
  if (m_keys.size() != keys.size()) {
    KeysClear();
    return 0;
  }
  return 1;
}

int CRkTextDb::SetAuxKeyAppendRef(CRkTextDbKey* key) {
  if (key == nullptr) return 0;
  try {
    m_keys.push_back(CZtAutoRef<CRkTextDbKey>(key, 1));
  } catch (...) {
    return 0;
  }
  return 1;
}

// At least one key is required, so a null key1 fails. For k1, k2, k3 and null, k1 and k2 come from
// the named arguments, k3 from the list, and the null read next ends the loop with three keys
// stored. Keys stored before a failure stay; SetAux clears them.
int CRkTextDb::SetAuxStoreVarArgKeyRefs(CRkTextDbKey* key1, CRkTextDbKey* key2, va_list* rest) {
  if (key1 == nullptr || !SetAuxKeyAppendRef(key1)) return 0;
  // The list ends at the first null key; with a null key2 nothing is read
  // from `rest` at all.
  CRkTextDbKey* key = key2;
  while (key != nullptr) {
    if (!SetAuxKeyAppendRef(key)) return 0;
    key = rest != nullptr ? va_arg(*rest, CRkTextDbKey*) : nullptr;
  }
  return 1;
}

// The one path behind the setters that take keys. Whatever the text held is dropped first, and if
// the keys or the names fail it ends empty, never half set.
int CRkTextDb::SetAux(int paramNum, CRkTextDbKey* key1, CRkTextDbKey* key2, va_list* rest, const char* table,
                      const char* field) {
  Clear();
  const int keysOk = SetAuxStoreVarArgKeyRefs(key1, key2, rest);
  const int basicOk = keysOk ? SetAuxBasic(paramNum, table, field) : 0;
  if (keysOk && basicOk) return 1;
  Clear();
  return 0;
}

bool CRkTextDb::operator==(const CRkTextDb& other) const {
  if (m_paramNum != other.m_paramNum || m_keys.size() != other.m_keys.size() || m_table != other.m_table ||
      m_field != other.m_field)
    return false;
  // Keys are compared in order and by content, not by pointer: the same keys in another order make
  // the texts differ, while separate but equal key objects do not.
  for (size_t i = 0; i < m_keys.size(); ++i) {
    if (!(*m_keys[i] == *other.m_keys[i])) return false;
  }
  return true;
}

// A failed copy isn't reported here; it leaves this text empty.
CRkTextDb& CRkTextDb::operator=(const CRkTextDb& other) {
  if (this != &other) Set(other);
  return *this;
}
