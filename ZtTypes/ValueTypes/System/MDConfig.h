// MDConfig.h: a camera's motion-detection grid and its limits.
#ifndef ZT_VALUETYPES_MDCONFIG_H
#define ZT_VALUETYPES_MDCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// Rows and columns of the grid of cells, the highest zone sensitivity,
/// the most zones and whether motion alarms are enabled. A new object holds
/// zeros; `SetDefaults` gives 30 by 45, 100, 3 and enabled.
///
/// XML form: "rows", "columns", "maxSensitivity", "maxRegions" (in this
/// order, unlike the fields) and "alarmEnabled", always all five.
/// `FromXML` clears first; `ToXML`, `FromXML` and `ToStr` answer 0 for any
/// failure.
class ZTVALUETYPES_EXPORT MDConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  MDConfig();
  MDConfig(const MDConfig&) = delete;
  ~MDConfig() override;

  /// EAEB7516-E03D-4a1c-8058-197107AD54C1
  static CRkGuid Guid() { return CRkGuid(0xEAEB7516u, 0xE03D, 0x4A1C, 0x8058197107AD54C1ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetRows(unsigned int rows);
  /// Also written through `rows` when it is not null.
  virtual unsigned int GetRows(unsigned int* rows);
  virtual void SetColumns(unsigned int columns);
  virtual unsigned int GetColumns(unsigned int* columns);
  virtual void SetMaxSensitivity(unsigned int maxSensitivity);
  virtual unsigned int GetMaxSensitivity(unsigned int* maxSensitivity);
  virtual void SetMaxRegions(unsigned int maxRegions);
  virtual unsigned int GetMaxRegions(unsigned int* maxRegions);
  virtual void SetAlarmEnabled(int enabled);
  virtual int GetAlarmEnabled();
  /// All five fields 0.
  virtual void Clear();
  virtual void SetDefaults();
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Assign(MDConfig& source);
  MDConfig& operator=(MDConfig& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, MDConfig& config);
  friend XMLElement& operator>>(XMLElement& element, MDConfig& config);

  unsigned int m_rows;
  unsigned int m_columns;
  unsigned int m_maxRegions;
  unsigned int m_maxSensitivity;
  int m_alarmEnabled;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, MDConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, MDConfig& config);

#endif
