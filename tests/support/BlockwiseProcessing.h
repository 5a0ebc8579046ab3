#pragma once

#include <algorithm>
#include <vector>

namespace quillon::test
{

/** Runs whole channels through a plug-in in blocks of at most blockSize, handing
    processBlock (float** inputs, float** outputs, int n) each block's channel
    pointers as a host does; returns the output channels. */
template <typename ProcessBlock>
std::vector<std::vector<float>> processInBlocks (const std::vector<std::vector<float>>& input, int outputs, int blockSize,
                                                 ProcessBlock&& processBlock)
{
    const auto length = input[0].size();
    std::vector<std::vector<float>> output ((size_t) outputs, std::vector<float> (length));
    std::vector<float*> ins (input.size()), outs (output.size());

    for (size_t offset = 0; offset < length; offset += (size_t) blockSize)
    {
        for (size_t c = 0; c < ins.size(); ++c)
            ins[c] = const_cast<float*> (input[c].data()) + offset;
        for (size_t c = 0; c < outs.size(); ++c)
            outs[c] = output[c].data() + offset;

        processBlock (ins.data(), outs.data(), (int) std::min ((size_t) blockSize, length - offset));
    }

    return output;
}

} // namespace quillon::test
