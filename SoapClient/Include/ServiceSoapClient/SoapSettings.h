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

// The device registry's default endpoint. A DeviceRegistryProxy call made
// with soap_endpoint null posts to "http://<address>:60001/control/DeviceRegistry-1",
// <address> being the IPv4 address of the system-manager setting
// VARNO_SM_NET_CONFIG ("<address>:<port>", the port is not used), read at
// that call; the URL stays in soap_endpoint. Without the setting (or with no
// IPv4 address in it) the call fails before connecting with SOAP_TCP_ERROR
// (28) and the fault string "No endpoint".
//
// Credentials: the proxies sign nothing. A service that grants rights only
// to verified signatures (the device runtime, the system-manager stand-in)
// sees the user id of a proxy's header as unverified.

// Transport: plain http is the default, as the installation's services speak it.
// An "https://" endpoint runs over the runtime's SSL build with the server's
// certificate and host name verified; a caller names its CA with
// soap_ssl_client_context(proxy, SOAP_SSL_DEFAULT, nullptr, nullptr, cafile,
// nullptr, nullptr) before the call (without it, the system's CAs).
