// RkTextDb.h: database texts, which name a text kept in a database by table, field and keys.
#ifndef ZT_SYSTEM_RKTEXTDB_H
#define ZT_SYSTEM_RKTEXTDB_H

#include "System/RkGuid.h"
#include "System/RkText.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/ZtAutoRef.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <string>
#include <vector>

class XMLElement;

/// Element names of the XML forms of database texts and their keys.
namespace RK_TEXT {
constexpr const char* XML_ELEM_RKT_TABLE = "table";
constexpr const char* XML_ELEM_RKT_FIELD = "field";
constexpr const char* XML_ELEM_RKT_KEYS = "keys";
constexpr const char* XML_ELEM_RKT_KEY = "key";
constexpr const char* XML_ELEM_RKT_KEY_FIELD = "field";
constexpr const char* XML_ELEM_RKT_KEY_VALUE = "value";
}  // namespace RK_TEXT

/// One key of a database text: a field name and the value that selects the
/// row; both may be empty. Reference counted and serialisable, but not a text
/// itself: QueryInterface answers -20 for every interface but IZentorr and
/// IXMLSerializable. Failures are answered with 0 or null; nothing throws.
class ZTRUNTIME_EXPORT CRkTextDbKey : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkTextDbKey();
  CRkTextDbKey(const char* field, const char* value);
  CRkTextDbKey(const CRkTextDbKey& other);
  ~CRkTextDbKey() override;

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override;

  /// Writes "field" and "value", each only when not empty; 0 on exception.
  RK_BOOL ToXML(XMLElement& element) override;
  /// Clears, then reads "field" and "value"; an exception leaves the key
  /// cleared and gives 0.
  RK_BOOL FromXML(XMLElement& element) override;

  /// Clears; a null argument gives 0, otherwise both are copied (empty
  /// strings accepted) and the result is 1.
  int Set(const char* field, const char* value);
  int Set(const CRkTextDbKey& other);
  /// Never null: an empty string when empty.
  const char* GetField() const;
  const char* GetValue() const;
  void Clear();
  /// A new copy with one reference for the caller, or null.
  CRkTextDbKey* Clone() const;

  bool operator==(const CRkTextDbKey& other) const;
  bool operator!=(const CRkTextDbKey& other) const { return !(*this == other); }
  CRkTextDbKey& operator=(const CRkTextDbKey& other);

  int ToXMLAux(XMLElement& element);
  int FromXMLAux(XMLElement& element);

  /// A new empty key with one reference, or null.
  static CRkTextDbKey* Alloc();
  static CRkTextDbKey* NewInst(const char* field, const char* value);
  static CRkTextDbKey* NewInst(const CRkTextDbKey& other);

  /// Class GUID D32852D1-2407-4484-B4BB-3097885C784F (never written to XML).
  static CRkGuid Guid();

 private:
  std::string m_field;
  std::string m_value;
};

/// Database text: names a text kept in a database by table, field and the
/// keys that select the row, and hands them to the evaluator's EvalDbText. It
/// holds one reference to each key; storing a key never takes over the
/// caller's reference. Empty when the table is empty; a text that Set
/// accepted has a table, a field and at least one key.
///
/// The key lists of the variable forms end at the first null key. A refused
/// Set leaves the text cleared. Failures are answered with 0 or null.
class ZTRUNTIME_EXPORT CRkTextDb : public CRkText {
 public:
  typedef std::vector<CZtAutoRef<CRkTextDbKey>> Keys;

  CRkTextDb();
  CRkTextDb(const CRkTextDb& other);
  CRkTextDb(int paramNum, va_list& keys, const char* table, const char* field);
  CRkTextDb(va_list& keys, const char* table, const char* field);
  CRkTextDb(int paramNum, const char* table, const char* field, CRkTextDbKey* key);
  CRkTextDb(const char* table, const char* field, CRkTextDbKey* key);
  CRkTextDb(int paramNum, const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2, ...);
  CRkTextDb(const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2, ...);
  ~CRkTextDb() override;

