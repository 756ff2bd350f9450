// IQVRInformationAsync.h: the result sink of the QVR information agent's asynchronous actions.
#ifndef ZT_AGENTS_IQVRINFORMATIONASYNC_H
#define ZT_AGENTS_IQVRINFORMATIONASYNC_H

#include "System/RkGuid.h"

class QVRInfo;

/// One callback per asynchronous action (no integer interface id: asked by
/// GUID). A sink answers this interface and IControlAsync (failures).
/// Callbacks run on the UPnP SDK's threads under the agent's lock; what they
/// are handed is valid only during the callback (a sink that keeps the
/// information takes a reference of its own).
class IQVRInformationAsync {
 public:
  virtual ~IQVRInformationAsync() {}
  virtual void OnGetQVRInfoAsync(QVRInfo* info) = 0;
  virtual void OnGetQVRStatusAsync(unsigned int& status) = 0;

  static CRkGuid Guid() { return CRkGuid(0xD72AA2BEu, 0xFA4A, 0x44AB, 0xB17928520C0738F9ull); }
};

#endif
