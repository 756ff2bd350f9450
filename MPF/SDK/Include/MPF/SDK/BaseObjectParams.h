// BaseObjectParams.h: named parameters stored as text, the base of media objects and devices.
#ifndef MPF_SDK_BASEOBJECTPARAMS_H
#define MPF_SDK_BASEOBJECTPARAMS_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IObjectParams.h"

#include <map>
#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseObjectParams = MakeUuid("C209483A-EBC9-4AD9-936A-EA5016F4F913");

/// The table of name to text is the only store of values. A setter outside a batch
/// raises -5 "BeginParams must be called before setting parameters." under the object's
/// module id; otherwise it stores the text and then calls ParamsChanged, also for an
/// unchanged value (an exception from the hook reaches the caller and the value stays
/// stored). Typed setters pass `strict` 1. Getters of an unknown name raise -16 with an
/// empty message (module id "/MPF/SDK"). Numbers keep their 32-bit meanings: SetInt
/// writes "%d", SetUInt "%u", SetDouble six decimals; getters read the leading number
/// (0 when there is none), saturating at the 32-bit limits, and GetUInt of "-1" is
/// 4294967295. The class takes no lock: callers serialise the calls on one object.
class MEDIAFLOWSDK_EXPORT BaseObjectParams : public BaseObject, public MPF::IObjectParams {
 public:
  BaseObjectParams(const std::string& name, std::string moduleId);
  ~BaseObjectParams() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IObjectParams; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// Opens the batch; batches do not nest.
  void BeginParams() override;
  /// Closes the batch; calls no hook.
  void EndParams() override;
  void SetString(std::string name, std::string value, int strict) override;
  std::string GetString(std::string name) override;
  void SetInt(std::string name, int value) override;
  int GetInt(std::string name) override;
  void SetUInt(std::string name, unsigned int value) override;
  unsigned int GetUInt(std::string name) override;
  void SetDouble(std::string name, double value) override;
  double GetDouble(std::string name) override;
  /// Failures: -20 when memory is short, -33 when a record or the collection lacks its
  /// interface (empty messages, the object's module id).
  MPF::ICollection<RK_BASE::IRkUnknown>* GetParameters() override;

  /// Called after every store with the object's own parameters interface; does nothing
  /// here. Derived classes apply the parameter and pass the names they do not know on.
  virtual void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict);

 protected:
  const std::string& GetModuleId() const { return m_moduleId; }

 private:
  std::string m_moduleId;
  std::map<std::string, std::string> m_params;
  int m_batchOpen = 0;
};

}  // namespace MPF_SDK

#endif
