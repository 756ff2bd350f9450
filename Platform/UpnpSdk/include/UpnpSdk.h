// UpnpSdk.h: the UPnP SDK interface the framework calls, a layer of our own.
#ifndef ZT_PLATFORM_UPNPSDK_H
#define ZT_PLATFORM_UPNPSDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// A UUID in its field form (time, clock sequence, node).
typedef struct {
  uint32_t time_low;
  uint16_t time_mid;
  uint16_t time_hi_and_version;
  uint8_t clock_seq_hi_and_reserved;
  uint8_t clock_seq_low;
  uint8_t node[6];
} uuid_upnp;

/// Makes a new random (version 4) UUID from the system's random source.
/// Returns 1 on success, 0 when no UUID could be made.
int uuid_create(uuid_upnp* id);

/// Writes the 36-character lower-case text of `id` and its NUL into `out`,
/// which must hold at least 37 characters.
void uuid_unpack(const uuid_upnp* id, char* out);

/// Writes the text of this host's UPnP address into `out`. With a non-null
/// `ifName` the address of that interface is taken; otherwise the address
/// named by the environment variable VARNO_UPNP_NET_CONFIG, or else the first
/// up, non-loopback IPv4 interface, or else the loopback one.
/// Returns 0 on success, -1 when no address is found or `out` is too small.
int getlocalhostname(const char* ifName, char* out, size_t outLen);

/// Writes the name of the interface that carries the IPv4 address `address`
/// into `out`. Returns 0 on success, -1 when no interface carries it.
int getinterfacename(const char* address, char* out, size_t outLen);

#ifdef __cplusplus
}
#endif

#endif
