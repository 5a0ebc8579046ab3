/*
 * Implements the handle: a list of counted node references, kept inline for up to two channels and
 * on the heap beyond that. Copies retain every node, moves steal them, and destruction releases
 * them. Assignment, resize and replaceWithNull call graphRevision::changed, so a recorded prepare
 * pass is walked again. The prepare pass replaces a handle by one Null channel once one of its
 * nodes has finished in an earlier block.
 */
#include "QorDSP.h"
#include "GraphRevision.h"
#include "QorDSPInternal.h"
#include "Settings.h"

#include <utility>

namespace qordsp
{

QorDSP::QorDSP()
{
    count = 1;
    nodes[0] = settings().handOutNull();
}

QorDSP::QorDSP (QorDSPInternal* node, int32_t channel)
{
    count = 1;

    if (channel >= 0)
    {
        // bindChannel returns a node carrying its own reference, so the reference adopted from the
        // caller is dropped to keep the count balanced.
        nodes[0] = node->bindChannel (channel);
        node->release();
    }
    else
    {
        nodes[0] = node;
    }
}

QorDSP QorDSP::adopt (QorDSPInternal* const* adopted, uint32_t n)
{
    QorDSP result (EmptySlots {}, n);

    for (uint32_t i = 0; i < n; ++i)
        result.nodes[i] = adopted[0] != nullptr ? adopted[i] : settings().handOutNull();

    return result;
}

QorDSP::QorDSP (const QorDSP& other) : tag (other.tag)
{
    allocate (other.count);

    for (uint32_t i = 0; i < count; ++i)
    {
        nodes[i] = other.nodes[i];
        nodes[i]->retain();
    }
}

QorDSP::QorDSP (QorDSP&& other) noexcept : tag (other.tag)
{
    takeNodes (other);
}

QorDSP& QorDSP::operator= (const QorDSP& other)
{
    if (this != &other)
    {
        QorDSP copy (other); // retains the new nodes before the old ones go
        *this = std::move (copy);
    }

    return *this;
}

QorDSP& QorDSP::operator= (QorDSP&& other) noexcept
{
    if (this == &other)
        return *this;

    // Which nodes the graph reaches may change, so a recorded prepare pass must not be replayed.
    graphRevision::changed();
    releaseAll();
    tag = other.tag;
    takeNodes (other);
    return *this;
}

void QorDSP::takeNodes (QorDSP& other) noexcept
{
    count = other.count;

    // Inline slots cannot be handed over, so their pointers are copied; a heap array simply
    // changes owner.
    if (other.nodes == other.inlineNodes)
    {
        nodes = inlineNodes;
        for (uint32_t i = 0; i < count; ++i)
            inlineNodes[i] = other.inlineNodes[i];
    }
    else
    {
        nodes = other.nodes;
    }

    // The source is left with no channels, so its destructor releases nothing that this handle now
    // holds.
    other.nodes = other.inlineNodes;
    other.count = 0;
}

QorDSP::~QorDSP()
{
    releaseAll();
}

void QorDSP::allocate (uint32_t n)
{
    count = n;
    // A handle of one or two channels allocates nothing.
    nodes = n <= inlineCapacity ? inlineNodes : new QorDSPInternal*[n];
}

void QorDSP::releaseAll() noexcept
{
    for (uint32_t i = 0; i < count; ++i)
        if (nodes[i] != nullptr)
            nodes[i]->release();

    if (nodes != inlineNodes)
        delete[] nodes;

    nodes = inlineNodes;
    count = 0;
}

void QorDSP::resize (uint32_t n)
{
    graphRevision::changed();
    releaseAll();
    allocate (n);

    for (uint32_t i = 0; i < n; ++i)
        nodes[i] = nullptr;
}

QorDSP QorDSP::operator[] (int32_t k) const
{
    if (count == 0)
        return {};

    // Negative indices count from the end, then wrap: with 3 channels, k = -1 becomes 2 and k = 5
    // becomes 2.
    while (k < 0)
        k += (int32_t) count;

    k %= (int32_t) count;
    nodes[k]->retain();
    // The retain is the reference the constructor adopts; passing k as the channel makes it bind
    // the node to channel k.
    return QorDSP (nodes[k], k);
}

bool QorDSP::isNull (int32_t k) const
{
    if (k < 0)
        return count == 1 && nodes[0]->isNull();

    return (uint32_t) k < count && nodes[k]->isNull();
}

QorDSP QorDSP::expand (uint32_t n) const
{
    QorDSP result (EmptySlots {}, n);

    for (uint32_t i = 0; i < n; ++i)
    {
        result.nodes[i] = nodes[i % count];
        result.nodes[i]->retain();
    }

    return result;
}

QorDSP concatenate (const QorDSP& a, const QorDSP& b)
{
    const auto na = a.numChannels();
    const auto nb = b.numChannels();
    QorDSP result (QorDSP::EmptySlots {}, na + nb);

    for (uint32_t i = 0; i < na + nb; ++i)
    {
        auto* n = i < na ? a.node (i) : b.node (i - na);
        n->retain();
        result.nodes[i] = n;
    }

    return result;
}

void QorDSP::append (const QorDSP& other)
{
    *this = isNull() ? other : concatenate (*this, other);
}

float QorDSP::currentValue (int32_t channel) const
{
    return nodes[(uint32_t) channel % count]->currentValue (channel);
}

void QorDSP::replaceWithNull (int32_t n, uint32_t time)
{
    graphRevision::changed();
    releaseAll();
    allocate (1);
    // The Null node is prepared at once so its buffer is sized for this block before the pull pass
    // reads it.
    nodes[0] = settings().handOutNull();
    nodes[0]->prepare (n, time, 0);
}

void QorDSP::prepareEveryChannel (int32_t n, uint32_t time)
{
    // A node finished in an earlier block (done at time 100, prepared at time 164) cuts the whole
    // handle down to one Null channel; one finished this block still hands out its last output.
    if (holdsNodeDoneBefore (time, 0, count))
        return replaceWithNull (n, time);

    for (uint32_t j = 0; j < count; ++j)
        nodes[j]->prepare (n, time, (int32_t) j);
}

void QorDSP::pullEveryChannel (uint8_t* doneFlag, uint32_t time)
{
    for (uint32_t j = 0; j < count; ++j)
        nodes[j]->pull (doneFlag, time, (int32_t) j);
}

void QorDSP::processBlock (int32_t n, uint32_t time)
{
    prepare (n, time, -1);
    uint8_t doneFlag = 0;
    pull (&doneFlag, time, -1);
}

bool QorDSP::setSource (const QorDSP& source, float fadeSeconds)
{
    for (uint32_t j = 0; j < count; ++j)
        if (nodes[j]->setSource (source, true, fadeSeconds))
            return true;

    return false;
}

} // namespace qordsp
