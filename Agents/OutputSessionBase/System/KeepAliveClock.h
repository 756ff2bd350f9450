// KeepAliveClock.h: the one clock of the output agents' session registry and keep-alive timer.
#ifndef ZT_AGENTS_KEEPALIVECLOCK_H
#define ZT_AGENTS_KEEPALIVECLOCK_H

#include "OutputSessionBaseExport.h"

#include <time.h>

class CMediaOutputAgentEventTimer;

/// Seconds as the registry schedules refreshes and the keep-alive timer
/// waits for them: time() unless a clock is installed. A test installs its
/// clock before the first output agent exists and keeps it for the rest of
/// the process.
class OUTPUTSESSIONBASE_EXPORT KeepAliveClock {
 public:
  virtual ~KeepAliveClock();

  /// The current second.
  virtual long Now() = 0;
  /// On the timer thread, with the timer's lock held once: waits until
  /// Now() reaches `target`, the timer is signalled or stopped, waiting
  /// for its signal with `timer.WaitSignal`. True when the target was
  /// reached without a signal.
  virtual bool WaitUntil(long target, CMediaOutputAgentEventTimer& timer) = 0;

  /// Puts `clock` (null: time()) in place.
  static void Install(KeepAliveClock* clock);
  /// The current second of the installed clock.
  static long Current();
};

#endif
