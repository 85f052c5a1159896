// The main of a benchmark program that ends with a summary worked out from the medians of its
// repeated runs (ratios against a reference measured in the same run).
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dp::bench {

// The medians (real time, in each benchmark's unit) by run name, "BM_Name" or "BM_Name/args".
class Medians {
 public:
  void add(const std::string& name, double value) { values_[name] = value; }
  // The median of `name`, or nullptr when it did not run.
  const double* find(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, double> values_;
};

// Console output as usual, the medians kept.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const std::string& args = run.run_name.args;
      medians.add(args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args,
                  run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  Medians medians;
};

// Runs the benchmarks the command line selects, then prints `summary` of their medians.
inline int run_with_summary(int argc, char** argv, const std::function<void(const Medians&)>& summary) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary(reporter.medians);
  benchmark::Shutdown();
  return 0;
}

}  // namespace dp::bench
