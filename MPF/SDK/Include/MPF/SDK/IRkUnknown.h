// IRkUnknown.h: the root interface of every media object: reference counting and interface query by id.
#ifndef MPF_SDK_IRKUNKNOWN_H
#define MPF_SDK_IRKUNKNOWN_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkException.h"
#include "RkFoundation/RkUuid.h"

namespace RK_BASE {

/// Every media interface extends this one. Its slot order (destructor, AddRef, Release,
/// QueryInterface, GetClassId) is shared with plug-ins built apart and never changes.
class MEDIAFLOWSDK_EXPORT IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("93CB9993-674E-4736-8F44-46714F4B89FD");
    return kId;
  }

  virtual ~IRkUnknown() = default;
  /// Takes one more reference; returns the new count.
  virtual int AddRef() = 0;
  /// Drops one reference; returns the new count. The object destroys itself at 0.
  virtual int Release() = 0;
  /// 1 and a pointer to the interface `iid` carrying a new reference in *out; 0 with *out
  /// untouched when the object does not implement it.
  virtual int QueryInterface(const _RK_UUID& iid, void** out) = 0;
  /// The id of the concrete class.
  virtual _RK_UUID GetClassId() = 0;

  /// The checked query: the interface T (with a reference for the caller), or an
  /// RkException with error id 0 and no module id when the object lacks it. This failure
  /// is thrown without the logged exception line.
  template <class T>
  T* GetInterface() {
    void* out = nullptr;
    if (!QueryInterface(T::Uuid(), &out)) ThrowMissingInterface();
    return static_cast<T*>(out);
  }

  [[noreturn]] static void ThrowMissingInterface() {
    RkException e("", 0, "IRkUnknown::GetInterface failed to find the specified interface.");
    e.SetThrowPoint(__LINE__, __FILE__);
    throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type; its copy fails only without
              // memory
  }
};

}  // namespace RK_BASE

#endif
