// RkDiagnostic.h: the base class of every diagnostic state object.
#ifndef DIAG_SYSTEM_RKDIAGNOSTIC_H
#define DIAG_SYSTEM_RKDIAGNOSTIC_H

#include "DiagBaseExport.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <string>

class CRkTextFm;
class XMLElement;

/// The state of one monitored item of a device (a temperature, the fans, the
/// input streams...) at one moment. A concrete class gives its class GUID
/// (`ObjGuid`), its diagnostic object id (`GetObjId`, 0 when it has none) and
/// its report text (`GetMsg`); the base gives every class the same context
/// strings, XML and text forms, copy rules and report decision. The context
/// tells which item of its class the state belongs to; the friendly context
/// is its display text and never a key.
///
/// Concrete classes call the base first in `Clear`, `Assign`,
/// `ReportNeeded`, `ToXmlAux` and `FromXmlAux`. `Assign` and `ReportNeeded`
/// between different classes throw CRkException -7 (0x23007532 of
/// "System/MsgRkDiagnostics"); `Assign` leaves the target cleared then. The
/// XML and text forms answer 0 or "" instead of throwing. An object does no
/// locking beyond its reference count: it is used by one thread at a time.
class DIAGBASE_EXPORT CRkDiagnostic : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkDiagnostic();
  /// An empty object to which this class's own `operator=` then copies
  /// `other`; a failure leaves it cleared.
  CRkDiagnostic(const CRkDiagnostic& other);
  ~CRkDiagnostic() override;

  /// -9 for a null `out`; the IXMLSerializable face; -7 for the empty GUID;
  /// the object for IZentorr; otherwise null and -20. No reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagnostic& operator=(const CRkDiagnostic& other);
  /// Same class GUID, context and friendly context; never looks at the
  /// fields of a derived class.
  virtual int operator==(const CRkDiagnostic& other) const;
  virtual int operator!=(const CRkDiagnostic& other) const;
  /// Null throws -7 (0x23007530 of "System/MsgSystemGen"); a copy that
  /// cannot be made throws -21. The context is unchanged on failure.
  virtual void SetContext(const char* context);
  virtual const std::string& GetContext() const;
  virtual const std::string& GetFriendlyContext() const;
  /// As SetContext, for the friendly context.
  virtual void SetFriendlyContext(const char* friendlyContext);
  /// Non-zero for states that are events rather than conditions: every
  /// check-in of one is reported and the store never lists it.
  virtual int IsInstantaneous() const;
  /// Asked on the stored (previous) state with the new one: whether the
  /// change is to be reported. The base: 1 for an instantaneous class, else
  /// whether context or friendly context differ.
  virtual int ReportNeeded(const CRkDiagnostic& other);
  /// Clears this object (through the virtual `Clear`), checks the class and
  /// copies the context strings. Nothing when `other` is this object.
  virtual void Assign(const CRkDiagnostic& other);
  /// `Clone(*this)`.
  virtual CRkDiagnostic* Clone();
  /// Empties `text` and sets it to the report message of the state; 1 when
  /// the message and all its parameters were stored, else 0.
  virtual int GetMsg(CRkTextFm& text) const = 0;
  /// Empties the context strings; concrete classes reset their own fields.
  virtual void Clear();
  /// `ToXmlAux`, 0 for any exception.
  RK_BOOL ToXML(XMLElement& element) override;
  /// `Clear`, then `FromXmlAux`; 0 for any exception.
  RK_BOOL FromXML(XMLElement& element) override;
  /// The XML text of a new document whose root, named `rootName` ("root"
  /// when null or empty), holds the object's form; "" on any failure.
  virtual std::string ToStr(const char* rootName);
  /// Called by the state store on the stored state right after it was
  /// reported. Nothing in the base.
  virtual void OnReported();
  /// Appends "objGuid" (lower case), "objId" (only for ids of the table),
  /// "context" and "friendlyContext" (each only when not empty); 1.
  virtual int ToXmlAux(XMLElement& element);
  /// 0 when the element has no child element; otherwise reads "context" and
  /// "friendlyContext", passes over every other child and gives 1.
  virtual int FromXmlAux(XMLElement& element);

  /// A new object of `source`'s class, created through the library map,
  /// holding a copy of `source`, with one reference for the caller. The
  /// loader's and Assign's exceptions pass; nothing is leaked.
  static CRkDiagnostic* Clone(const CRkDiagnostic& source);

 private:
  std::string m_context;
  std::string m_friendlyContext;
};

#endif
