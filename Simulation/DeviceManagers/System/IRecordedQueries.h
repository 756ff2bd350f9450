// IRecordedQueries.h: what a simulated recorder's video output asks before it answers a recording query.
#ifndef ZT_DEVICEMANAGERS_IRECORDEDQUERIES_H
#define ZT_DEVICEMANAGERS_IRECORDEDQUERIES_H

#include "System/RkGuid.h"

#include <string>
#include <vector>

/// The script of a recorder's recording queries, held by the device's
/// service manager under Guid(): how long each answer is held back, the
/// fault every query gets, a note of each query answered, whether
/// playback is refused, and the cameras the video input records. Header only:
/// the video output reaches it through the manager without linking the
/// simulations. Called on the SDK's threads, several at once.
class IRecordedQueries {
 public:
  /// 074405D6-85C7-4DDD-8D79-F5E800968F93
  static CRkGuid Guid() { return CRkGuid(0x074405D6u, 0x85C7, 0x4DDD, 0x8D79F5E800968F93ull); }

  virtual ~IRecordedQueries() {}
  /// Milliseconds each answer waits before it goes out; 0 for none.
  virtual int QueryDelayMs() = 0;
  /// The UPnP error code every query fails with; 0 for none.
  virtual int QueryFault() = 0;
  /// One query was answered (or refused): the next entry it asked for and
  /// the total of its matches.
  virtual void NoteQuery(unsigned nextEntry, unsigned total) = 0;
  /// What one query asked: its camera UDN (empty: every camera), its event
  /// URN and its deletion priority.
  virtual void NoteAsked(const std::string& camera, const std::string& eventUrn, int priority) = 0;
  /// Whether the stream control refuses every Play of a recorded session.
  virtual bool PlayRefused() = 0;
  /// The cameras the video input records now, one UDN per live session, in
  /// no particular order; each start and end of a session tells them anew.
  virtual void NoteInputs(const std::vector<std::string>& cameras) = 0;
};

#endif
