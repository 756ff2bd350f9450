// RkDiagConfigButton.h: the state of a device's configuration button.
#ifndef DIAGTYPES_SYSTEM_RKDIAGCONFIGBUTTON_H
#define DIAGTYPES_SYSTEM_RKDIAGCONFIGBUTTON_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/RkDiagnostic.h"

namespace RK_DIAG {
/// State of the configuration button; the values travel as numbers in XML.
/// 3 is the state of a cleared diagnostic. Every 32-bit value can be stored;
/// those outside 0 to 3 have no report text of their own.
enum BUTTON_STATE : int { BUTTON_STATE_0 = 0, BUTTON_STATE_1, BUTTON_STATE_2, BUTTON_STATE_CLEARED };
}  // namespace RK_DIAG

/// The configuration button and the state it left last. Every update is
/// reported (the stored state is not even looked at) and the button counts
/// as an alarm in every state, so that an operator sees each press. XML:
/// "current" and "previous", always; a malformed number clears the object
/// and fails the read.
class DIAGTYPES_EXPORT CRkDiagConfigButton : public CRkDiagnostic, public IRkDiagAlarm {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagConfigButton();
  CRkDiagConfigButton(const CRkDiagConfigButton& other);
  ~CRkDiagConfigButton() override;

  /// 394AF82C-2B05-4df8-B2A6-2CAED9AD4FAE
  static CRkGuid Guid() { return CRkGuid(0x394AF82Cu, 0x2B05, 0x4DF8, 0xB2A62CAED9AD4FAEull); }

  /// -9 for a null `out`; the alarm face; else the base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20180; }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// Always 1, without looking at `other` (no class check either).
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  /// `Assign` with every exception swallowed.
  virtual CRkDiagConfigButton& operator=(const CRkDiagConfigButton& other);
  virtual int operator==(const CRkDiagConfigButton& other) const;
  virtual int operator!=(const CRkDiagConfigButton& other) const;
  /// Always 1.
  virtual int InAlarm() const;
  /// A state other than the current one becomes current, the current one
  /// previous; the current state again changes nothing.
  virtual void SetState(RK_DIAG::BUTTON_STATE state);
  virtual RK_DIAG::BUTTON_STATE GetState();
  virtual RK_DIAG::BUTTON_STATE GetPrevState();

  int DaInAlarm() const override;

 private:
  RK_DIAG::BUTTON_STATE m_state;
  RK_DIAG::BUTTON_STATE m_prevState;
};

#endif
