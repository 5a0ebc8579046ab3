#pragma once

#include "Buffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace qordsp::bench
{

/** The response both channels start with, at the engine's rate. */
Buffer defaultResponse (double rate);

/** Times the plug-in's four convolutions (two input channels, two cabinet channels)
    with the default response, alone, built for blocks of block. */
void runPluginConvolutions (benchmark::State& state, double rate, int32_t block);

} // namespace qordsp::bench
