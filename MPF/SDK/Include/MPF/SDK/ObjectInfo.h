// ObjectInfo.h: the named object description behind MPF::IObjectInfo, and the utilities that create, compare
// and find one.
#ifndef MPF_SDK_OBJECTINFO_H
#define MPF_SDK_OBJECTINFO_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/ObjectTypes.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdObjectInfo = MakeUuid("C406E3D6-29B9-4C00-9F87-A1CD592078FE");

/// A type and a name, guarded by the record's own recursive mutex, so that it may be read
/// from any thread while its owner renames it. The object name is
/// "MPFSDK::ObjectInfo <- " followed by the name, or "<UNDEFINED>" for a description built
/// without one, whose type is {OBJCLS_MAX, OBJSUBCLS_MAX, zero id}. Names are copied as C
/// strings: an embedded zero byte ends them.
class MEDIAFLOWSDK_EXPORT ObjectInfo : public BaseObject, public MPF::IObjectInfo {
 public:
  ObjectInfo();
  ObjectInfo(MPF::_OBJECT_TYPE type, std::string name);
  ~ObjectInfo() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IObjectInfo; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  MPF::_OBJECT_TYPE GetType() override;
  std::string GetName() override;
  void SetType(MPF::_OBJECT_TYPE type);
  void SetName(const std::string& name);

 private:
  ACE_Recursive_Thread_Mutex m_mutex;
  MPF::_OBJECT_TYPE m_type;
  std::string m_name;
};

/// Creating, comparing and finding descriptions. Every failure is an RkException with an
/// empty message and module id "/MPF/SDK": -2 for a null argument, -20 when memory is
/// short, -16 when Find finds nothing. Types compare byte for byte over the whole record.
class MEDIAFLOWSDK_EXPORT ObjectInfoUtils {
 public:
  /// A new description with the only reference for the caller.
  static MPF::IObjectInfo* New(MPF::_OBJECT_TYPE type, const std::string& name);
  static bool Compare(MPF::IObjectInfo* info, MPF::_OBJECT_TYPE type);
  static bool Compare(MPF::IObjectInfo* info, MPF::_OBJECT_TYPE type, const std::string& name);
  static bool Compare(MPF::IObjectInfo* first, MPF::IObjectInfo* second);
  /// The first description of the collection with `type`, with a reference for the
  /// caller. Removed entries (-36) are skipped, other failures pass; an item that is not
  /// a description ends the search with -2. No reference is kept on failure.
  static MPF::IObjectInfo* Find(MPF::ICollection<RK_BASE::IRkUnknown>* collection, MPF::_OBJECT_TYPE type);
};

}  // namespace MPF_SDK

#endif
