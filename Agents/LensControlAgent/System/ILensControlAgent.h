// ILensControlAgent.h: the interface of the lens control agent, by its own order.
#ifndef ZT_AGENTS_ILENSCONTROLAGENT_H
#define ZT_AGENTS_ILENSCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

/// The lens agent as QueryInterface hands it out (interface id 3100). Its
/// order differs from the agent class's: AutoFocus comes before AutoIris.
class ILensControlAgent {
 public:
  enum : int { kInterfaceId = 3100 };
  virtual ~ILensControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void IrisSync(unsigned short openClose) = 0;
  virtual void IrisAsync(unsigned short openClose) = 0;
  virtual void FocusSync(unsigned short nearFar) = 0;
  virtual void FocusAsync(unsigned short nearFar) = 0;
  virtual void ZoomSync(unsigned short inOut) = 0;
  virtual void ZoomAsync(unsigned short inOut) = 0;
  virtual void StopSync() = 0;
  virtual void StopAsync() = 0;
  virtual void AutoFocusSync(int onOff) = 0;
  virtual void AutoFocusAsync(int onOff) = 0;
  virtual void AutoIrisSync(int onOff) = 0;
  virtual void AutoIrisAsync(int onOff) = 0;
  virtual void GetMaxAOVSync(unsigned short* aovMax) = 0;
  virtual void GetMaxAOVAsync() = 0;
  virtual void SetMagSync(unsigned short magnification) = 0;
  virtual void SetMagAsync(unsigned short magnification) = 0;
  virtual void GetMagSync(unsigned short* magnification) = 0;
  virtual void GetMagAsync() = 0;
  virtual void SetMaxMagSync(unsigned short magnification) = 0;
  virtual void SetMaxMagAsync(unsigned short magnification) = 0;
  virtual void GetMaxMagSync(unsigned short* magnification) = 0;
  virtual void GetMaxMagAsync() = 0;
  virtual void GetMaxOpticalMagSync(unsigned short* magnification) = 0;
  virtual void GetMaxOpticalMagAsync() = 0;
  virtual void GetMaxDigitalMagSync(unsigned short* magnification) = 0;
  virtual void GetMaxDigitalMagAsync() = 0;

  /// 6443D23E-4FB6-4765-9C2A-F1F06BC6A029
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
