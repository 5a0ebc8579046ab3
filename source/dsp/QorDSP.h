#pragma once

#include <cstdint>

namespace qordsp
{

class QorDSPInternal;

/** A signal: an ordered list of channels, each a counted reference to one node.
    A default-made handle is the Null handle (one channel, the shared Null node). */
class QorDSP
{
public:
    static constexpr int32_t defaultTag = 2147483647;

    QorDSP();

    /** Adopts the caller's reference to node. With a channel of 0 or more the handle
        holds node->bindChannel (channel) instead, and the adopted reference is dropped. */
    QorDSP (QorDSPInternal* node, int32_t channel);

    /** Adopts n node references; if the first is absent, n channels of the Null node. */
    static QorDSP adopt (QorDSPInternal* const* nodes, uint32_t n);

    QorDSP (const QorDSP& other);
    QorDSP (QorDSP&& other) noexcept;
    QorDSP& operator= (const QorDSP& other);
    QorDSP& operator= (QorDSP&& other) noexcept;
    ~QorDSP();

    uint32_t numChannels() const noexcept              { return count; }
    QorDSPInternal* node (uint32_t index) const noexcept { return nodes[index]; }

    /** Releases every node and leaves n empty slots for setNode. */
    void resize (uint32_t n);

    /** Fills slot index with an adopted reference (after resize). */
    void setNode (uint32_t index, QorDSPInternal* adopted) noexcept { nodes[index] = adopted; }

    /** Channel k (negative counts from the end, then wrapped) as a one-channel handle. */
    QorDSP operator[] (int32_t k) const;

    /** k below zero: the handle is one Null channel; k in range: that node is Null. */
    bool isNull (int32_t k = -1) const;

    /** n channels, channel i being channel i modulo the count. */
    QorDSP expand (uint32_t n) const;

    /** Becomes a copy of other if this is Null, otherwise adds other's channels. */
    void append (const QorDSP& other);

    /** The node that serves output channel c (one node: always it; two: c AND 1; more: c mod count). */
    inline QorDSPInternal* nodeForChannel (int32_t channel) const noexcept;

    /** currentValue of the node that serves channel c. */
    float currentValue (int32_t channel) const;

    // Every node's prepare and pull pass through these, once per edge and block, so
    // they are inline (defined in QorDSPInternal.h, which their callers include).
    inline void prepare (int32_t n, uint32_t time, int32_t channel);
    inline float* pull (uint8_t* doneFlag, uint32_t time, int32_t channel);

    /** Evaluates one block: the prepare pass, then the pull pass. */
    void processBlock (int32_t n, uint32_t time);

    /** Switches the first Plug among the channels' nodes to source; false if none is a Plug. */
    bool setSource (const QorDSP& source, float fadeSeconds);

    int32_t tag = defaultTag;

private:
    static constexpr uint32_t inlineCapacity = 2;

    struct EmptySlots {};
    QorDSP (EmptySlots, uint32_t n) { resize (n); }
    friend QorDSP concatenate (const QorDSP&, const QorDSP&);

    void allocate (uint32_t n);
    void takeNodes (QorDSP& other) noexcept;
    void releaseAll() noexcept;
    void replaceWithNull (int32_t n, uint32_t time);
    void prepareEveryChannel (int32_t n, uint32_t time);
    void pullEveryChannel (uint8_t* doneFlag, uint32_t time);
    inline bool holdsNodeDoneBefore (uint32_t time, uint32_t first, uint32_t end) const noexcept;

    uint32_t count = 0;
    QorDSPInternal** nodes = inlineNodes;
    QorDSPInternal* inlineNodes[inlineCapacity] {};
};

/** The channels of a followed by those of b. */
QorDSP concatenate (const QorDSP& a, const QorDSP& b);

/** A handle of n channels whose channel i adopts the node reference makeNode (i). */
template <typename MakeNode>
QorDSP eachChannel (uint32_t n, MakeNode&& makeNode)
{
    QorDSP result;
    result.resize (n);

    for (uint32_t i = 0; i < n; ++i)
        result.setNode (i, makeNode (i));

    return result;
}

} // namespace qordsp
