// UpnpSdk.h: the UPnP SDK interface the framework calls, a layer of our own.
//
// SSDP discovery, HTTP description serving, SOAP control and GENA eventing in
// the published pupnp form (names, result codes, event types, callback
// records), plus the extensions the framework relies on: the per-message
// security hook, extended action sending and subscriptions with time-outs,
// extra SSDP ports, notification to a URL, formed GENA notifications, handle
// locking and per-item advertising.
#ifndef ZT_PLATFORM_UPNPSDK_H
#define ZT_PLATFORM_UPNPSDK_H

#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>

#include "ixml.h"
#include "UpnpSdkBuffer.h"
#include "UpnpSdkExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- sizes */

/// Width of the text fields of discovery records and of error texts.
#define LINE_SIZE 180
/// Width of names (action, UDN, service id, control URL) in the records.
#define NAME_SIZE 100
/// Size of a subscription id buffer: at most 43 characters and the NUL.
#define UPNP_SID_SIZE 44
/// Width of the control URL of an action completion: the longest action
/// URL a send accepts and the NUL, so a completion never hands on a cut URL.
#define URL_SIZE 2048

/* --------------------------------------------------------- result codes */

// Bare negative literals, spelt as pupnp spells them; they need no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define UPNP_E_SUCCESS 0
#define UPNP_E_INVALID_HANDLE -100
#define UPNP_E_INVALID_PARAM -101
#define UPNP_E_OUTOF_HANDLE -102
#define UPNP_E_OUTOF_CONTEXT -103
#define UPNP_E_OUTOF_MEMORY -104
#define UPNP_E_INIT -105
#define UPNP_E_BUFFER_TOO_SMALL -106
#define UPNP_E_INVALID_DESC -107
#define UPNP_E_INVALID_URL -108
#define UPNP_E_INVALID_SID -109
#define UPNP_E_INVALID_DEVICE -110
#define UPNP_E_INVALID_SERVICE -111
#define UPNP_E_BAD_RESPONSE -113
#define UPNP_E_BAD_REQUEST -114
#define UPNP_E_INVALID_ACTION -115
#define UPNP_E_FINISH -116
#define UPNP_E_INIT_FAILED -117
#define UPNP_E_URL_TOO_BIG -118
#define UPNP_E_BAD_HTTPMSG -119
#define UPNP_E_ALREADY_REGISTERED -120
#define UPNP_E_INVALID_INTERFACE -121
#define UPNP_E_NETWORK_ERROR -200
#define UPNP_E_SOCKET_WRITE -201
#define UPNP_E_SOCKET_READ -202
#define UPNP_E_SOCKET_BIND -203
#define UPNP_E_SOCKET_CONNECT -204
#define UPNP_E_OUTOF_SOCKET -205
#define UPNP_E_LISTEN -206
#define UPNP_E_TIMEDOUT -207
#define UPNP_E_SOCKET_ERROR -208
#define UPNP_E_FILE_WRITE_ERROR -209
#define UPNP_E_CANCELED -210
#define UPNP_E_EVENT_PROTOCOL -300
#define UPNP_E_SUBSCRIBE_UNACCEPTED -301
#define UPNP_E_UNSUBSCRIBE_UNACCEPTED -302
#define UPNP_E_NOTIFY_UNACCEPTED -303
#define UPNP_E_INVALID_ARGUMENT -501
#define UPNP_E_FILE_NOT_FOUND -502
#define UPNP_E_FILE_READ_ERROR -503
#define UPNP_E_EXT_NOT_XML -504
#define UPNP_E_NO_WEB_SERVER -505
#define UPNP_E_OUTOF_BOUNDS -506
#define UPNP_E_NOT_FOUND -507
#define UPNP_E_INTERNAL_ERROR -911

/// Renewal time-out meaning "never expires" (GENA "Second-infinite").
#define UPNP_INFINITE -1
// NOLINTEND(bugprone-macro-parentheses)

/// Flags of UpnpAddSsdpPort. 0 means all three.
#define UPNP_SSDP_PORT_IN 1     /* listen for advertisements and searches */
#define UPNP_SSDP_PORT_OUT 2    /* send this host's advertisements there  */
#define UPNP_SSDP_PORT_SEARCH 4 /* searches may be sent to it             */

