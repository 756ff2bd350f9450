// HostRandom.h: a random number per thread for the device's scheduling spreads.
#ifndef ZT_ZTHOST_HOSTRANDOM_H
#define ZT_ZTHOST_HOSTRANDOM_H

#include <random>

namespace zthost {

/// 0 to `bound` - 1 (0 when `bound` is 0). Spreads the reports of many
/// devices; never for anything secret. One generator per thread, as rand()
/// is not safe to share between the timer threads.
inline unsigned int RandomBelow(unsigned int bound) {
  static thread_local std::minstd_rand generator(std::random_device{}());
  return bound == 0 ? 0 : static_cast<unsigned int>(generator() % bound);
}

}  // namespace zthost

#endif
