// UpnpSdkBuffer.h: the SDK's growable byte buffer, as the security hook sees messages.
#ifndef ZT_PLATFORM_UPNPSDKBUFFER_H
#define ZT_PLATFORM_UPNPSDKBUFFER_H

#include "UpnpSdkExport.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/// A byte buffer that always keeps a NUL after its `length` bytes, so `buf`
/// can be read as text. Functions returning int give 0 on success and
/// UPNP_E_OUTOF_MEMORY (-104) or UPNP_E_OUTOF_BOUNDS (-506) on failure; a
/// failed call leaves the buffer as it was.
typedef struct {
  char* buf;
  size_t length;
  size_t capacity;
  size_t size_inc;
} membuffer;

UPNPSDK_EXPORT void membuffer_init(membuffer* m);
/// Frees the bytes and leaves an empty buffer.
UPNPSDK_EXPORT void membuffer_destroy(membuffer* m);
UPNPSDK_EXPORT int membuffer_set_size(membuffer* m, size_t new_length);
UPNPSDK_EXPORT int membuffer_assign(membuffer* m, const void* buf, size_t buf_len);
UPNPSDK_EXPORT int membuffer_assign_str(membuffer* m, const char* c_str);
UPNPSDK_EXPORT int membuffer_append(membuffer* m, const void* buf, size_t buf_len);
UPNPSDK_EXPORT int membuffer_append_str(membuffer* m, const char* c_str);
/// Inserts the bytes before `index` (0..length).
UPNPSDK_EXPORT int membuffer_insert(membuffer* m, const void* buf, size_t buf_len, size_t index);
/// Removes up to `num_bytes` bytes from `index`; out of range is clipped.
UPNPSDK_EXPORT void membuffer_delete(membuffer* m, size_t index, size_t num_bytes);
/// Hands the bytes (NUL-terminated, freed with free()) to the caller and
/// leaves an empty buffer.
UPNPSDK_EXPORT char* membuffer_detach(membuffer* m);
/// Takes over `new_buf` (malloc'ed, at least buf_len + 1 bytes).
UPNPSDK_EXPORT void membuffer_attach(membuffer* m, char* new_buf, size_t buf_len);
/// Index of the first `text` at or after `start`, -1 when absent.
UPNPSDK_EXPORT int membuffer_strindex(const membuffer* m, const char* text, size_t start);

#ifdef __cplusplus
}
#endif

#endif
