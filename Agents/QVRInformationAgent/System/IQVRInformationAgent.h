// IQVRInformationAgent.h: the interface of the QVR information agent.
#ifndef ZT_AGENTS_IQVRINFORMATIONAGENT_H
#define ZT_AGENTS_IQVRINFORMATIONAGENT_H

#include "System/RkGuid.h"

class QVRInfo;
class UpnpActionResponse;

/// The QVR information agent as QueryInterface hands it out (no integer
/// interface id: asked by GUID); the recorder configuration GUI agent calls
/// GetQVRInfoSync through it.
class IQVRInformationAgent {
 public:
  virtual ~IQVRInformationAgent() {}
  virtual void GetQVRInfoSync(QVRInfo& info) = 0;
  virtual void GetQVRInfoAsync() = 0;
  virtual void GetQVRStatusSync(unsigned int& status) = 0;
  virtual void GetQVRStatusAsync() = 0;
  virtual void OnActionResponse(UpnpActionResponse& response) = 0;

  static CRkGuid Guid() { return CRkGuid(0x3C528A93u, 0x183B, 0x4079, 0xB8DFFA0725726A2Cull); }
};

#endif
