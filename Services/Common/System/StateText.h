// StateText.h: the text form of a signed state, shared by the relay and alarm control services.
#ifndef ZT_SERVICES_STATETEXT_H
#define ZT_SERVICES_STATETEXT_H

#include <sstream>
#include <string>

namespace svcframe {

/// Signed decimal, as a default string stream writes it.
inline std::string StateText(int state) {
  std::ostringstream out;
  out << state;
  return out.str();
}

}  // namespace svcframe

#endif
