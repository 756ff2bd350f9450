// IDecoderConfigurationAsync.h: the result sink of the Decoder configuration agent's asynchronous actions.
#ifndef ZT_AGENTS_IDECODERCONFIGURATIONASYNC_H
#define ZT_AGENTS_IDECODERCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class DecoderConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads under
/// the agent's lock. The decoder's agent interface and sink interface share one GUID.
class IDecoderConfigurationAsync {
 public:
  enum : int { kInterfaceId = 600 };
  virtual ~IDecoderConfigurationAsync() {}
  /// `config` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetConfigurationAsync(DecoderConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;

  /// 639E5F96-C83B-4a22-AEE4-F096CFEFE514
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
