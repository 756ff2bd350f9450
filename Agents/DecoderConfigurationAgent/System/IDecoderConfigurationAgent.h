// IDecoderConfigurationAgent.h: the interface of the Decoder configuration agent.
#ifndef ZT_AGENTS_IDECODERCONFIGURATIONAGENT_H
#define ZT_AGENTS_IDECODERCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class DecoderConfig;

/// The agent as QueryInterface hands it out (interface id 3060):
/// the class's 7 operations in the class's order, then SetControlAsync.
class IDecoderConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3060 };
  virtual ~IDecoderConfigurationAgent() {}
  virtual void GetConfigurationSync(DecoderConfig* config) = 0;
  virtual void GetConfigurationAsync() = 0;
  virtual void SetConfigurationSync(DecoderConfig* config) = 0;
  virtual void SetConfigurationAsync(DecoderConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void ResetConfigurationAsync() = 0;
  virtual void IdentifySync() = 0;
  virtual void SetControlAsync(IZentorr* sink) = 0;

  /// 639E5F96-C83B-4a22-AEE4-F096CFEFE514
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
