// RatioReporter.h: the console reporter of the benchmarks that set two implementations side by side.
#ifndef ZT_BENCH_RATIOREPORTER_H
#define ZT_BENCH_RATIOREPORTER_H

#include <benchmark/benchmark.h>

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

 private:
  std::map<std::string, double> m_times;
};

#endif
