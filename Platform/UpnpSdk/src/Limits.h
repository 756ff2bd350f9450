// Limits.h: every bound and deadline the SDK layer sets against its peers, with the reason for each.
#ifndef ZT_PLATFORM_UPNPSDK_LIMITS_H
#define ZT_PLATFORM_UPNPSDK_LIMITS_H

#include <cstddef>

namespace upnpsdk {
namespace limits {

// ------------------------------------------------------------ HTTP server

/// Request line and headers of one request: a UPnP request carries well
/// under 2 KiB of them, the framework's signed header included.
constexpr size_t kMaxHeaderBytes = 16 * 1024;
/// Default body bound (UpnpSetMaxContentLength changes it): the framework's
/// SOAP and GENA bodies are far smaller.
constexpr size_t kDefaultMaxBody = 1024 * 1024;
/// Chunk framing a peer may add around a body of the bound.
constexpr size_t kMaxChunkFraming = 64 * 1024;
/// From accept to the end of the headers: a peer on the LAN sends them in
/// one segment; ten seconds leave room for a slow link.
constexpr int kHeaderSeconds = 10;
/// From the end of the headers to the end of the body: a body of the bound
/// takes under a second on the slowest link the product runs on.
constexpr int kBodySeconds = 10;
/// Writing an answer that did not fit the socket buffer at once.
constexpr int kReplySeconds = 10;
/// After refusing a request the peer is still sending, what it sends is
/// dropped this long before the connection closes, so the refusal is not
/// lost to a reset.
constexpr int kLingerSeconds = 2;
/// A whole request waiting for a worker of its peer's share is dropped after
/// this: the peer keeps its share of the workers busy with its own requests.
constexpr int kWorkerWaitSeconds = 10;
/// Open connections from one peer address: a control point holds one per
/// request it waits for; 64 leave room for a busy console and keep one host
/// from taking the connections of all others.
constexpr int kMaxConnectionsPerPeer = 64;
/// Open connections in all; further ones push out the oldest that is still
/// being read. Lowered to a quarter of the process's file limit, so the
/// framework keeps descriptors for its own files.
constexpr int kMaxConnections = 1024;
/// Memory held for requests being read and waiting for a worker, all
/// connections together: 64 bodies of the default bound, far above what real
/// peers have in flight.
constexpr size_t kMaxBufferedBytes = 64 * 1024 * 1024;
/// What one peer address may have of them: the other half stays for all
/// other peers, however much one of them sends.
constexpr size_t kMaxBufferedBytesPerPeer = kMaxBufferedBytes / 2;
/// The budget's last part, kept for addresses that hold at most the small
/// amount below: a budget that several addresses fill between them still
/// leaves a normal control point room for its requests, which are a block or
/// two each.
constexpr size_t kReservedBufferedBytes = 4 * 1024 * 1024;
constexpr size_t kSmallPeerBufferedBytes = 64 * 1024;
/// A peer refused for the read budget is said in the log once this often,
/// for at most this many addresses at a time.
constexpr int kRefusalLogSeconds = 60;
constexpr size_t kMaxRefusalLogPeers = 1024;
/// Workers one peer address may hold at once, as a share of the pool's
/// maximum: a peer whose requests are slow to handle leaves the other half
/// to everybody else.
constexpr int kPeerWorkerShareDivisor = 2;
/// Bytes one ready connection is read before the others get their turn.
constexpr size_t kReadSlice = 64 * 1024;
/// The blocks the bytes of a message being read are kept in: a connection
/// holds what it has sent rounded up to one block, never the doubled room
/// of a growing string, and a request of 1 MiB is a whole number of them.
constexpr size_t kReadBlockBytes = 16 * 1024;
/// Once the bytes being read have reached this, the allocator gives its free
/// pages back to the system when they fall to a quarter of the mark: the
/// blocks of the half-sent requests that left would stay in its arenas.
constexpr size_t kTrimAfterBytes = 8 * 1024 * 1024;
/// Largest file of the web-server root served: descriptions and icons are
/// kilobytes; anything this large is not a UPnP document.
constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;
/// Connections the kernel holds until the loop accepts them: a burst from
/// one peer (refused at once, but accepted first) must not fill the queue,
/// or the SYN of a normal client is dropped and it waits a second to retry.
constexpr int kListenBacklog = 1024;
/// Connections the loop admits in one turn before it serves its others.
constexpr int kAcceptSlice = 64;
/// Jobs a worker pool queues, per thread and job-per-thread it may run:
/// whole requests beyond it are shed, as the workers cannot catch up.
constexpr size_t kJobQueueFactor = 8;
constexpr size_t kMinJobQueue = 64;

// ----------------------------------------------------------- GENA publisher

/// Lease granted when the subscriber asks for none, for "Second-0" or for
/// something unreadable: the usual lease of UPnP devices.
constexpr int kDefaultLeaseSeconds = 1800;
/// Lease granted for "Second-infinite" and longer requests: a subscriber
/// that vanished without a word holds its place at most this long.
constexpr int kMaxLeaseSeconds = 3600;
/// Subscriptions one root device holds; a flood beyond is answered 503.
constexpr size_t kMaxSubscriptionsPerDevice = 1024;
/// Events queued per subscription; the oldest goes first, the subscriber
/// learns of the gap from SEQ.
constexpr size_t kMaxQueuedEvents = 256;
/// Callback URLs taken from one CALLBACK header, and the length of each.
constexpr size_t kMaxCallbacks = 4;
constexpr size_t kMaxCallbackUrl = 512;
/// Connect, send and reply for one NOTIFY to one callback URL: subscribers
/// on the LAN answer in milliseconds, and they answer before they act on it.
constexpr int kDeliverySeconds = 3;
/// An event that reached none of the callback URLs is tried this many times
/// in all; then the subscription is ended as the subscriber is gone.
constexpr int kDeliveryAttempts = 3;
/// Pause between two attempts at one event.
constexpr int kDeliveryRetryMs = 1000;
/// NOTIFY exchanges under way at once, all subscriptions together; lowered
/// to a quarter of the process's file limit like the server connections.
constexpr int kMaxDeliveriesInFlight = 1024;
/// Threads that prepare deliveries and read their outcome (security hook,
/// bookkeeping); the network waits happen on the event loop.
constexpr int kDeliveryThreads = 2;
/// How often expired subscriptions are swept from the table (a full table
/// is swept at once when a new subscriber comes).
constexpr int kSweepMs = 30000;

// ---------------------------------------------------------- GENA subscriber

/// NOTIFY sent by UpnpNotifyURL, on the caller's thread.
constexpr int kNotifyUrlSeconds = 10;
/// SUBSCRIBE, renewal and UNSUBSCRIBE of our clients.
constexpr int kSubscribeSeconds = 30;
constexpr int kUnsubscribeSeconds = 10;
/// An event that overtook the answer to our SUBSCRIBE waits this long for it.
constexpr int kEarlyEventWaitSeconds = 2;
/// An event that overtook the one before it waits this long for it to reach the client.
constexpr int kEventTurnWaitSeconds = 2;
/// Largest SEQ of GENA: 32 bits, beyond is refused.
constexpr unsigned long long kMaxSeq = 0xFFFFFFFFull;

// -------------------------------------------------------------- SSDP

/// Largest datagram read; SSDP messages are a few hundred bytes.
constexpr size_t kMaxDatagram = 8192;
/// Search answers waiting for their moment; a flood of searches beyond is
/// not answered.
constexpr int kMaxPendingAnswers = 256;
/// Upper end of the MX window over which answers are spread.
constexpr int kMaxAnswerWindowSeconds = 5;

// -------------------------------------------------------------- HTTP client

/// A file fetched through GET may be larger than any control message.
constexpr size_t kMaxGetBody = 64 * 1024 * 1024;

}  // namespace limits
}  // namespace upnpsdk

#endif
