// OfficerTourStep.h: one step of a guard tour: where and when the officer is expected, and the event that
// marks it.
#ifndef ZT_VALUETYPES_OFFICERTOURSTEP_H
#define ZT_VALUETYPES_OFFICERTOURSTEP_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class LoggableEvent;
class XMLElement;

/// A guard-tour step: an id, a friendly name and a description, an arrival
/// time with an early and a late tolerance, the URI of the event that marks
/// the step, the expected event itself (shared with its other holders; never
/// emptied by the step) and a comparison operator code, all stored
/// unchanged.
///
/// XML form, every element always: "tourStepId", "friendlyName",
/// "description", "arrivalTime", "earlyDelta", "lateDelta", "eventURI",
/// "LoggableEvent" (the event's fields as its children; empty without an
/// event) and "comparatorOp" (written unsigned: -1 is 4294967295). The
/// reader takes each field from the first element of its name anywhere
/// below the given element; it stops, without failing, at the first of the
/// three times that is not an unsigned decimal, skips a malformed
/// "comparatorOp", and also takes an event given as its XML text (the older
/// form). `FromXML` clears first; the text form does not.
///
/// Null texts throw CRkException -7; `SetLoggableEvent(null)` answers -1 and
/// keeps the event; `ToXML`, `FromXML` and `ToStr` answer 0 for any failure.
/// Takes no lock.
class ZTVALUETYPES_EXPORT OfficerTourStep : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  OfficerTourStep();
  OfficerTourStep(const OfficerTourStep&) = delete;
  ~OfficerTourStep() override;

  /// 8CF4B12D-9CBD-49c9-A2A1-A86C6A0FCE73
  static CRkGuid Guid() { return CRkGuid(0x8CF4B12Du, 0x9CBD, 0x49C9, 0xA2A1A86C6A0FCE73ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetId(const char* id);
  virtual std::string GetId() const;
  virtual void SetFriendlyName(const char* name);
  virtual std::string GetFriendlyName() const;
  virtual void SetDescription(const char* description);
  virtual std::string GetDescription() const;
  virtual void SetArrivalTime(unsigned int time);
  virtual unsigned int GetArrivalTime() const;
  virtual void SetEarlyDelta(unsigned int delta);
  virtual unsigned int GetEarlyDelta() const;
  virtual void SetLateDelta(unsigned int delta);
  virtual unsigned int GetLateDelta() const;
  virtual void SetEventURI(const char* uri);
  virtual std::string GetEventURI() const;
  /// Releases the held event (not emptied) and holds `event` with a
  /// reference of its own: 1; -1 for null, the held event kept.
  virtual int SetLoggableEvent(LoggableEvent* event);
  /// The event with a reference for the caller, or null.
  virtual LoggableEvent* GetLoggableEvent() const;
  /// A new event read from the XML text (root "LoggableEvent") replaces the
  /// held one when the read succeeds: 1 either way; -1 when the new event
  /// can't be made.
  virtual int SetLoggableEventStr(std::string text);
  /// The held event's XML text under the root "LoggableEvent"; empty without
  /// one.
  virtual std::string GetLoggableEventStr() const;
  virtual void SetComparatorOp(int op);
  virtual int GetComparatorOp() const;
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Every field cleared, the event released (not emptied).
  virtual void Clear();

  /// Copies the fields and shares the other step's event.
  OfficerTourStep& operator=(const OfficerTourStep& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, OfficerTourStep& step);
  friend XMLElement& operator>>(XMLElement& element, OfficerTourStep& step);

  std::string m_tourStepId;
  std::string m_friendlyName;
  std::string m_description;
  unsigned int m_arrivalTime;
  unsigned int m_earlyDelta;
  unsigned int m_lateDelta;
  std::string m_eventURI;
  LoggableEvent* m_loggableEvent;
  int m_comparatorOp;
};

/// The element writer and reader; the reader does not clear. They let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, OfficerTourStep& step);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, OfficerTourStep& step);
/// The XML text of an element "OfficerTourStep" holding the step.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, OfficerTourStep& step);
/// Reads the first "OfficerTourStep" of the text without clearing; without
/// one nothing changes. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, OfficerTourStep& step);

#endif
