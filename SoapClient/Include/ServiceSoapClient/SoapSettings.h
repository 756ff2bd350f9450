#pragma once

#include "ServiceSoapClientExport.h"

struct Namespace;

namespace ztsoap {
/// The web-API base that the proxies use until the console sets its own:
/// the "ns2" namespace is this followed by "/api/Varno/1", the imaging
/// namespace and its SOAP actions this followed by "/api/ImagingConfiguration/1".
SERVICESOAPCLIENT_EXPORT extern const char* const kDefaultWebApiBase;

/// Sets the web-API base from the console's configuration. Call it once,
/// before the first proxy: the namespace table is built from it when the
/// first proxy starts and stays constant after that. Returns false, changing
/// nothing, once the table is built, or for a base that is not an http or
/// https URL (ending without "/").
SERVICESOAPCLIENT_EXPORT bool SetWebApiBase(const char* base);

/// The namespace table of every proxy: 41 prefixes in a fixed order, then an
/// end entry. Built once, thread-safe, on the first call; constant after that.
/// Servers that share the library's records install it on their contexts.
SERVICESOAPCLIENT_EXPORT const Namespace* ServiceNamespaces();
}  // namespace ztsoap
