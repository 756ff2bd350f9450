// IStreamControlAsync.h: the result sink of the stream control agent's asynchronous actions.
#ifndef ZT_AGENTS_ISTREAMCONTROLASYNC_H
#define ZT_AGENTS_ISTREAMCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/StreamControlNames.h"

class StreamParameters;

/// One callback per action; the session id is the one the answered request
/// carried. A sink answers this interface and IControlAsync (failures, and
/// a CRkException raised by a callback here). Callbacks run on the UPnP
/// SDK's threads while the agent holds its response forwarder's lock and
/// its own: a synchronous call of the agent from a callback holds an SDK
/// worker for up to that call's time-out. The order below is the sink's
/// table and differs from the action order (parameters before SeekEvent).
class IStreamControlAsync {
 public:
  enum : int { kInterfaceId = 330 };
  virtual ~IStreamControlAsync() {}
  virtual void OnPlayAsync(const char* sessionId, STREAM_CONTROL::STREAM_POS position) = 0;
  virtual void OnReverseAsync(const char* sessionId, STREAM_CONTROL::STREAM_POS position) = 0;
  virtual void OnFrameAdvanceAsync(const char* sessionId, STREAM_CONTROL::STREAM_POS position) = 0;
  virtual void OnFrameReverseAsync(const char* sessionId, STREAM_CONTROL::STREAM_POS position) = 0;
  virtual void OnPauseAsync(const char* sessionId) = 0;
  virtual void OnSeekAsync(const char* sessionId, const char* seekTime) = 0;
  /// `parameters` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetSessionParametersAsync(StreamParameters* parameters) = 0;
  virtual void OnSeekEventAsync(const char* sessionId, const char* seekTime) = 0;
  virtual void OnMarkEventAsync(const char* sessionId) = 0;

  /// FF24A262-FE99-4933-9043-9B3945598AE1
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
