#pragma once

// Read ahead of the generated serialisers: the runtime's hooks get the
// library's export, and raw XML goes out through the checked writer.

#include "ProxySupport.h"
#include "ServiceSoapClient/SoapRuntimeHooks.h"
