// RelayStates.h: the states of a run of relay outputs of one device, as four bit planes.
#ifndef ZT_VALUETYPES_RELAYSTATES_H
#define ZT_VALUETYPES_RELAYSTATES_H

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

/// The states of relay outputs offset to offset + length - 1: per output a
/// changed flag, a state of 0 to 3 (two bits) and an enabled flag, held in
/// four planes aligned on absolute multiples of 8 (index i is bit i % 8 of
/// byte i / 8 - offset / 8, least significant first). `SetOffset` and
/// `SetLength` give zeroed planes, so set them first and the bits after.
///
/// XML form: "offset", "length", then the planes "changed",
/// "state1", "state2" and "enabled" as Base64 texts (empty without planes).
/// Documents come from peers: the reader refuses negative or oversized runs
/// and planes of another size than the run's, and leaves the object cleared instead (`FromXML` still
/// answers 1). Every accessor stays within the planes.
///
/// Setters throw CRkException -7 for an index outside the run or without
/// planes; `SetOffset` and `SetLength` throw -7 for a
/// negative or oversized value and -5 when a plane can't be allocated.
/// Getters answer 0 for an index they can't read. Takes no lock.
class ZTVALUETYPES_EXPORT RelayStates : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// 2 x (state1 bit) + (state2 bit); SetState stores other values as 0.
  typedef int RELAY_STATE;

  RelayStates();
  RelayStates(const RelayStates&) = delete;
  RelayStates& operator=(const RelayStates&) = delete;
  ~RelayStates() override;

  /// C7957E8B-F5C9-484e-91F0-2BFB88B81DEB
  static CRkGuid Guid() { return CRkGuid(0xC7957E8Bu, 0xF5C9, 0x484E, 0x91F02BFB88B81DEBull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// New zeroed planes when there is a length; the plane size stays.
  virtual void SetOffset(int offset);
  virtual int GetOffset();
  /// New zeroed planes sized for `length`.
  virtual void SetLength(int length);
  virtual int GetLength();
  virtual void SetChanged(int i, int flag);
  virtual int GetChanged(int i, int* out);
  virtual void SetState(int i, RELAY_STATE state);
  virtual int GetState(int i, RELAY_STATE* out);
  virtual void SetEnabled(int i, int flag);
  virtual int GetEnabled(int i, int* out);
  /// No run; the planes and their size stay.
  virtual void Clear();
  virtual void ClearArrays();
  virtual void InitializeArrays();
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, RelayStates& states);
  friend XMLElement& operator>>(XMLElement& element, RelayStates& states);

  void CheckSettable(int i, int plane, const char* op);

  std::unique_ptr<STATE_PLANES::Run> m_run;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, RelayStates& states);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, RelayStates& states);

#endif
