// SoapGeneratedVideoOutput.h: the video output service's Query as gSOAP's own generated code makes it, for
// a like-with-like baseline of the proxy: a server made by soapcpp2 from the same description answering
// catalogs of streams, and the client call soapcpp2 writes for the operation on a bare context. Both come
// from a plain generation run (no post-processing of ours) in a C++ namespace of their own, so that they
// share no serialiser with the proxy's library.
#ifndef ZT_BENCH_SOAPGENERATEDVIDEOOUTPUT_H
#define ZT_BENCH_SOAPGENERATEDVIDEOOUTPUT_H

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

struct soap;

namespace gsvo {
class VideoOutput__StreamCatalog;
}

/// A loopback server answering Query with a catalog of the entry count of the moment, one request a
/// connection, closed after its reply (gSOAP's default, as the proxy's calls expect).
class GeneratedVideoOutputServer {
 public:
  GeneratedVideoOutputServer();
  ~GeneratedVideoOutputServer();
  GeneratedVideoOutputServer(const GeneratedVideoOutputServer&) = delete;
  GeneratedVideoOutputServer& operator=(const GeneratedVideoOutputServer&) = delete;

  uint16_t Port() const { return m_port; }
  /// The catalog's size from the next request on: one of the sizes given to Prepare.
  void SetEntries(int entries) { m_entries = entries; }
  /// Builds the catalog of this many entries once, before the server answers with it.
  void Prepare(int entries);

 private:
  void Run();

  struct soap* m_context = nullptr;
  // The records of each catalog size, built once in a context of their own that outlives the replies: a
  // request costs the server its reply's writing, not the building of a thousand records.
  struct soap* m_records = nullptr;
  std::mutex m_lock;
  std::map<int, gsvo::VideoOutput__StreamCatalog*> m_catalogs;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_entries{1};
  std::thread m_thread;
};

/// gSOAP's generated call of Query (eventURN "AllRecord", asyncId 1) to the endpoint on a fresh context,
/// as the proxy is made per call; the entries read back, or -1 when the call fails.
long GeneratedQuery(const char* endpoint);

#endif
