// SystemManagerLookup.h: what the overlay mixer asks of the system manager to name a camera.
#ifndef METADATAMIXER_SYSTEMMANAGERLOOKUP_H
#define METADATAMIXER_SYSTEMMANAGERLOOKUP_H

#include <memory>
#include <string>

namespace VARNO_DATA_MIXER_PLUGIN {

/// The system manager's device registry as far as camera names need it. Neither call
/// throws.
class SystemManagerLookup {
 public:
  virtual ~SystemManagerLookup() = default;
  /// Locates the system manager, for at most `seconds`: 0 when not found, 1 when found
  /// where it was known, 2 when found at a new address.
  virtual int AutoDiscoverSM(int seconds) = 0;
  /// The device's attribute text in `value` (empty when the registry has none);
  /// nonzero when the text is not empty.
  virtual int GetDeviceAttributeValue(int loginId, const std::string& deviceUdn,
                                      const std::string& attributeName, std::string& value) = 0;
};

/// Makes the look-up that one camera-name query uses.
using SystemManagerLookupFactory = std::unique_ptr<SystemManagerLookup> (*)();

/// The look-up until this process has a system-manager client: it finds no system
/// manager, at once, so a camera is named by its UDN.
std::unique_ptr<SystemManagerLookup> NoSystemManager();

/// The look-up through the system-manager client library: a client of its
/// own for each query, located through VARNO_SM_NET_CONFIG or the system
/// manager's announcement.
std::unique_ptr<SystemManagerLookup> SystemManagerClient();

}  // namespace VARNO_DATA_MIXER_PLUGIN

#endif
