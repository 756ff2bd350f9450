// SmDescription.h: a device description read into registry records with their "SYS_Upnp" attributes.
#ifndef ZT_SYSTEMMANAGER_SMDESCRIPTION_H
#define ZT_SYSTEMMANAGER_SMDESCRIPTION_H

#include "SmCoreExport.h"
#include "System/SmRegistry.h"

#include <string>
#include <vector>

namespace sm {

/// Reads the description `text`, fetched from `descriptionUrl`, through the
/// SDK's bounded reader of peer XML into one record per device (the root
/// first, each embedded device after its parent) with the attributes the
/// registry keeps: type, parent and base-device UDNs, description URL,
/// model, maker, serial number and friendly name, and the services' ids,
/// types and URLs. False (and `tree` empty) for text that is refused, has no
/// root device, or a device without a UDN.
SMCORE_EXPORT bool SmReadDescription(const std::string& text, const std::string& descriptionUrl,
                                     std::vector<SmDeviceRecord>& tree);

}  // namespace sm

#endif
