#pragma once

#include "ProxyNodes.h"

namespace qordsp
{

/** The host's input channels. Each block the host hands in one pointer per channel;
    a channel whose pointer was not set repeats its previous block. */
class RawInputQorDSPInternal final : public ProxyOwnerQorDSPInternal
{
public:
    explicit RawInputQorDSPInternal (int32_t channels);

    bool setInput (const float* samples, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

private:
    std::unique_ptr<const float*[]> pending;
};

/** max (channels, 1) channels of host input. */
QorDSP RawInput (int32_t channels);

} // namespace qordsp
