// IPipeline.h: the pipeline a media object belongs to: its objects by name and the links between them.
#ifndef MPF_SDK_IPIPELINE_H
#define MPF_SDK_IPIPELINE_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IRkUnknown.h"

#include <string>

namespace MPF {

class IMediaObject;
class ILink;

/// A media object holds its pipeline (a counted reference to the pipeline's proxy); the
/// pipeline holds a reference to each of its objects, kept under a name.
class MEDIAFLOWSDK_EXPORT IPipeline : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("1819395D-2552-46B3-8C69-B2E03FE26332");
    return kId;
  }

  /// Adds `object` under `name`; refused while running.
  virtual void AddObject(IMediaObject* object, const std::string* name) = 0;
  /// Takes `object` out; the second argument is not used. Refused while running.
  virtual void RemoveObject(IMediaObject* object, unsigned int reserved) = 0;
  /// A new collection of every object in name order, with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetObjects() = 0;
  /// The object of exactly that name, with a reference for the caller.
  virtual IMediaObject* FindObjectByName(const std::string& name) = 0;
  /// Asks `initiating` to connect to `receiving`.
  virtual void Connect(ILink* initiating, ILink* receiving) = 0;
  /// Disconnects one connected link, or every link of every object for null.
  virtual void Disconnect(ILink* link) = 0;
  virtual void SetDefaultSyncSource() = 0;
};

}  // namespace MPF

#endif
