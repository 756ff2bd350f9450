// IMediaObject.h: the interfaces of every media object: membership and links, control, and its clock.
#ifndef MPF_SDK_IMEDIAOBJECT_H
#define MPF_SDK_IMEDIAOBJECT_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/MediaTypes.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/RkAutoRef.h"

#include <string>

namespace MPF {

class MEDIAFLOWSDK_EXPORT IMediaObject : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("73B57F79-BD0A-4561-9465-201821E80760");
    return kId;
  }

  /// Joins `pipeline` under `name` (kept when not null); a null pipeline leaves it.
  virtual void JoinPipeline(IPipeline* pipeline, const std::string* name) = 0;
  /// A new collection of the links, inputs first, with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetLinks() = 0;
  virtual std::string GetAssignedName() = 0;
  /// The device, with a reference for the caller.
  virtual IDevice* GetDevice() = 0;
  virtual RkAutoRef<ILink> AddLink(_LINK_TYPE type, ICollection<_MEDIA_TYPE>* mediaTypes) = 0;
  virtual void RemoveLink(ILink* link) = 0;
};

class MEDIAFLOWSDK_EXPORT IMediaControl : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("14DF3FB5-2999-4D52-84F6-8C4C270AA511");
    return kId;
  }

  virtual void Run(float rate) = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Flush() = 0;
  virtual _OBJECT_STATE GetState() = 0;
};

class MEDIAFLOWSDK_EXPORT IMediaConfig : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("3C926709-253D-49BE-BA20-5BB412F1528E");
    return kId;
  }

  virtual void SetSyncSource(IReferenceClock* clock) = 0;
  /// The clock with a reference for the caller, or null.
  virtual IReferenceClock* GetSyncSource() = 0;
};

}  // namespace MPF

#endif
