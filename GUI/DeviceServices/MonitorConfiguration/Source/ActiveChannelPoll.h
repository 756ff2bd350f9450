// ActiveChannelPoll.h: the wait of "SetActiveChannel" for the main window to make the channel active.
#ifndef ZT_DEVICESERVICES_ACTIVECHANNELPOLL_H
#define ZT_DEVICESERVICES_ACTIVECHANNELPOLL_H

namespace monitorconfiguration {

/// The whole time the poll may sleep, in microseconds.
constexpr long kActivePollBudgetUs = 5000000L;

/// The sleep after one of `us` microseconds: short steps first, since the GUI thread usually
/// switches the channel at once, then longer ones so that a slow switch costs few reads.
constexpr long NextPollSleepUs(long us) {
  if (us < 10000L) return us + 1000L;
  if (us < 100000L) return us + 10000L;
  return 100000L;
}

/// Sleeps and reads the monitor's active channel until it is `channel` or the budget is slept;
/// `observe` answers the channel the main window reports, -1 for none. The time slept back.
template <class Sleep, class Observe>
long PollUntilActive(int channel, Sleep sleep, Observe observe) {
  int observed = -1;
  long slept = 0;
  long next = 1000L;
  while (observed != channel && slept < kActivePollBudgetUs) {
    sleep(next);
    observed = observe();
    slept += next;
    next = NextPollSleepUs(next);
  }
  return slept;
}

}  // namespace monitorconfiguration

#endif