/* ---------------------------------------------------------- event types */

/// The kinds of reports a callback receives. 0 to 14 are pupnp's; 15 to 18
/// are the extension's.
typedef enum Upnp_EventType_e {
  UPNP_CONTROL_ACTION_REQUEST = 0,
  UPNP_CONTROL_ACTION_COMPLETE = 1,
  UPNP_CONTROL_GET_VAR_REQUEST = 2,
  UPNP_CONTROL_GET_VAR_COMPLETE = 3,
  UPNP_DISCOVERY_ADVERTISEMENT_ALIVE = 4,
  UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE = 5,
  UPNP_DISCOVERY_SEARCH_RESULT = 6,
  UPNP_DISCOVERY_SEARCH_TIMEOUT = 7,
  UPNP_EVENT_SUBSCRIPTION_REQUEST = 8,
  UPNP_EVENT_RECEIVED = 9,
  UPNP_EVENT_RENEWAL_COMPLETE = 10,
  UPNP_EVENT_SUBSCRIBE_COMPLETE = 11,
  UPNP_EVENT_UNSUBSCRIBE_COMPLETE = 12,
  UPNP_EVENT_AUTORENEWAL_FAILED = 13,
  UPNP_EVENT_SUBSCRIPTION_EXPIRED = 14,
  /// Security hook: an HTTP message about to be sent (record: membuffer*).
  UPNP_SECURITY_OUTGOING_MESSAGE = 15,
  /// Security hook: an HTTP message just received (record: membuffer*).
  UPNP_SECURITY_INCOMING_MESSAGE = 16,
  /// An internal failure nobody else reports (record: Upnp_Error_Report*).
  UPNP_ERROR_REPORT = 17,
  /// Asks whether a subscription id is the receiver's (record: Upnp_Event*,
  /// only Sid filled); answer 0 for yes, UPNP_E_INVALID_SID for no.
  UPNP_EXTERNAL_SUBSCRIPTION_CHECK = 18
} Upnp_EventType;

typedef int UpnpClient_Handle;
typedef int UpnpDevice_Handle;
typedef char Upnp_SID[UPNP_SID_SIZE];

/// The callback form of clients, devices and hooks. Runs on the SDK's worker
/// threads; records are valid only during the call.
typedef int (*Upnp_FunPtr)(Upnp_EventType EventType, void* Event, void* Cookie);

/* -------------------------------------------------------------- records */

/// Type 0: a SOAP action for a registered device. The callback fills
/// ActionResult (success) or ErrCode and ErrStr (a fault). SoapHeader is the
/// receiver's: it may free it and set the field to null; a header left in
/// place is freed by the SDK after the callback.
typedef struct Upnp_Action_Request {
  int ErrCode;
  int Socket;
  char ErrStr[LINE_SIZE];
  char ActionName[NAME_SIZE];
  char DevUDN[NAME_SIZE];
  char ServiceID[NAME_SIZE];
  IXML_Document* ActionRequest;
  IXML_Document* ActionResult;
  struct in_addr CtrlPtIPAddr;
  IXML_Document* SoapHeader;
} Upnp_Action_Request;

/// Type 1: completion of an asynchronous action. ErrCode is 0, a positive
/// UPnP error code of a fault reply, or a negative SDK code.
typedef struct Upnp_Action_Complete {
  int ErrCode;
  char CtrlUrl[URL_SIZE];
  IXML_Document* ActionRequest;
  IXML_Document* ActionResult;
  /// The SOAP header of the reply, or null.
  IXML_Document* SoapHeader;
} Upnp_Action_Complete;

/// Types 4, 5 and 6: one SSDP advertisement or search reply.
typedef struct Upnp_Discovery {
  int ErrCode;
  int Expires;
  char DeviceId[LINE_SIZE];
  char DeviceType[LINE_SIZE];
  char ServiceType[LINE_SIZE];
  char ServiceVer[LINE_SIZE];
  char Location[LINE_SIZE];
  char Os[LINE_SIZE];
  char Date[LINE_SIZE];
  char Ext[LINE_SIZE];
  struct sockaddr_in* DestAddr;
} Upnp_Discovery;