  static CRkTextDb* Alloc();
  static CRkTextDb* NewInst(const CRkTextDb& other);
  static CRkTextDb* NewInst(int paramNum, va_list& keys, const char* table, const char* field);
  static CRkTextDb* NewInst(va_list& keys, const char* table, const char* field);
  static CRkTextDb* NewInst(int paramNum, const char* table, const char* field, CRkTextDbKey* key);
  static CRkTextDb* NewInst(const char* table, const char* field, CRkTextDbKey* key);
  static CRkTextDb* NewInst(int paramNum, const char* table, const char* field, CRkTextDbKey* key1,
                            CRkTextDbKey* key2, ...);
  static CRkTextDb* NewInst(const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2,
                            ...);
  /// Alloc() and SetAux with the same arguments; null on failure.
  static CRkTextDb* NewInstAux(int paramNum, CRkTextDbKey* key1, CRkTextDbKey* key2, va_list* rest,
                               const char* table, const char* field);

  CRkGuid ObjGuid() const override;
  int IsEqual(const CRkText* other) const override;
  /// Stores `paramNum`, 1.
  int SetParamNum(int paramNum) override;
  /// "objGuid", "paramNum" (when 0 or more), "table" and "field" (when not
  /// empty) and always "keys" with one "key" per key.
  int ToXMLAux(XMLElement& element) override;
  /// 1 only when table, field and keys were all read.
  int FromXMLAux(XMLElement& element) override;

  int GetParamNum() const override;
  /// An empty text gives 1 and an empty `out` without the evaluator.
  int Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const override;
  int IsEmpty() const override;
  void Clear() override;
  /// Deep copy: the keys are cloned. An empty text cannot be copied.
  virtual int Set(const CRkTextDb& other);
  virtual int Set(int paramNum, va_list& keys, const char* table, const char* field);
  virtual int Set(va_list& keys, const char* table, const char* field);
  virtual int Set(int paramNum, const char* table, const char* field, CRkTextDbKey* key);
  virtual int Set(const char* table, const char* field, CRkTextDbKey* key);
  virtual int Set(int paramNum, const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2,
                  ...);
  virtual int Set(const char* table, const char* field, CRkTextDbKey* key1, CRkTextDbKey* key2, ...);
  /// A null or empty argument empties the string and gives 0.
  virtual int SetTable(const char* table);
  virtual int SetField(const char* field);
  /// Appends `key` with a reference of the text's own; null gives 0.
  virtual int KeyAppend(CRkTextDbKey* key);
  virtual int KeyAppend(const char* field, const char* value);
  virtual void KeysClear();
  /// Null when empty.
  virtual const char* GetTable() const;
  virtual const char* GetField() const;
  /// The key without a new reference; null when out of range.
  virtual CRkTextDbKey* GetKey(unsigned int index) const;
  virtual unsigned int GetKeyCount() const;
  CRkText* Clone() const override;
  /// The keys in order as plain pointers, valid while the text lives.
  virtual int GetKeysForEval(std::vector<CRkTextDbKey*>& out) const;
  virtual int SetAuxBasic(int paramNum, const char* table, const char* field);
  virtual int SetAuxKeysClone(const Keys& keys);
  virtual int SetAuxKeyAppendRef(CRkTextDbKey* key);
  virtual int SetAuxStoreVarArgKeyRefs(CRkTextDbKey* key1, CRkTextDbKey* key2, va_list* rest);
  virtual int SetAux(int paramNum, CRkTextDbKey* key1, CRkTextDbKey* key2, va_list* rest, const char* table,
                     const char* field);
  virtual int FromXMLAuxKeys(XMLElement& keys);

  bool operator==(const CRkTextDb& other) const;
  bool operator!=(const CRkTextDb& other) const { return !(*this == other); }
  CRkTextDb& operator=(const CRkTextDb& other);

  /// Class GUID FF21BF25-D06B-4255-9402-B515D0CCF27A.
  static CRkGuid Guid();

 private:
  int m_paramNum;
  std::string m_table;
  std::string m_field;
  Keys m_keys;
};

#endif
