// IQVRControlAgent.h: the interface of the storage device control agent.
#ifndef ZT_AGENTS_IQVRCONTROLAGENT_H
#define ZT_AGENTS_IQVRCONTROLAGENT_H

#include "System/NvrCommon.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class CCollectWindow;
class CZtNameValueSet;
class StringList;

/// The agent as QueryInterface hands it out; it has no integer interface id.
class IQVRControlAgent {
 public:
  virtual ~IQVRControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void AssignDevicesSync(CZtNameValueSet* devicePairs) = 0;
  virtual void RevokeDevicesSync(StringList* devices) = 0;
  virtual void CollectSync(NVR_COMMON::QVR_STORAGE_STATUS& status, long unused) = 0;
  virtual void SetCollectionWindowSync(CCollectWindow* collectWindow) = 0;
  virtual void SetCollectionWindowAsync(CCollectWindow* collectWindow) = 0;

  static CRkGuid Guid() { return CRkGuid("C9E48690-2F22-4F30-8EFF-7C6F0F1E2CD5"); }
};

#endif
