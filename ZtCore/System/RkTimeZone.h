// RkTimeZone.h: one time zone of the system's zone table and one daylight-saving change of a zone.
#ifndef ZT_SYSTEM_RKTIMEZONE_H
#define ZT_SYSTEM_RKTIMEZONE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <cstdint>
#include <string>

class XMLElement;

/// One zone as the system's zone table lists it (country code, coordinates,
/// zone name, comment) with its offsets in minutes, positive west of
/// Greenwich (the standard GMT offset and what daylight saving time adds)
/// and the time of its next daylight-saving change in seconds since 1970,
/// kept in 64 bits.
///
/// Code, coordinates and name refuse null and empty texts, the comment only
/// null (CRkException -7); a text that cannot be copied throws -21 with its
/// own message. XML form: "code", "coord", "name", "comment",
/// "gmtOffsetMin", "dstOffsetMin", "dstChangeTimeSec", each only when not
/// empty or 0. The reader clears first and walks the direct children only,
/// the last of a name winning; an empty code, coordinates or name, or a
/// number that is not a whole signed decimal, ends it with 0. `ToXML` and
/// `FromXML` answer 0 for any failure. Made through the types library (object
/// id 1310) by the OS layer's zone queries. Takes no lock.
class ZTRUNTIME_EXPORT CRkTimeZone : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkTimeZone();
  /// A fresh object with the fields of `other`.
  CRkTimeZone(const CRkTimeZone& other);
  ~CRkTimeZone() override;

  /// 49D28569-16A7-47c1-933A-3559ADE87658
  static CRkGuid Guid() { return CRkGuid(0x49D28569u, 0x16A7, 0x47C1, 0x933A3559ADE87658ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual CRkTimeZone& operator=(const CRkTimeZone& other);
  virtual void SetCode(const char* code);
  virtual const std::string& GetCode() const;
  virtual void SetCoord(const char* coord);
  virtual const std::string& GetCoord() const;
  virtual void SetName(const char* name);
  virtual const std::string& GetName() const;
  virtual void SetComment(const char* comment);
  virtual const std::string& GetComment() const;
  virtual void SetGmtOffset(int minutes);
  virtual int GetGmtOffset() const;
  virtual void SetDstOffset(int minutes);
  virtual int GetDstOffset() const;
  virtual void SetDstChangeTime(std::int64_t seconds);
  virtual std::int64_t GetDstChangeTime() const;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// The writer behind `ToXML`; lets exceptions through.
  virtual int ToXMLAux(XMLElement& element);
  /// The reader behind `FromXML`; lets the setters' exceptions through.
  virtual int FromXMLAux(XMLElement& element);

  /// Texts empty, numbers 0.
  void Clear();

 private:
  std::string m_code;
  std::string m_coord;
  std::string m_name;
  std::string m_comment;
  int m_gmtOffset;
  int m_dstOffset;
  std::int64_t m_dstChangeTime;
};

/// One change of a zone's offset: when it happens (seconds since 1970, kept
/// in 64 bits) and the offsets in force from then on, in minutes, positive
/// west of Greenwich.
///
/// XML form: "dstChangeTimeSec", "gmtOffsetMin", "dstOffsetMin", each only
/// when not 0. The reader clears first and walks the direct children only,
/// the last of a name winning; a number that is not a whole signed decimal
/// ends it with 0. `ToXML` and `FromXML` answer 0 for any failure. Made
/// through the types library (object id 1320) by the OS layer's zone
/// queries. Takes no lock.
class ZTRUNTIME_EXPORT CRkDstTransition : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkDstTransition();
  /// A fresh object with the fields of `other`.
  CRkDstTransition(const CRkDstTransition& other);
  ~CRkDstTransition() override;

  /// 3A922F11-B8AE-46fc-BBC0-8B245DD0226F
  static CRkGuid Guid() { return CRkGuid(0x3A922F11u, 0xB8AE, 0x46FC, 0xBBC08B245DD0226Full); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual CRkDstTransition& operator=(const CRkDstTransition& other);
  virtual void SetDstChangeTime(std::int64_t seconds);
  virtual std::int64_t GetDstChangeTime() const;
  virtual void SetGmtOffset(int minutes);
  virtual int GetGmtOffset() const;
  virtual void SetDstOffset(int minutes);
  virtual int GetDstOffset() const;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// The writer behind `ToXML`; lets exceptions through.
  virtual int ToXMLAux(XMLElement& element);
  /// The reader behind `FromXML`.
  virtual int FromXMLAux(XMLElement& element);

  /// Numbers 0; answers the object.
  CRkDstTransition& Clear();

 private:
  std::int64_t m_dstChangeTime;
  int m_gmtOffset;
  int m_dstOffset;
};

#endif
