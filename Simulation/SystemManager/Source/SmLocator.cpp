// SmLocator.cpp: the system manager's location.
#include "System/SmLocator.h"

#include <utility>

namespace sm {

SmLocator::SmLocator(std::string address, int port, KeySource key)
    : m_address(std::move(address)), m_port(port), m_key(std::move(key)) {}

}  // namespace sm
