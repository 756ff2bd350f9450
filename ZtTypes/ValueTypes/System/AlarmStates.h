// AlarmStates.h: the states of a run of alarm inputs of one device, as four bit planes.
#ifndef ZT_VALUETYPES_ALARMSTATES_H
#define ZT_VALUETYPES_ALARMSTATES_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <memory>
#include <string>

class XMLElement;

namespace STATE_PLANES {
struct Run;
}

/// The states of alarm inputs offset to offset + length - 1: per input a
/// changed flag, a state of 0 to 3 (two bits) and an enabled flag, held in
/// four planes aligned on absolute multiples of 8 (index i is bit i % 8 of
/// byte i / 8 - offset / 8, least significant first). `SetOffset` and
/// `SetLength` give zeroed planes, so set them first and the bits after.
/// The one value type that answers its object id (990) from `GetObjId`.
///
/// XML form: "objId" (990), "offset", "length", then the planes "changed",
/// "state1", "state2" and "enabled" as Base64 texts (empty without planes).
/// Documents come from peers: the reader refuses negative or oversized runs
/// and planes longer than the run needs or shorter than it covers, or of
/// unequal sizes, and leaves the object cleared instead (`FromXML` still
/// answers 1). Every accessor stays within the planes.
///
/// Setters throw CRkException -16 on an object without planes and -7 for an
/// index outside the run; `SetOffset` and `SetLength` throw -7 for a
/// negative or oversized value and -5 when a plane can't be allocated.
/// Getters answer 0 for an index they can't read. Takes no lock.
class ZTVALUETYPES_EXPORT AlarmStates : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// 2 x (state1 bit) + (state2 bit); SetState stores other values as 0.
  typedef int ALARM_STATE;
  /// The four states of an input.
  enum : int { INACTIVE = 0, ACTIVE = 1, FAULT = 2, SHORT = 3 };

  AlarmStates();
  AlarmStates(const AlarmStates&) = delete;
  AlarmStates& operator=(const AlarmStates&) = delete;
  ~AlarmStates() override;

  /// 0BC296C7-859C-433c-9407-C2CC77BAE076
  static CRkGuid Guid() { return CRkGuid(0x0BC296C7u, 0x859C, 0x433C, 0x9407C2CC77BAE076ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  OBJECT_ID GetObjId() const override { return 990; }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// New zeroed planes when there is a length; the plane size stays.
  virtual void SetOffset(int offset);
  virtual int GetOffset();
  /// New zeroed planes sized for `length`.
  virtual void SetLength(int length);
  virtual int GetLength();
  virtual void SetChanged(int i, int flag);
  virtual int GetChanged(int i, int* out);
  virtual void SetState(int i, ALARM_STATE state);
  virtual int GetState(int i, ALARM_STATE* out);
  virtual void SetEnabled(int i, int flag);
  virtual int GetEnabled(int i, int* out);
  /// No run, no planes, plane size 0.
  virtual void Clear();
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  void ClearArrays();
  void InitializeArrays();

 private:
  friend XMLElement& operator<<(XMLElement& element, AlarmStates& states);
  friend XMLElement& operator>>(XMLElement& element, AlarmStates& states);

  void CheckSettable(int i, int plane, const char* op);

  std::unique_ptr<STATE_PLANES::Run> m_run;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, AlarmStates& states);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, AlarmStates& states);

#endif
