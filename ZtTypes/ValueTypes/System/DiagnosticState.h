// DiagnosticState.h: one diagnostic report of a device, turned into a catalogue message on demand.
#ifndef ZT_VALUETYPES_DIAGNOSTICSTATE_H
#define ZT_VALUETYPES_DIAGNOSTICSTATE_H

#include "System/RkGuid.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

class CRkText;
class CRkTextFm;
class CZtMsgCache;
class CZtMsgDeprecated;
class XMLElement;

/// A diagnostic report: a diagnostic id (bits 28-31: how many parameter
/// texts the report carries; bits 0-23: the message's number in
/// "System/MsgDiagnostics"), the parameter texts, the reporting device's
/// model name, friendly name and UDN ("<NULL>" until set) and optionally a
/// linked report that this one wraps (id 10070, `CreateLinked`).
///
/// The report's message is number (id & 0xF0FFFFFF) + 0x23000000 of
/// "System/MsgDiagnostics", whose parameters are the model name, the
/// friendly name and then the report's own texts.
///
/// XML form: nothing for id 0; else "diagnosticId", "paramList" (one
/// "param" per text, always), "modelName", "friendlyName", "udn" (each when
/// not empty) and "linkedState" (the linked report's own form). The reader
/// clears first and takes every field from the element's direct children,
/// so a report never takes its linked report's identity; linked reports are
/// read up to eight levels deep, deeper ones are dropped.
///
/// Refused arguments throw CRkException -7; `GetMessage()` throws -6 when
/// the parameters do not match the message number. `ToXML`, `FromXML`,
/// `ToStr` and `FromStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT DiagnosticState : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// The id of a report that wraps another one.
  static constexpr int kLinkedId = 10070;
  /// How many levels of linked reports the reader follows.
  static constexpr int kMaxLinkedDepth = 8;

  DiagnosticState();
  DiagnosticState(const DiagnosticState&) = delete;
  DiagnosticState& operator=(const DiagnosticState&) = delete;
  ~DiagnosticState() override;

  /// 1AC7A442-F903-4915-8E6B-435D7CF79B96
  static CRkGuid Guid() { return CRkGuid(0x1AC7A442u, 0xF903, 0x4915, 0x8E6B435D7CF79B96ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Id 0, no texts, the names and UDN "<NULL>", no linked report.
  virtual void Clear();
  /// Clear, then Set with the C-string arguments that follow: exactly as
  /// many as the id's top four bits say (a null one is kept as "<NULL>").
  /// In-tree callers use ZT_DIAGNOSTIC::Create, which checks the count.
  virtual void Create(int id, ...);
  /// As above with `args` walking an array of C-string pointers; it is left
  /// after the texts taken.
  virtual void Create(int id, char*& args);
  /// Makes this the report (id 10070) that wraps `linked`, holding one
  /// reference on it. Null, a report with id 0, or one whose chain leads
  /// back to this report are refused (-7).
  virtual void CreateLinked(DiagnosticState* linked);
  /// The linked report without a new reference, or null.
  virtual DiagnosticState* GetLinked();
  virtual int GetDiagnosticId();
  /// 0 is ignored: the id stays.
  virtual void SetDiagnosticId(int id);
  /// Text `i`, or "<NULL>" outside the list.
  virtual std::string GetParameter(int i);
  virtual int NumberOfParameters();
  /// The message as a composite text, one reference for the caller. For a
  /// linked report (id 10070) this is the linked report's own message, since
  /// the wrapping message declares no room for it; a linked report without
  /// one, and a report whose texts do not match its number, throw -6.
  virtual CRkText* GetMessage();
  /// The finished text in the cache's language; for a linked report the
  /// inner report's finished text (or "<NULL>") is the third parameter.
  /// A null cache is refused (-7).
  virtual std::string GetMessage(CZtMsgCache* cache);
  virtual void SetModelName(std::string name);
  virtual void SetFriendlyName(std::string name);
  virtual void SetDeviceUDN(std::string udn);
  virtual std::string GetModelName();
  virtual std::string GetFriendlyName();
  virtual std::string GetDeviceUDN();
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text (the reader clears);
  /// 0, the report unchanged, when there is none.
  virtual int FromStr(const char* rootName, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Fills `m` with the catalogue, the number (dropping what `m` held) and
  /// the parameters; -7 for a null `m` or id 0.
  virtual void BuildMessage(CZtMsgDeprecated* m);
  /// The same content as a composite: catalogue message, then constant texts.
  virtual void BuildMessage(CRkTextFm* f);
  /// Stores `id` and appends as many texts from `args` as its top four bits
  /// say; the texts held stay. A failure ends the appending quietly.
  virtual void Set(char*& args, int id);

 private:
  friend XMLElement& operator<<(XMLElement& element, DiagnosticState& state);
  friend XMLElement& operator>>(XMLElement& element, DiagnosticState& state);

  void Read(XMLElement& element, int depth);
  unsigned int MessageNumber() const;
  void CheckBuildable(const void* target, const char* arg) const;

  int m_diagnosticId;
  std::vector<std::string> m_params;
  std::string m_modelName;
  std::string m_friendlyName;
  std::string m_udn;
  DiagnosticState* m_linked;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, DiagnosticState& state);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, DiagnosticState& state);

namespace ZT_DIAGNOSTIC {

/// `state.Create(Id, params...)` with the number of texts checked against
/// the id's top four bits at compile time, as the typed throws check theirs.
template <RK_UINT32 Id, typename... P>
void Create(DiagnosticState& state, P... params) {
  static_assert(RkThrowDetail::CheckParams<Id, P...>(), "");
  state.Create(static_cast<int>(Id), static_cast<const char*>(params)...);
}

}  // namespace ZT_DIAGNOSTIC

#endif
