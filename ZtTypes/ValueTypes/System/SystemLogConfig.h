// SystemLogConfig.h: the settings of the system log service: its databases, pruning, limits and level.
#ifndef ZT_VALUETYPES_SYSTEMLOGCONFIG_H
#define ZT_VALUETYPES_SYSTEMLOGCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SystemLogDatabase.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The system log's settings: a primary database (a default one after
/// `Clear`), an optional secondary one, both held by reference and shared
/// by `Clone` and the setters, and six numbers: prune period (30), prune
/// record (1000000), max log (10), max query (5), max queue (1000) and log
/// level (1), stored unchecked.
///
/// XML form (upper camel case): "Primary", "Secondary" (each while held),
/// "PrunePeriod", "PruneRecord", "MaxLog", "MaxQuery", "MaxQue", "LogLevel".
/// The reader resets first; "MaxLog", "MaxQuery" and "MaxQue" of 0 keep
/// their defaults, the other numbers store 0. The databases' passwords
/// travel in this form only: log through `LogText`. `ToXML`, `FromXML`,
/// `ToStr` and `FromStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT SystemLogConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  SystemLogConfig();
  SystemLogConfig(const SystemLogConfig&) = delete;
  SystemLogConfig& operator=(const SystemLogConfig&) = delete;
  ~SystemLogConfig() override;

  /// 61ADA916-ACAC-4249-BD8E-3A6815AC8F7B
  static CRkGuid Guid() { return CRkGuid(0x61ADA916u, 0xACAC, 0x4249, 0xBD8E3A6815AC8F7Bull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void Clear();
  /// Copies this configuration into `target` through its setters; both then
  /// share the database objects.
  virtual void Clone(SystemLogConfig& target);
  /// The held database without a new reference (valid while held), or null.
  virtual SystemLogDatabase* GetPrimaryDatabase();
  /// Takes a reference on `database` before releasing the held one; null
  /// leaves none.
  virtual void SetPrimaryDatabase(SystemLogDatabase* database);
  virtual SystemLogDatabase* GetSecondaryDatabase();
  virtual void SetSecondaryDatabase(SystemLogDatabase* database);
  virtual unsigned int GetMaxQue();
  virtual void SetMaxQue(unsigned int value);
  virtual unsigned int GetMaxLog();
  virtual void SetMaxLog(unsigned int value);
  virtual unsigned int GetMaxQuery();
  virtual void SetMaxQuery(unsigned int value);
  virtual unsigned int GetPrunePeriod();
  virtual void SetPrunePeriod(unsigned int value);
  virtual unsigned int GetPruneRecord();
  virtual void SetPruneRecord(unsigned int value);
  virtual unsigned int GetLogLevel();
  virtual void SetLogLevel(unsigned int value);
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text (the reader resets);
  /// 0, the configuration unchanged, when there is none.
  virtual int FromStr(const char* rootName, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  /// The XML text under `rootName` with every password replaced by "*****"
  /// (left empty when empty): the form for logs and messages.
  std::string LogText(const char* rootName);

 private:
  friend XMLElement& operator<<(XMLElement& element, SystemLogConfig& config);
  friend XMLElement& operator>>(XMLElement& element, SystemLogConfig& config);

  void Write(XMLElement& element, bool redacted);

  SystemLogDatabase* m_primary;
  SystemLogDatabase* m_secondary;
  unsigned int m_prunePeriod;
  unsigned int m_pruneRecord;
  unsigned int m_maxLog;
  unsigned int m_maxQuery;
  unsigned int m_maxQue;
  unsigned int m_logLevel;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, SystemLogConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, SystemLogConfig& config);

#endif
