// BenchCommon.h: the workload both UPnP stacks run in the SDK benchmark, written once.
//
// Included after either stack's header; the stack supplies the few calls
// that differ through the Stack functions declared here.
#ifndef ZT_BENCH_BENCHCOMMON_H
#define ZT_BENCH_BENCHCOMMON_H

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace bench {

constexpr const char* kServiceType = "urn:schemas-varno-com:service:Bench:1";
constexpr const char* kTargetType = "urn:schemas-varno-com:device:BenchTarget:1";
constexpr int kDevices = 100;

inline std::string Udn(int i) {
  char text[64];
  std::snprintf(text, sizeof text, "uuid:5e1f0000-0000-4000-8000-%012d", i);
  return text;
}

inline std::string Description(const std::string& type, const std::string& udn) {
  return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
         "<major>1</major><minor>0</minor></specVersion><device><deviceType>" +
         type +
         "</deviceType><friendlyName>Bench</friendlyName><manufacturer>bench</manufacturer>"
         "<modelName>bench</modelName><UDN>" +
         udn + "</UDN><serviceList><service><serviceType>" + kServiceType +
         "</serviceType><serviceId>urn:varno-com:serviceId:Bench</serviceId>"
         "<SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/Bench</controlURL>"
         "<eventSubURL>/event/Bench</eventSubURL></service></serviceList></device></root>";
}

/// Search results counted by UDN while a discovery runs.
struct Discovered {
  std::mutex lock;
  std::set<std::string> udns;
  void Add(const std::string& udn) {
    std::lock_guard<std::mutex> g(lock);
    if (udn.compare(0, 14, "uuid:5e1f0000-") == 0) udns.insert(udn);
  }
  size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return udns.size();
  }
};

/// Runs `action` for `seconds` and returns the calls per second that succeeded.
template <typename F>
double Rate(F action, int seconds, int* failures) {
  for (int i = 0; i < 50; ++i) action();  // warm-up
  auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::seconds(seconds);
  long ok = 0;
  *failures = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (action()) {
      ++ok;
    } else {
      ++*failures;
    }
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return static_cast<double>(ok) / elapsed;
}

/// Starts a search and returns the milliseconds until every device answered
/// (or -1 after ten seconds).
template <typename F>
double DiscoveryMs(F search, Discovered& found) {
  auto start = std::chrono::steady_clock::now();
  search();
  for (int i = 0; i < 10000; ++i) {
    if (found.Count() >= static_cast<size_t>(kDevices)) {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

}  // namespace bench

#endif
