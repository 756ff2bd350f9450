// OfficerTour.h: a guard tour: the ordered steps an officer goes through, with its time-outs.
#ifndef ZT_VALUETYPES_OFFICERTOUR_H
#define ZT_VALUETYPES_OFFICERTOUR_H

#include "System/OfficerTourStep.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A guard tour: an id, an automatic cancellation time-out, a wrap-around
/// time and its steps in tour order (one reference each, shared with callers
/// of `GetStep`). A step that `AddStep` replaces or `DeleteStep` removes is
/// emptied for every holder; `Clear` and destruction release the steps
/// without emptying them.
///
/// XML form, every element always: "tourId", "autoCancelTimeOut",
/// "wrapAroundTime" and "tourSteps" (one "tourStep" per step). A step that
/// fails to write fails the write. The reader clears first, takes each field
/// from the first element of its name anywhere below the given element, and
/// stops, without failing, at the first time-out that is not an unsigned
/// decimal; steps are appended as they come, ids unchecked.
///
/// `GetStep` by position throws CRkException -7 outside 0 to count - 1, by
/// id -21 for a foreign failure; `AddStep` and `InsertStep` answer -1
/// instead of throwing; `ToXML`, `FromXML`, `ToStr`, `ToFile` and `FromFile`
/// answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT OfficerTour : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  OfficerTour();
  OfficerTour(const OfficerTour&) = delete;
  OfficerTour& operator=(const OfficerTour&) = delete;
  ~OfficerTour() override;

  /// 8687A0DF-8D62-47b8-8140-FE0D9BB4FACA
  static CRkGuid Guid() { return CRkGuid(0x8687A0DFu, 0x8D62, 0x47B8, 0x8140FE0D9BB4FACAull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetId(const char* id);
  virtual std::string GetId() const;
  virtual void SetAutoCancelTimeOut(unsigned int timeout);
  virtual unsigned int GetAutoCancelTimeOut() const;
  virtual void SetWrapAroundTime(unsigned int time);
  virtual unsigned int GetWrapAroundTime() const;
  /// Takes out and empties the first step of the same id, then appends
  /// `step` (so it moves to the end) with a reference of the tour's own: 1,
  /// or -1 on any failure.
  virtual int AddStep(OfficerTourStep* step);
  /// Inserts `step` before position `position` with a reference of the
  /// tour's own; at or past the end nothing happens. 1, or -1 on failure.
  virtual int InsertStep(OfficerTourStep* step, int position);
  /// Takes out and empties step `position`; answers the references that
  /// others still hold on it (0 when it was destroyed), or the number of
  /// steps, nothing changed, for a position at or past the end.
  virtual int DeleteStep(int position);
  /// Takes out and empties the first step of that id.
  virtual void DeleteStep(std::string id);
  virtual int GetNumberOfSteps() const;
  /// Step `position` with a reference for the caller.
  virtual OfficerTourStep* GetStep(int position) const;
  /// The first step of that id with a reference for the caller, or null.
  virtual OfficerTourStep* GetStep(std::string id) const;
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();
  virtual int ToFile(const char* path, const char* root);
  virtual int FromFile(const char* path, const char* root);

 private:
  friend XMLElement& operator<<(XMLElement& element, OfficerTour& tour);
  friend XMLElement& operator>>(XMLElement& element, OfficerTour& tour);

  /// The position of the first step of that id, -1 for none.
  int Find(const std::string& id) const;

  std::string m_tourId;
  unsigned int m_autoCancelTimeOut;
  unsigned int m_wrapAroundTime;
  SerializableList<OfficerTourStep> m_steps;
};

/// The element writer and reader; the reader clears first. They let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, OfficerTour& tour);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, OfficerTour& tour);
/// The XML text of an element "OfficerTour" holding the tour.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, OfficerTour& tour);
/// Reads the first "OfficerTour" of the text; without one the tour is only
/// cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, OfficerTour& tour);

#endif
