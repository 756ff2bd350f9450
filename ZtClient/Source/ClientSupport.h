// ClientSupport.h: catalogue names, environment names and the throws the control point library shares.
#ifndef ZT_ZTCLIENT_SOURCE_CLIENTSUPPORT_H
#define ZT_ZTCLIENT_SOURCE_CLIENTSUPPORT_H

#include "System/RkException.h"
#include "System/RkThrow.h"

#include <string>

typedef struct _IXML_Node IXML_Node;

namespace ZtClientDetail {

constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kMsgUpnp = "System/MsgSystemUpnp";
constexpr const char* kMsgXml = "System/MsgSystemXml";

// Environment variables the control point reads. The value types library
// exports the same texts, but this library links the runtime only, so they
// are written here once for the whole library.
constexpr const char* kEnvSmNetConfig = "VARNO_SM_NET_CONFIG";
/// The installer's fingerprint ("SHA1:...") of the system manager's key: set, it is the key the
/// registration takes, in place of the key of an earlier registration.
constexpr const char* kEnvSmKeyFingerprint = "VARNO_SM_KEY_FINGERPRINT";
constexpr const char* kEnvStartupInterval = "VARNO_STARTUP_INTERVAL";
constexpr const char* kEnvUpnpNetConfig = "VARNO_UPNP_NET_CONFIG";
constexpr const char* kEnvGcryptUseUrandom = "VARNO_GCRYPT_USE_URANDOM";

constexpr const char* kSystemManagerType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
constexpr const char* kEventArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kSystemLogType = "urn:schemas-varno-com:device:SystemLogDevice:1";
constexpr const char* kScriptManagerType = "urn:schemas-varno-com:device:ScriptManager:1";
constexpr const char* kLocatorServiceType = "urn:schemas-varno-com:service:SystemManagerLocator:1";

/// -19, 0x23007923 of "System/MsgSystemUpnp": the call `function` answered `result`.
[[noreturn]] void ThrowUpnpFailure(const char* function, int result, unsigned line, const char* src);
/// -2, 0x23007537: `object` does not answer `iface`.
[[noreturn]] void ThrowNoInterface(const char* iface, const char* object, unsigned line, const char* src);
/// -6, 0x2300753C: a thread running `what` could not be made (error number `error`).
[[noreturn]] void ThrowNoThread(const char* what, int error, unsigned line, const char* src);

/// -20, 0x13007543 ("<operation> failed."): an operation this build does not
/// offer yet.
[[noreturn]] void ThrowUnavailable(const char* operation, unsigned line, const char* src);

/// The first element, in document order from `node` on (`node` included),
/// whose name without prefix is `localName`; null when there is none.
IXML_Node* FindElementByLocalName(IXML_Node* node, const char* localName);

/// Whole seconds since the epoch.
long Now();

/// Writes at level 3 that `step` ("OnAlive", "OnByeBye") failed to follow a
/// system device, with the exception's text.
void LogCacheFailure(const char* step, const CRkException& e);

/// Whether this thread is inside the control point's SDK callback: what runs
/// there must not wait on the network.
bool InSdkCallback();

}  // namespace ZtClientDetail

#endif
