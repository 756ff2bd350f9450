// ObjectAddress.h: the hexadecimal text of an object's address in log lines and messages.
#ifndef MPF_SDK_OBJECTADDRESS_H
#define MPF_SDK_OBJECTADDRESS_H

#include "MediaFlowSdkExport.h"

#include <string>

namespace MPF_SDK {

/// The whole pointer in lower-case hex, at least eight digits, without "0x": lines that
/// name an object as "%s(0x%s)" then tell apart objects above 4 GiB.
MEDIAFLOWSDK_EXPORT std::string AddressText(const void* address);

}  // namespace MPF_SDK

#endif
