// IEncoderConfigurationAsync.h: the result sink of the Encoder configuration agent's asynchronous actions.
#ifndef ZT_AGENTS_IENCODERCONFIGURATIONASYNC_H
#define ZT_AGENTS_IENCODERCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class EncoderConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads under
/// the agent's lock.
class IEncoderConfigurationAsync {
 public:
  enum : int { kInterfaceId = 590 };
  virtual ~IEncoderConfigurationAsync() {}
  /// `config` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetConfigurationAsync(EncoderConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;

  /// A2B1ED84-5447-451e-864C-6D361BFC4302
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
