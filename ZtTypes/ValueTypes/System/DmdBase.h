// DmdBase.h: base of the device-manager records: the flags word and the record chain of the XML form.
#ifndef ZT_VALUETYPES_DMDBASE_H
#define ZT_VALUETYPES_DMDBASE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// Base of every device-manager record: a counted framework object with an
/// IXMLSerializable face and an unsigned 32-bit flags word. Records write
/// and read their XML form through the virtual chain ToXmlAux/FromXmlAux:
/// each level handles its base first, then its own children (read by
/// walking the direct children and skipping unknown names). Numbers are read
/// with StrToNum: text that is not a whole decimal number fails the read.
///
/// ToXML and FromXML answer 0 on failure and let no exception out; ToStr
/// passes exceptions of the XML layer on. The object mutex guards the
/// reference count only. A bare CDmdBase has no class GUID and no object id.
class ZTVALUETYPES_EXPORT CDmdBase : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CDmdBase();
  /// A new object (count 1, own mutex) with the flags of `other`.
  CDmdBase(const CDmdBase& other);
  ~CDmdBase() override;

  /// IXMLSerializable answers the serialisation face, IZentorr the object;
  /// -9 null `out`, -7 empty GUID, -2 (and null) for anything else. No
  /// reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Copies the flags only (records copy their whole value through the
  /// operators that take their own type).
  virtual CDmdBase& operator=(const CDmdBase& other);
  virtual CDmdBase& Clone(const CDmdBase& other);
  /// flags = bits | (flags & keep).
  virtual void SetFlags(unsigned int bits, unsigned int keep);
  virtual unsigned int GetFlags() const;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// The XML text of a document whose root `root` holds the record, without
  /// its last character; empty for a null or empty `root`.
  virtual std::string ToStr(const char* root);
  virtual void Clear();
  virtual RK_BOOL ToXmlAux(XMLElement& element);
  virtual RK_BOOL FromXmlAux(XMLElement& element);

  void ClearThis();
  /// Signed decimal text ("  -12", "+5") into `out` bit for bit, clamped to
  /// the signed 32-bit range; 0 and `out` untouched when the text has no
  /// digits or anything (white space included) follows the number.
  RK_BOOL StrToNum(const std::string& text, unsigned int& out) const;

 protected:
  /// Appends a child `name` with `text` (none when null) to `element`.
  static void AppendChild(XMLElement& element, const char* name, const char* text);

 private:
  unsigned int m_flags;
};

#endif
