// IMVSControlAgent.h: the interface of the storage manager control agent.
#ifndef ZT_AGENTS_IMVSCONTROLAGENT_H
#define ZT_AGENTS_IMVSCONTROLAGENT_H

#include "System/NvrCommon.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

class CCollectRequest;

/// The agent as QueryInterface hands it out; it has no integer interface id.
class IMVSControlAgent {
 public:
  virtual ~IMVSControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void ReportStorageStatus(const std::string& device, NVR_COMMON::QVR_STORAGE_STATUS status,
                                   long retention) = 0;
  virtual void RequestCollect(CCollectRequest* collectRequest) = 0;

  static CRkGuid Guid() { return CRkGuid("BB1CB470-EFB2-11DC-95FF-0800200C9A66"); }
};

#endif
