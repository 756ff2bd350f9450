// ObjectParam.h: one parameter name and value behind MPF::IObjectParam, as parameter lists hand them out.
#ifndef MPF_SDK_OBJECTPARAM_H
#define MPF_SDK_OBJECTPARAM_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IObjectParam.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPFSDK {

inline constexpr _RK_UUID kClsIdObjectParam = MPF_SDK::MakeUuid("DABF2AB3-6D38-4C96-8E8A-AEA734EC080B");

/// Name and value, empty at construction, guarded by the record's own recursive mutex.
/// Both are copied as C strings: an embedded zero byte ends them.
class MEDIAFLOWSDK_EXPORT ObjectParam : public MPF_SDK::BaseObject, public MPF::IObjectParam {
 public:
  ObjectParam();
  ~ObjectParam() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IObjectParam; a null `out` raises -2 (module id "/MPF/SDK").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  std::string GetName() override;
  std::string GetValue() override;
  void SetName(const std::string& name);
  void SetValue(const std::string& value);

 private:
  ACE_Recursive_Thread_Mutex m_mutex;
  std::string m_name;
  std::string m_value;
};

}  // namespace MPFSDK

#endif