/// Type 9 (and the layout read for types 13 and 18): a GENA event.
typedef struct Upnp_Event {
  Upnp_SID Sid;
  int EventKey;
  IXML_Document* ChangedVariables;
} Upnp_Event;

/// Types 10 to 14: completion of a subscribe, renewal or cancellation.
typedef struct Upnp_Event_Subscribe {
  Upnp_SID Sid;
  int ErrCode;
  char PublisherUrl[NAME_SIZE];
  int TimeOut;
} Upnp_Event_Subscribe;

/// Type 8: a control point subscribes to a service of a registered device.
/// The device accepts with UpnpAcceptSubscriptionExt during or after the
/// callback; a subscription never accepted receives no events.
typedef struct Upnp_Subscription_Request {
  char* ServiceId;
  char* UDN;
  Upnp_SID Sid;
} Upnp_Subscription_Request;

/// Type 17: an internal failure.
typedef struct Upnp_Error_Report {
  int ErrCode;
  int Line;
  const char* File;
} Upnp_Error_Report;

UPNPSDK_EXPORT /* --------------------------------------------------------- start, stop */

    /// Sets up the SDK: HTTP server on HostIP (null: the address
    /// getlocalhostname() finds) and DestPort (0: the first free port from
    /// 49152), SSDP on port 1900 and the added ports. Counted: a second call in
    /// the same process only counts and returns UPNP_E_INIT; the SDK stops with
    /// the last UpnpFinish.
    int
    UpnpInit(const char* HostIP, unsigned short DestPort);
/// Undoes one UpnpInit; the last one byes-bye every device, cancels every
/// subscription, joins the threads and frees everything. UPNP_E_FINISH when
/// the SDK was not running.
UPNPSDK_EXPORT int UpnpFinish(void);
/// The port and address the HTTP server listens on; 0 and null when stopped.
UPNPSDK_EXPORT unsigned short UpnpGetServerPort(void);
UPNPSDK_EXPORT char* UpnpGetServerIpAddress(void);

/// Worker pool: threads kept, threads at most, queued jobs per thread before
/// a new thread starts, idle milliseconds before a surplus thread ends.
/// Before UpnpInit; 0 leaves a value at its default (2, 60, 2, 5000).
UPNPSDK_EXPORT int UpnpSetThreadPoolParams(int minThreads, int maxThreads, int jobsPerThread, int idleTimeMs);
/// Multicast TTL of SSDP datagrams (default 1, 1..255). Before UpnpInit.
UPNPSDK_EXPORT int UpnpSetSsdpTTL(int ttl);
/// Seconds before expiry at which subscriptions are renewed (default 60).
UPNPSDK_EXPORT int UpnpSetRenewLatency(int seconds);
/// SSDP also on `port` (UPNP_SSDP_PORT_* flags, 0 for all). Before UpnpInit.
UPNPSDK_EXPORT int UpnpAddSsdpPort(unsigned short port, int flags);
/// Closes and reopens the SSDP sockets (after an address or route change)
/// and announces the advertising devices again.
UPNPSDK_EXPORT int RestartSsdpSockets(void);

/// Largest body accepted from a peer in one message (default 1 MiB).
UPNPSDK_EXPORT int UpnpSetMaxContentLength(size_t contentLength);

UPNPSDK_EXPORT /* ------------------------------------------------------- registration */

    int
    UpnpRegisterClient(Upnp_FunPtr Callback, const void* Cookie, UpnpClient_Handle* Hnd);
UPNPSDK_EXPORT int UpnpUnRegisterClient(UpnpClient_Handle Hnd);

/// Registers a root device from the description file `DescPath` (or the
/// document at that URL when it begins "http://"). The SDK
/// keeps the parsed document (UpnpGetDescriptionDocument) and serves it at
/// the path of `Location`. Advertisements carry `RuntimeLocation` when it is
/// not null or empty, else `Location`. Devices and services whose "disabled"
/// attribute is present and not "false" are not advertised.
UPNPSDK_EXPORT int UpnpRegisterRootDevice(const char* DescPath, const char* Location,
                                          const char* RuntimeLocation, Upnp_FunPtr Callback,
                                          const void* Cookie, UpnpDevice_Handle* Hnd);
