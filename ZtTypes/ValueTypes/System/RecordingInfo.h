// RecordingInfo.h: which kinds of recording are active for one recording source, named by its URI.
#ifndef ZT_VALUETYPES_RECORDINGINFO_H
#define ZT_VALUETYPES_RECORDINGINFO_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A recording source's URI and the set of its active recording types as
/// bits, which the recording-schedule service fills and this type carries
/// unchanged. Made by class GUID only (no object id).
///
/// XML form: "objGuid" (the class GUID in lower case), "uri" (when not
/// empty) and "types" (unsigned decimal). The reader clears first and walks
/// the direct children only, the last of a name winning; it answers 1 for
/// an element without children, otherwise 1 only when it read a URI. A
/// "types" that is no unsigned number fails the read (0), the children
/// before it applied. `ToXML` and `FromXML` answer 0 for any failure. Takes
/// no lock.
class ZTVALUETYPES_EXPORT RecordingInfo : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  RecordingInfo();
  /// A fresh object with the URI and types of `other`.
  RecordingInfo(const RecordingInfo& other);
  ~RecordingInfo() override;

  /// C5B3573D-2131-401d-862E-11F08C7CD43A
  static CRkGuid Guid() { return CRkGuid(0xC5B3573Du, 0x2131, 0x401D, 0x862E11F08C7CD43Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual RecordingInfo& operator=(const RecordingInfo& other);
  /// Copies the URI (up to its first zero byte) and the types of `other`
  /// into this object and answers it; no new object is made.
  virtual RecordingInfo& Clone(const RecordingInfo& other);
  virtual void SetUri(const std::string& uri);
  /// The URI held, valid while the object is unchanged.
  virtual const std::string& GetUri() const;
  virtual void SetTypes(unsigned int types);
  virtual unsigned int GetTypes() const;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();
  /// The writer behind `ToXML`; lets exceptions through.
  virtual int ToXmlAux(XMLElement& element);
  /// The reader behind `FromXML`; lets exceptions through.
  virtual int FromXmlAux(XMLElement& element);

 private:
  std::string m_uri;
  unsigned int m_types;
};

#endif
