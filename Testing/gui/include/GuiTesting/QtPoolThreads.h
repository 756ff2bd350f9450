// QtPoolThreads.h: the GUI tests' way of keeping the race checker off the threads of Qt's global pool.
#ifndef ZT_GUITESTING_QTPOOLTHREADS_H
#define ZT_GUITESTING_QTPOOLTHREADS_H

namespace GuiTestHost {
/// Once per process, before anything is painted: the race checker leaves the threads of Qt's global
/// pool alone; false if they could not all be reached (true at once in a build without the checker).
/// Qt's raster engine shares out a fill of more than 95 spans (a frame line under a clip of several
/// rectangles does it) to that pool, whose queue and whose wait for the parts are made with Qt's own
/// futex locks, which the checker cannot see; the fill functions those reports pass through have no
/// names in Qt's library that a suppression could give. It is sound because the pool's threads run
/// nothing of ours: the console hands no work to Qt's global pool. What it costs: a race between
/// one of those threads and ours is no longer seen from the pool's side, and each of the pool's
/// threads is kept for the process instead of ending after half a minute idle.
bool LeaveQtPoolThreadsUnchecked();
}  // namespace GuiTestHost

#endif
