#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qordsp::bench
{

/** CPU nanoseconds per processed sample of every benchmark that ran, by name. */
using Results = std::map<std::string, double>;

/** Registers a benchmark each of whose iterations processes samplesPerIteration
    samples. With --benchmark_repetitions the tables use the fastest repetition, the
    one least disturbed by whatever else the machine runs. */
void addBenchmark (const std::string& name, int32_t samplesPerIteration, std::function<void (benchmark::State&)> body);

/** Ratio of two results as text, or "-" when either did not run. */
std::string ratio (const Results& results, const std::string& numerator, const std::string& denominator);

/** A result as text, or "-". */
std::string nanoseconds (const Results& results, const std::string& name);

/** A group of benchmarks with the table that sums them up. Each benchmark file
    defines one as a static object, so a program runs every family linked into it. */
struct Family
{
    Family (void (*registerAll)(), void (*printTable) (const Results&));
};

} // namespace qordsp::bench