/// The same from a description document in memory (the SDK copies it).
UPNPSDK_EXPORT int UpnpRegisterRootDeviceDoc(IXML_Document* Description, const char* Location,
                                             Upnp_FunPtr Callback, const void* Cookie,
                                             UpnpDevice_Handle* Hnd);
/// Byes-bye the device, ends its subscriptions and frees the handle.
UPNPSDK_EXPORT int UpnpUnRegisterRootDevice(UpnpDevice_Handle Hnd);

/// The live description document of a registered root device; change it only
/// between UpnpHandleLockW and UpnpHandleUnlockW. Null for a bad handle.
UPNPSDK_EXPORT IXML_Document* UpnpGetDescriptionDocument(UpnpDevice_Handle Hnd);
/// Takes and releases the lock of every handle (recursive, per thread).
UPNPSDK_EXPORT int UpnpHandleLockW(void);
UPNPSDK_EXPORT int UpnpHandleUnlockW(void);

/// Files under `rootDir` are served by the HTTP server (GET and HEAD).
UPNPSDK_EXPORT int UpnpSetWebServerRootDir(const char* rootDir);

UPNPSDK_EXPORT /* ---------------------------------------------------------- discovery */

    /// Sends one round of ssdp:alive for the device with max-age `Exp` seconds.
    int
    UpnpSendAdvertisement(UpnpDevice_Handle Hnd, int Exp);
/// Advertises now and again every `interval` seconds (max-age 2 x interval;
/// interval below 30 becomes 30) until the device is unregistered.
UPNPSDK_EXPORT int UpnpBeginAdvertising(UpnpDevice_Handle Hnd, int interval);
/// Announces (1) or withdraws (-1) one embedded device (its own UDN, type
/// and services) given by its element in the live description.
UPNPSDK_EXPORT int UpnpAdvertiseSingleDevice(UpnpDevice_Handle Hnd, IXML_Element* device, int mode);
/// Announces (1) or withdraws (-1) one service of the device `udn`.
UPNPSDK_EXPORT int UpnpAdvertiseSingleService(UpnpDevice_Handle Hnd, const char* udn, IXML_Element* service,
                                              int mode);
/// Watches the server address; `callback` (with the device's cookie, event
/// type 0 and a null record) runs once when it is no longer this host's.
UPNPSDK_EXPORT int UpnpCheckDhcpLease(UpnpDevice_Handle Hnd, Upnp_FunPtr callback);

/// Sends an M-SEARCH for `Target` to port `port` (0: 1900) of the SSDP
/// group; each answer comes as type 6 and, after Mx seconds (1..120), one
/// type 7, all with `Cookie`.
UPNPSDK_EXPORT int UpnpSearchAsync(UpnpClient_Handle Hnd, int Mx, const char* Target, const void* Cookie,
                                   int port);

UPNPSDK_EXPORT /* -------------------------------------------------------------- control */

    /// Sends a SOAP action and waits at most `TimeOut` seconds (<= 0: 30) for
    /// the reply. 0 with *RespNode the response document; a positive UPnP error
    /// code of a fault, with *RespNode the fault (an "exception" element in it
    /// when the error description is the XML form of one); or a negative code.
    int
    UpnpSendActionEx(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                     const char* DevUDN, IXML_Document* Header, IXML_Document* Action, int TimeOut,
                     IXML_Document** RespNode);
/// As UpnpSendActionEx, the reply handed to `Callback` as one type 1.
UPNPSDK_EXPORT int UpnpSendActionExAsync(UpnpClient_Handle Hnd, const char* ActionURL,
                                         const char* ServiceType, const char* DevUDN, IXML_Document* Header,
                                         IXML_Document* Action, Upnp_FunPtr Callback, const void* Cookie,
                                         int TimeOut);
