// MDRegion.h: one rectangular motion-detection zone of a camera's grid of cells, with its cell mask.
#ifndef ZT_VALUETYPES_MDREGION_H
#define ZT_VALUETYPES_MDREGION_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <memory>
#include <string>

class XMLElement;

/// A zone of the motion-detection grid: upper-left corner (its first cell)
/// and lower-right corner (the cell just past it), sensitivity, threshold
/// (cells in motion that trip the zone, never below 2), name, alarm flag and
/// a mask of one bit per cell, `MaskLength()` bytes, whose layout belongs to
/// the mask's producers and consumers.
///
/// The mask keeps the length it was stored with. Copies of it (`GetMask`,
/// `Assign`, the writer) are `MaskLength()` bytes long: what the stored mask
/// lacks, also when there is none or the corners changed since, is zero.
///
/// XML form: two "coordinate" elements ("position" "upperLeft" and
/// "lowerRight", each with "row" and "column"), "sensitivity", "threshold",
/// "name" (when not empty), "mask" (Base64), "alarmEnabled" and
/// "alarmState" (1 or 0). The reader does not reset: it takes what it finds.
/// Corners read from XML must be in order and span at most MAX_CELLS cells,
/// and a mask must match them; otherwise CRkException -7. Unlike most value
/// types, `ToXML` and `FromXML` let exceptions through; there is no
/// `Clear()`.
class ZTVALUETYPES_EXPORT MDRegion : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// The most cells a zone read from XML may span (a 128 KiB mask): far
  /// beyond any detection grid, far below what a peer could make the zone
  /// allocate otherwise.
  static const unsigned int MAX_CELLS = 1u << 20;

  MDRegion();
  /// Sets the corners, sensitivity, threshold and mask in this order;
  /// throws what `SetMask` throws.
  MDRegion(unsigned int ulRow, unsigned int ulColumn, unsigned int lrRow, unsigned int lrColumn,
           unsigned int sensitivity, unsigned int threshold, unsigned char* mask, unsigned int maskLength);
  MDRegion(const MDRegion&) = delete;
  ~MDRegion() override;

  /// AC4E20DC-1022-43b9-BC3E-E3027CF095CA
  static CRkGuid Guid() { return CRkGuid(0xAC4E20DCu, 0x1022, 0x43B9, 0xBC3EE3027CF095CAull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetUpperLeft(unsigned int row, unsigned int column);
  virtual void SetLowerRight(unsigned int row, unsigned int column);
  virtual void SetSensitivity(unsigned int sensitivity);
  /// 0 and 1 become 2.
  virtual void SetThreshold(unsigned int threshold);
  /// Drops the held mask, then stores a copy of `length` bytes; `length`
  /// must be `MaskLength()` (else -7, no mask held). -21 when memory fails.
  virtual void SetMask(const unsigned char* bytes, unsigned int length);
  /// Refuses null (-7).
  virtual void SetName(const char* name);
  virtual void SetZoneAlarmEnabled(int enabled);
  virtual void SetAlarmState(int state);
  virtual void GetUpperLeft(unsigned int* row, unsigned int* column);
  virtual void GetLowerRight(unsigned int* row, unsigned int* column);
  virtual unsigned int GetSensitivity();
  virtual unsigned int GetThreshold();
  /// A new array of `MaskLength()` bytes (the caller delete[]s it) holding
  /// the mask, and its length. Never throws: without memory, or with a null
  /// pointer given, nothing is written.
  virtual void GetMask(unsigned char** bytes, unsigned int* length);
  virtual std::string GetName();
  virtual int GetZoneAlarmEnabled();
  virtual int GetAlarmState();
  virtual MDRegion& operator=(MDRegion& other);
  /// Copies every field (the threshold as stored) and, when the copied
  /// corners give a mask length, a mask of that length.
  virtual void Assign(MDRegion& source);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Cells of the rectangle (32-bit unsigned arithmetic) divided by 8,
  /// rounded up.
  virtual unsigned int MaskLength();

 private:
  friend XMLElement& operator<<(XMLElement& element, MDRegion& region);
  friend XMLElement& operator>>(XMLElement& element, MDRegion& region);

  /// The mask as `length` bytes, zero where the stored one ends; null when
  /// memory fails.
  std::unique_ptr<unsigned char[]> MaskCopy(unsigned int length) const;

  unsigned int m_ulRow;
  unsigned int m_ulColumn;
  unsigned int m_lrRow;
  unsigned int m_lrColumn;
  unsigned int m_sensitivity;
  unsigned int m_threshold;
  std::unique_ptr<unsigned char[]> m_mask;
  unsigned int m_maskLength;
  std::string m_name;
  int m_alarmEnabled;
};

/// The writer and reader of a zone; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, MDRegion& region);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, MDRegion& region);

#endif
