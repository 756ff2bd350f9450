#pragma once

// Default endpoints that come from a setting rather than a fixed URL.

struct soap;

namespace ztsoap {
/// "http://<address>:60001<path>", the address being the one of the
/// system-manager setting (VARNO_SM_NET_CONFIG, "<IPv4 address>:<port>",
/// read now); null when the setting is missing or its address is no IPv4
/// address. The text lives until the process ends.
const char* SystemManagerEndpoint(const char* path);
/// Fails a call that has no endpoint, before connecting: SOAP_TCP_ERROR.
int NoDefaultEndpoint(struct soap* context);
}  // namespace ztsoap
