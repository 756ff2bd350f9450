// SmStateChanges.cpp: the registry's changes as state-delta entries.
#include "System/SmStateChanges.h"

#include "System/SmRegistry.h"

#include <utility>

namespace sm {

// Turns the registry's changes into entries that tell a real change of state from a mere attribute
// change. Construction takes the present states as the baseline, and Collect reports what came
// after m_seq and moves it on.
SmStateChanges::SmStateChanges(std::shared_ptr<SmRegistry> registry) : m_registry(std::move(registry)) {
  for (const SmRegistry::Change& change : m_registry->ChangesAfter(-1)) {
    m_states[change.udn] = change.state;
    if (change.seq > m_seq) m_seq = change.seq;
  }
}

std::vector<SmStateChanges::Entry> SmStateChanges::Collect() {
  std::vector<Entry> entries;
  for (const SmRegistry::Change& change : m_registry->ChangesAfter(m_seq)) {
    const auto known = m_states.find(change.udn);
    // A device not known before counts as a change of state.
    const bool same = known != m_states.end() && known->second == change.state;
    entries.push_back({change.udn, change.state, same});
    m_states[change.udn] = change.state;
    if (change.seq > m_seq) m_seq = change.seq;
  }
  return entries;
}

}  // namespace sm
