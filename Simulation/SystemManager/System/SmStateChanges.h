// SmStateChanges.h: the registry's changes since the last look, as the entries of one state delta.
#ifndef ZT_SYSTEMMANAGER_SMSTATECHANGES_H
#define ZT_SYSTEMMANAGER_SMSTATECHANGES_H

#include "SmCoreExport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sm {

class SmRegistry;

/// Turns the registry's change numbers into state-delta entries: a device
/// whose state differs from the one last collected (or that is new) is a
/// state entry; one changed in its state's place is an attribute change.
/// Starts from the registry as it stands, so only later changes count.
class SMCORE_EXPORT SmStateChanges {
 public:
  struct Entry {
    std::string udn;
    int state;
    bool attributesOnly;
  };

  explicit SmStateChanges(std::shared_ptr<SmRegistry> registry);
  /// The entries since the last call, in change order; empty when nothing
  /// changed.
  std::vector<Entry> Collect();

 private:
  std::shared_ptr<SmRegistry> m_registry;
  std::int64_t m_seq = 0;
  std::map<std::string, int> m_states;
};

}  // namespace sm

#endif
