// IStreamControlAgent.h: the interface of the stream control agent.
#ifndef ZT_AGENTS_ISTREAMCONTROLAGENT_H
#define ZT_AGENTS_ISTREAMCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/StreamControlNames.h"
#include "System/Zentorr.h"

#include <string>

class StreamParameters;

/// The stream control agent as QueryInterface hands it out (interface id
/// 3260): SetControlAsync, then the eighteen actions in the class's order
/// (the class's four registration operations are not part of it).
class IStreamControlAgent {
 public:
  enum : int { kInterfaceId = 3260 };
  virtual ~IStreamControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void PlaySync(const char* sessionId, float speed, unsigned int maxBytes,
                        STREAM_CONTROL::_STREAM_POS& position, int timeout) = 0;
  virtual void PlayAsync(const char* sessionId, float speed, unsigned int maxBytes, int timeout) = 0;
  virtual void ReverseSync(const char* sessionId, float speed, unsigned int maxBytes,
                           STREAM_CONTROL::_STREAM_POS& position, int timeout) = 0;
  virtual void ReverseAsync(const char* sessionId, float speed, unsigned int maxBytes, int timeout) = 0;
  virtual void FrameAdvanceSync(const char* sessionId, STREAM_CONTROL::_STREAM_POS& position,
                                int timeout) = 0;
  virtual void FrameAdvanceAsync(const char* sessionId, int timeout) = 0;
  virtual void FrameReverseSync(const char* sessionId, STREAM_CONTROL::_STREAM_POS& position,
                                int timeout) = 0;
  virtual void FrameReverseAsync(const char* sessionId, int timeout) = 0;
  virtual void PauseSync(const char* sessionId, int timeout) = 0;
  virtual void PauseAsync(const char* sessionId, int timeout) = 0;
  virtual void SeekSync(const char* sessionId, const char* startTime, std::string& seekTime, int timeout) = 0;
  virtual void SeekAsync(const char* sessionId, const char* startTime, int timeout) = 0;
  virtual void SeekEventSync(const char* sessionId, const char* mark, const char* timeStamp, int next,
                             std::string& seekTime, int timeout) = 0;
  virtual void SeekEventAsync(const char* sessionId, const char* mark, const char* timeStamp, int next,
                              int timeout) = 0;
  virtual void MarkEventSync(const char* sessionId, const char* mark, const char* timeStamp, int timeout) = 0;
  virtual void MarkEventAsync(const char* sessionId, const char* mark, const char* timeStamp,
                              int timeout) = 0;
  virtual void GetSessionParametersSync(const char* sessionId, StreamParameters* parameters, int timeout) = 0;
  virtual void GetSessionParametersAsync(const char* sessionId, int timeout) = 0;

  /// 51DF2944-5B95-4172-BAB5-FD87AB631E0D
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