UPNPSDK_EXPORT int UpnpSendAction(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                                  const char* DevUDN, IXML_Document* Action, IXML_Document** RespNode);
UPNPSDK_EXPORT int UpnpSendActionAsync(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                                       const char* DevUDN, IXML_Document* Action, Upnp_FunPtr Callback,
                                       const void* Cookie);
/// The complete HTTP text of an action request (header block, empty line,
/// SOAP envelope) in a new buffer the caller frees with free().
UPNPSDK_EXPORT int UpnpGetActionMessageStr(const char* ControlURL, const char* ServiceType,
                                           IXML_Document* Header, IXML_Document* Action, char** Message);

UPNPSDK_EXPORT /* ------------------------------------------------------------- eventing */

    /// Subscribes to the event URL; *TimeOut is the wish in seconds (-1
    /// infinite) and becomes the granted duration. The SDK renews the
    /// subscription UpnpSetRenewLatency seconds before it expires and reports a
    /// failed renewal as type 13. `a` and `b` are reserved and passed through.
    int
    UpnpSubscribeEx(UpnpClient_Handle Hnd, const char* PublisherUrl, int* TimeOut, Upnp_SID SubsId, int a,
                    int b);
UPNPSDK_EXPORT int UpnpSubscribeExAsync(UpnpClient_Handle Hnd, const char* PublisherUrl, int TimeOut,
                                        Upnp_FunPtr Callback, const void* Cookie, int a, int b);
UPNPSDK_EXPORT int UpnpSubscribe(UpnpClient_Handle Hnd, const char* PublisherUrl, int* TimeOut,
                                 Upnp_SID SubsId);
UPNPSDK_EXPORT int UpnpSubscribeAsync(UpnpClient_Handle Hnd, const char* PublisherUrl, int TimeOut,
                                      Upnp_FunPtr Callback, const void* Cookie);
UPNPSDK_EXPORT int UpnpUnSubscribe(UpnpClient_Handle Hnd, const Upnp_SID SubsId);
UPNPSDK_EXPORT int UpnpUnSubscribeAsync(UpnpClient_Handle Hnd, const Upnp_SID SubsId, Upnp_FunPtr Callback,
                                        const void* Cookie);

/// Accepts the subscription `SubsId` of the device's service and sends it
/// the property set `PropSet` as initial event (SEQ 0).
UPNPSDK_EXPORT int UpnpAcceptSubscriptionExt(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID,
                                             IXML_Document* PropSet, const Upnp_SID SubsId);
/// The device fills the initial event of the subscription `SubsId`, not yet
/// accepted, from its state of now: the events sent to it so far, which that
/// state holds, are dropped instead of following the initial event. Those
/// sent from here until the accept still follow it.
UPNPSDK_EXPORT int UpnpSupersedeHeldEvents(UpnpDevice_Handle Hnd, const Upnp_SID SubsId);
/// Sends the property set to every accepted subscriber of the service.
UPNPSDK_EXPORT int UpnpNotifyExt(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID,
                                 IXML_Document* PropSet);
/// The time of the device's event clock now, for UpnpNotifyRaisedAt.
UPNPSDK_EXPORT long long UpnpEventClockNow(void);
/// As UpnpNotifyExt, for an event the device raised at `RaisedAt` (UpnpEventClockNow then) and
/// sends only now: a subscription that came after it is not sent it, its initial event being
/// filled from a state that already holds it.
UPNPSDK_EXPORT int UpnpNotifyRaisedAt(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID,
                                      IXML_Document* PropSet, long long RaisedAt);

/// The header lines (ending with the empty line) and the body of a GENA
/// NOTIFY for `sid` with SEQ `eventKey`, in new buffers freed with free().
UPNPSDK_EXPORT int UpnpFormGenaNotification(const char* sid, int eventKey, IXML_Document* changedVariables,
                                            char** headers, char** body);
/// Delivers a notification of header lines (`first`) and body (`second`) to
/// `url`: http:// over TCP (0 when the peer answers 200), httpu:// and
/// httpmu:// as one datagram. A `first` that begins with "NOTIFY " is sent
/// as the whole header block; otherwise the request line and HOST come first.
UPNPSDK_EXPORT int UpnpNotifyURL(const char* url, const char* first, const char* second);

