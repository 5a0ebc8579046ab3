#include "BenchResults.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace qordsp::bench
{

namespace
{
    struct FamilyEntry
    {
        void (*registerAll)();
        void (*printTable) (const Results&);
    };

    std::vector<FamilyEntry>& families()
    {
        static std::vector<FamilyEntry> all;
        return all;
    }

    std::map<std::string, int32_t>& samplesPerIteration()
    {
        static std::map<std::string, int32_t> samples;
        return samples;
    }

    /** Prints as usual and keeps each benchmark's CPU time per sample for the tables. */
    class CollectingReporter final : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto& name = run.run_name.function_name;
                const auto samples = samplesPerIteration().find (name);
                const auto fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";

                if (run.error_occurred || samples == samplesPerIteration().end())
                    continue;

                if (fastest || (run.run_type == Run::RT_Iteration && results.count (name) == 0))
                    results[name] = run.GetAdjustedCPUTime() / samples->second;
            }
        }

        Results results;
    };

    std::string format (double value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), value < 10.0 ? "%.2f" : "%.1f", value);
        return text;
    }
}

Family::Family (void (*registerAll)(), void (*printTable) (const Results&))
{
    families().push_back ({ registerAll, printTable });
}

void addBenchmark (const std::string& name, int32_t samples, std::function<void (benchmark::State&)> body)
{
    samplesPerIteration()[name] = samples;
    benchmark::RegisterBenchmark (name.c_str(), [body] (benchmark::State& state) { body (state); })
        ->Unit (benchmark::kNanosecond)
        ->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); });
}

std::string ratio (const Results& results, const std::string& numerator, const std::string& denominator)
{
    const auto a = results.find (numerator), b = results.find (denominator);
    return a == results.end() || b == results.end() ? "-" : format (a->second / b->second);
}

std::string nanoseconds (const Results& results, const std::string& name)
{
    const auto found = results.find (name);
    return found == results.end() ? "-" : format (found->second);
}

} // namespace qordsp::bench

int main (int argc, char** argv)
{
    using namespace qordsp::bench;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    for (const auto& family : families())
        family.registerAll();

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    std::printf ("\nRatios of CPU time per sample, measured in this run (%u hardware threads):\n", std::thread::hardware_concurrency());
    for (const auto& family : families())
        family.printTable (reporter.results);
    return 0;
}
