// RatioReporter.h: the console reporter of the benchmarks that set two implementations side by side.
#ifndef ZT_BENCH_RATIOREPORTER_H
#define ZT_BENCH_RATIOREPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// Prints as the console reporter does and keeps the time per iteration of
/// every benchmark, so that main() can print their ratios after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the mean stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
      m_cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// The time of `over` divided by the time of `under`, into *ratio; false
  /// when either did not run or `under` took no time.
  bool Ratio(const std::string& over, const std::string& under, double* ratio) const {
    const auto o = m_times.find(over);
    const auto u = m_times.find(under);
    if (o == m_times.end() || u == m_times.end() || u->second <= 0) return false;
    *ratio = o->second / u->second;
    return true;
  }

  /// The time per iteration of `name`, in that benchmark's time unit, into *time; false
  /// when it did not run.
  bool Time(const std::string& name, double* time) const {
    const auto t = m_times.find(name);
    if (t == m_times.end()) return false;
    *time = t->second;
    return true;
  }

  /// The CPU time per iteration of `name` (of the thread that ran it), into *time; false
  /// when it did not run.
  bool CpuTime(const std::string& name, double* time) const {
    const auto t = m_cpuTimes.find(name);
    if (t == m_cpuTimes.end()) return false;
    *time = t->second;
    return true;
  }

 private:
  std::map<std::string, double> m_times;
  std::map<std::string, double> m_cpuTimes;
};

/// Runs the benchmarks that the filter `over` selects, then those of `under`, `samples`
/// times (A B A B ...), so that both sides meet the same load of the machine, and after
/// each pair asks `ratio` (a callable `bool(double*)`, reading the reporter) for one
/// sample. The samples, in run order.
template <class Reporter, class Ratio>
std::vector<double> InterleavedRatios(Reporter& reporter, const std::string& over, const std::string& under,
                                      int samples, Ratio ratio) {
  std::vector<double> ratios;
  for (int i = 0; i < samples; ++i) {
    benchmark::RunSpecifiedBenchmarks(&reporter, over);
    benchmark::RunSpecifiedBenchmarks(&reporter, under);
    double r = 0;
    if (ratio(&r)) ratios.push_back(r);
  }
  return ratios;
}

/// The number of samples of every side-by-side ratio.
constexpr int kRatioSamples = 5;

/// The median of `values` (the mean of the middle two of an even count); 0 when empty.
inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Prints "<label>: min a, median b, max c over n samples<note>", with `decimals` places,
/// or that no sample was taken.
inline void PrintRatioSpread(const std::string& label, std::vector<double> ratios, const char* note = "",
                             int decimals = 2) {
  if (ratios.empty()) {
    std::printf("%s: no samples\n", label.c_str());
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  const double median = MedianOf(ratios);
  std::printf("%s: min %.*f, median %.*f, max %.*f over %zu samples%s\n", label.c_str(), decimals,
              ratios.front(), decimals, median, decimals, ratios.back(), n, note);
}

#endif