/// Asks `callback` (type 18) about a NOTIFY whose SID no client holds.
UPNPSDK_EXPORT int UpnpSetExternalSubscriptionCallback(Upnp_FunPtr callback, const void* cookie);
/// The one process-wide hook that sees every HTTP message (type 15 before it
/// is sent, type 16 after it is read) as a membuffer* it may change. A result
/// other than 0 refuses the message: the send fails with UPNP_E_BAD_HTTPMSG,
/// a received request is answered 403 and a received reply is dropped. Null
/// removes the hook. A received action request is checked by the hook (type
/// 16) on the server thread that, when the hook accepts it, goes on to call
/// the device's callback for it, with no other message checked on that
/// thread in between: the hook may leave what it learnt about the sender in
/// a per-thread record for the action's handler to read.
UPNPSDK_EXPORT int UpnpSetSecurityCallback(Upnp_FunPtr callback, const void* cookie);

UPNPSDK_EXPORT /* ----------------------------------------------------------------- HTTP */

    int
    UpnpOpenHttpGet(const char* url, void** handle, char** contentType, int* contentLength, int* httpStatus,
                    int timeout);
/// Reads up to *size body bytes (fewer only at the end); *size becomes the
/// count read.
UPNPSDK_EXPORT int UpnpReadHttpGet(void* handle, char* buf, size_t* size, int timeout);
/// Writes the rest of the body into the file `file` (created or truncated).
UPNPSDK_EXPORT int UpnpWriteToFileHttpGet(void* handle, const char* file, int timeout);
UPNPSDK_EXPORT int UpnpCloseHttpGet(void* handle);
/// Downloads and parses the XML document at `url` (30-second time-out).
UPNPSDK_EXPORT int UpnpDownloadXmlDoc(const char* url, IXML_Document** xmlDoc);

/// The bounds of one GET of the Ex calls below.
typedef struct UpnpHttpGetBounds {
  /// Body bytes taken (not 0): a longer body is refused as it arrives, before
  /// it is whole, with UPNP_E_OUTOF_BOUNDS, whether its length is announced,
  /// chunked or runs to the end of the connection.
  size_t maxBytes;
  /// Seconds to connect (0: as long as the whole GET may take).
  int connectSeconds;
  /// Seconds for the whole GET (0 or less: 30).
  int seconds;
  /// When set, asked at least every 100 ms while the GET waits for the peer;
  /// non-zero ends it with UPNP_E_CANCELED.
  int (*cancelled)(void* cookie);
  void* cookie;
} UpnpHttpGetBounds;
/// UpnpOpenHttpGet within `bounds` (its time-out being bounds->seconds).
UPNPSDK_EXPORT int UpnpOpenHttpGetEx(const char* url, void** handle, char** contentType, int* contentLength,
                                     int* httpStatus, const UpnpHttpGetBounds* bounds);
/// UpnpDownloadXmlDoc within `bounds`.
UPNPSDK_EXPORT int UpnpDownloadXmlDocEx(const char* url, IXML_Document** xmlDoc,
                                        const UpnpHttpGetBounds* bounds);

/* ----------------------------------------------------------- host info */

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
UPNPSDK_EXPORT int uuid_create(uuid_upnp* id);

/// Writes the 36-character lower-case text of `id` and its NUL into `out`,
/// which must hold at least 37 characters.
UPNPSDK_EXPORT void uuid_unpack(const uuid_upnp* id, char* out);

/// Writes the text of this host's UPnP address into `out`. With a non-null
/// `ifName` the address of that interface is taken; otherwise the address
/// named by the environment variable VARNO_UPNP_NET_CONFIG, or else the first
/// up, non-loopback IPv4 interface, or else the loopback one.
/// Returns 0 on success, -1 when no address is found or `out` is too small.
UPNPSDK_EXPORT int getlocalhostname(const char* ifName, char* out, size_t outLen);

/// Writes the name of the interface that carries the IPv4 address `address`
/// into `out`. Returns 0 on success, -1 when no interface carries it.
UPNPSDK_EXPORT int getinterfacename(const char* address, char* out, size_t outLen);

#ifdef __cplusplus
}
#endif

#endif
