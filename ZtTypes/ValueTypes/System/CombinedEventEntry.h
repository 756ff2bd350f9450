// CombinedEventEntry.h: a virtual event that stands for a logical expression over other events.
#ifndef ZT_VALUETYPES_COMBINEDEVENTENTRY_H
#define ZT_VALUETYPES_COMBINEDEVENTENTRY_H

#include "System/EventEntry.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/UpnpEventNotification.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <deque>
#include <mutex>
#include <string>

class XMLElement;

/// A combined event: its own event URI, friendly name, status, a UID of its
/// own (never written; kept by `Clear()`), an online flag that
/// never travels, the operand events and the operator stack, a sequence of
/// tokens: "AND", "OR", "NOT", "NOP" or an operand's UID. Nothing here
/// evaluates or checks the expression.
///
/// `PushOpStack` inserts at the front; the writer emits tokens in the order
/// they were pushed. XML form: "eventURI" and "friendlyName" (when not
/// empty), "status", then "opStack" with an "operator" (attribute "value")
/// per operator token and an "eventEntry" per token naming an operand
/// (any token containing "uuid:", resolved by exact UID). Other tokens, and
/// operands no token names, are not written. The reader clears first and
/// takes the entry's own fields from its direct children only, so an
/// operand's fields never stand in for them.
///
/// The UID is drawn when it is first read (or copied) without having been
/// set, so entries that are read in bulk and never asked for it draw none;
/// two entries made fresh still never show the same one. Drawing it is the
/// one step that is safe from several threads at once.
///
/// `SetFriendlyName(null)` throws CRkException -7; `AddEventEntry` and
/// `PushOpStack` answer -6 instead of throwing. `ToXML`, `FromXML` and
/// `ToString` never throw. Takes no lock.
class ZTVALUETYPES_EXPORT CombinedEventEntry : public Zentorr<DynamicRef<MultiLock>>,
                                               public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CombinedEventEntry();
  CombinedEventEntry(const CombinedEventEntry&) = delete;
  ~CombinedEventEntry() override;

  /// DCA6EA05-9BD0-4b31-93BB-00B0A8B98B57
  static CRkGuid Guid() { return CRkGuid(0xDCA6EA05u, 0x9BD0, 0x4B31, 0x93BB00B0A8B98B57ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetEventURI(std::string uri);
  virtual std::string GetEventURI() const;
  virtual void SetUID(const char* uid);
  virtual std::string GetUID() const;
  virtual void SetOnLine(int online);
  virtual int GetOnLine() const;
  virtual void SetFriendlyName(const char* name);
  virtual std::string GetFriendlyName() const;
  /// Const: the status may be changed through a constant entry.
  virtual void SetStatus(UpnpEventNotification::STATUS status) const;
  virtual UpnpEventNotification::STATUS GetStatus() const;
  /// Appends with a reference of the entry's own and no token; 1, or -6.
  virtual int AddEventEntry(EventEntry* entry);
  /// Operand `i` with a reference for the caller; null outside the list.
  virtual EventEntry* GetEventEntry(int i) const;
  /// The first operand with exactly this UID, with a reference; else null.
  virtual EventEntry* GetEventEntry(std::string uid) const;
  virtual int GetNumberOfEventEntries() const;
  /// Inserts the token at the front; 1, or -6.
  virtual int PushOpStack(std::string token);
  /// The tokens in stored order: the front is the token pushed last.
  virtual void CloneOpStack(std::deque<std::string>& out) const;
  /// The text form under "combinedEventEntry"; empty for any failure.
  virtual std::string ToString();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void ClearEventEntries();
  virtual void ClearOpStack();

  /// Texts empty, online 0, status -1, no operands, no tokens; the UID stays.
  void Clear();
  /// Deep copy: the UID too, the tokens, and new operands with the source
  /// operands' content.
  CombinedEventEntry& operator=(const CombinedEventEntry& other);

 protected:
  /// The entry's own fields from the direct children of `element`.
  void ReadOwnFields(XMLElement& element);

 private:
  friend XMLElement& operator<<(XMLElement& element, CombinedEventEntry& entry);
  friend XMLElement& operator>>(XMLElement& element, CombinedEventEntry& entry);

  /// The UID, drawn first if it was neither drawn nor set.
  const std::string& DrawnUID() const;

  std::string m_eventUri;
  // Drawn or set once; `m_uid` is final for readers after the flag.
  mutable std::once_flag m_uidTaken;
  mutable std::string m_uid;
  int m_online;
  std::string m_friendlyName;
  mutable int m_status;
  SerializableList<EventEntry> m_operands;
  std::deque<std::string> m_opStack;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, CombinedEventEntry& entry);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, CombinedEventEntry& entry);
/// `text` becomes the entry's XML text under "combinedEventEntry"; returns a copy.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& text, CombinedEventEntry& entry);
/// Reads the first element "combinedEventEntry" of `text`; without one the
/// entry is left cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT CombinedEventEntry& operator>>(std::string& text, CombinedEventEntry& entry);

#endif
