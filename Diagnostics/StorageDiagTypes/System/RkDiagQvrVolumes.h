// RkDiagQvrVolumes.h: the states of the volumes of a storage device.
#ifndef STORAGEDIAGTYPES_SYSTEM_RKDIAGQVRVOLUMES_H
#define STORAGEDIAGTYPES_SYSTEM_RKDIAGQVRVOLUMES_H

#include "StorageDiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagQvrVolumes.h"
#include "System/RkDiagnostic.h"

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class XMLElement;

/// One volume: its id, current and previous state. The first state given
/// to a volume never set is also its previous one; afterwards the previous
/// state is the current one before the last change. Whether the volume was
/// ever set is kept apart from the states, so that a volume that moved into
/// 2 is not mistaken for one never set. `Clear` resets the states only.
///
/// A null id throws -7 (0x23007530 of "System/MsgSystemGen"), one that
/// cannot be stored -21 (0x03007532).
class STORAGEDIAGTYPES_EXPORT CRkDiagQvrVolume {
 public:
  CRkDiagQvrVolume() = default;
  virtual ~CRkDiagQvrVolume() {}

  virtual CRkDiagQvrVolume& operator=(const CRkDiagQvrVolume& other);
  virtual int operator==(const CRkDiagQvrVolume& other) const;
  virtual int operator!=(const CRkDiagQvrVolume& other) const;
  virtual void SetId(const char* id);
  virtual const std::string& GetId() const { return m_id; }
  /// Returns the current state before the call. Setting 2 on a volume never
  /// set leaves it never set.
  virtual RK_DIAG::QVR_VOLUME_STATE SetState(RK_DIAG::QVR_VOLUME_STATE state);
  virtual RK_DIAG::QVR_VOLUME_STATE GetState() const { return m_cur; }
  virtual RK_DIAG::QVR_VOLUME_STATE GetPrevState() const { return m_prev; }
  virtual int ToXML(XMLElement& entry) const;
  virtual int FromXML(XMLElement& entry);
  virtual void Clear();
  /// "id" always, "stateCur" and "statePrev" unless 2.
  virtual int ToXmlAux(XMLElement& entry) const;
  /// A state with anything after its number clears the volume and gives 0.
  virtual int FromXmlAux(XMLElement& entry);

  bool NeverSet() const { return !m_set; }

 protected:
  CRkDiagQvrVolume(const CRkDiagQvrVolume&) = delete;

 private:
  std::string m_id;
  RK_DIAG::QVR_VOLUME_STATE m_cur = RK_DIAG::QVR_VOLUME_UNSET;
  RK_DIAG::QVR_VOLUME_STATE m_prev = RK_DIAG::QVR_VOLUME_UNSET;
  bool m_set = false;
};

/// The order of the volumes of a collection: their ids, by bytes.
struct CRkDiagQvrVolumeLess {
  using is_transparent = void;
  bool operator()(const CRkDiagQvrVolume* a, const CRkDiagQvrVolume* b) const {
    return a->GetId() < b->GetId();
  }
  bool operator()(const CRkDiagQvrVolume* a, const std::string& b) const { return a->GetId() < b; }
  bool operator()(const std::string& a, const CRkDiagQvrVolume* b) const { return a < b->GetId(); }
};

/// The volumes of a storage device, owned by the collection and handed out
/// as opaque handles (their addresses), ordered by id. A handle is used only
/// while the collection holds it: a stale or foreign one acts as null.
/// A volume missing from the other side always reports (its partner has an
/// empty id); a volume never set reports nothing else. A state outside 0 to
/// 2 counts as an alarm, any change to or from it reports and it has no
/// report text.
///
/// Failures: a null id throws -7 (0x23007530, "pId",
/// "CRkDiagQvrVolume::SetId"); a volume that cannot be made -5 (0x23007533
/// with its size); other allocations -21 (0x03007532), all of
/// "System/MsgSystemGen".
class STORAGEDIAGTYPES_EXPORT CRkDiagQvrVolumes : public CRkDiagnostic,
                                                  public IRkDiagAlarm,
                                                  public IRkDiagQvrVolumes {
 public:
  using CRkDiagnostic::Delete;
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;

  CRkDiagQvrVolumes();
  CRkDiagQvrVolumes(const CRkDiagQvrVolumes& other);
  ~CRkDiagQvrVolumes() override;

  /// dc5798f0-7139-4ac5-b25b-6a5bfb18f70b
  static CRkGuid Guid() { return CRkGuid(0xDC5798F0u, 0x7139, 0x4AC5, 0xB25B6A5BFB18F70Bull); }

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20230; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// Volumes in state 1 give their text; else volumes in state 2 give an
  /// empty text and 0; else the all-clear text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  void OnReported() override;
  int ToXmlAux(XMLElement& element) override;
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagQvrVolumes& operator=(const CRkDiagQvrVolumes& other);
  virtual int operator==(const CRkDiagQvrVolumes& other) const;
  virtual int operator!=(const CRkDiagQvrVolumes& other) const;
  virtual int InAlarm() const;
  /// Appends the handles in id order; the vector is not emptied.
  virtual void GetHandles(std::vector<void*>& handles);
  /// The volume of `id`, made (never set) when absent.
  virtual void* Get(const char* id);
  /// The volume of `id` or null.
  virtual void* GetExisting(const char* id);
  /// `id` becomes the volume's id; empty for a handle not held.
  virtual std::string& GetId(void* handle, std::string& id) const;
  /// The volume's state before the call; 2, nothing changed, for a handle
  /// not held.
  virtual RK_DIAG::QVR_VOLUME_STATE SetState(void* handle, RK_DIAG::QVR_VOLUME_STATE state);
  virtual RK_DIAG::QVR_VOLUME_STATE GetState(void* handle) const;
  virtual RK_DIAG::QVR_VOLUME_STATE GetPrevState(void* handle) const;
  virtual unsigned int GetCount() const;
  /// 1 when the volume was held and is now deleted, else 0.
  virtual int Delete(void* handle);
  virtual int Delete(const char* id);
  /// A new volume, not yet held.
  virtual CRkDiagQvrVolume* AllocVolume();
  virtual void ClearVolumes();

  int DaInAlarm() const override;
  void DnvGetHandles(std::vector<void*>& handles) override;
  std::string& DnvGetId(void* handle, std::string& id) const override;
  RK_DIAG::QVR_VOLUME_STATE DnvGetState(void* handle) const override;
  RK_DIAG::QVR_VOLUME_STATE DnvGetPrevState(void* handle) const override;
  unsigned int DnvGetCount() const override;

  virtual int IsInAlarm(RK_DIAG::QVR_VOLUME_STATE state) const;
  virtual int IsReportNeeded(const CRkDiagQvrVolume& mine, const CRkDiagQvrVolume& theirs) const;
  virtual int FromXmlEntries(XMLElement& entries);

 private:
  /// The held volume of `handle`, or null.
  CRkDiagQvrVolume* Held(void* handle) const;
  /// Takes `volume` into the collection; false, nothing taken, when its id
  /// is held already.
  bool Insert(CRkDiagQvrVolume* volume);

  std::set<CRkDiagQvrVolume*, CRkDiagQvrVolumeLess> m_volumes;
  std::unordered_set<const void*> m_handles;
};

#endif
