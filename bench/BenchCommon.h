// BenchCommon.h: the workload both UPnP stacks run in the SDK benchmarks, written once, and the
// summary of interleaved samples.
#ifndef ZT_BENCH_BENCHCOMMON_H
#define ZT_BENCH_BENCHCOMMON_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

constexpr const char* kServiceType = "urn:schemas-varno-com:service:Bench:1";
constexpr const char* kHostType = "urn:schemas-varno-com:device:BenchHost:1";
constexpr const char* kHostUdn = "uuid:5e1e0000-0000-4000-8000-000000000001";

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

/// The `--serve` mode of the two stack programs: tells the driver the port
/// its server listens on, then serves until the driver closes our stdin.
inline void ServeUntilStdinCloses(int port) {
  std::printf("port=%d\n", port);
  std::fflush(stdout);
  char buf[64];
  while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
  }
}

/// The middle value (the upper one of an even count); 0 when empty.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

/// Min, median and max of ours[i] / theirs[i] over the interleaved sample
/// pairs: the ratio reporter's figure for benchmarks that run as programs.
struct Ratios {
  double min = 0, median = 0, max = 0;
};

inline Ratios PairRatios(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> r;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    if (theirs[i] > 0) r.push_back(ours[i] / theirs[i]);
  }
  Ratios out;
  if (r.empty()) return out;
  out.min = *std::min_element(r.begin(), r.end());
  out.max = *std::max_element(r.begin(), r.end());
  out.median = Median(r);
  return out;
}

}  // namespace bench

#endif
