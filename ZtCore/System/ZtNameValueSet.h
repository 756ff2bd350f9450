// ZtNameValueSet.h: an ordered set of name/value texts with a sectioned text form and an XML form.
#ifndef ZT_SYSTEM_ZTNAMEVALUESET_H
#define ZT_SYSTEM_ZTNAMEVALUESET_H

#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <map>
#include <string>

/// Unique names mapped to values, in byte order of the names. Text form:
/// "[section]\n" then "name=value\n" per pair, nothing escaped (section at
/// most 62 bytes, name 511, value 1022). XML form: one child per pair with the
/// attributes "name" and "value". Only `AddValue` and `operator=` throw.
class ZTRUNTIME_EXPORT CZtNameValueSet : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  typedef std::map<std::string, std::string>::const_iterator const_iterator;

  CZtNameValueSet() {}
  ~CZtNameValueSet() override {}

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  /// The IXMLSerializable GUID answers before the empty-GUID check.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void AddValue(const std::string& name, const std::string& value);
  virtual void RemoveValue(const std::string& name);
  virtual int GetValue(const std::string& name, std::string& value);
  /// 0 (and `text` untouched) for a pair the text form cannot carry: a name
  /// holding "=" or a line feed, a value holding a line feed, or a name or
  /// value beyond its limit; such a pair would read back as other pairs.
  virtual int ToStr(const std::string& section, std::string& text);
  virtual int FromStr(std::string& section, const std::string& text);
  RK_BOOL FromXML(XMLElement& element) override;
  RK_BOOL ToXML(XMLElement& element) override;
  virtual void Clear();

  const_iterator Begin() const { return m_values.begin(); }
  const_iterator End() const { return m_values.end(); }

  CZtNameValueSet& operator=(CZtNameValueSet& other);

 private:
  CZtNameValueSet(const CZtNameValueSet&) = delete;
  std::map<std::string, std::string> m_values;
};

#endif
