/*
 * Tests a deleter that, once installed in currentDeleter, queues released objects until flush
 * destroys them, including objects that the destroyed objects' destructors release in turn.
 * Tracked keeps the shared count alive, so each test can check how many objects a release left
 * standing. Installed puts a deleter into currentDeleter for one scope and restores the previous
 * one afterwards. The SharedDeferringDeleter tests check that several holders share one installed
 * deleter and that the default deleter comes back once the last holder goes.
 */
#include "DeferringDeleter.h"
#include "ScalarNodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace qordsp;

namespace
{
    // Shared by every test, so each test has to end with it at zero or the counts of later tests
    // start off.
    std::atomic<int> alive { 0 };

    /** Counts its instances; may hold another object and release it when destroyed. */
    class Tracked final : public SmartPointer
    {
    public:
        // The held object belongs to this one and is released from the destructor, so Tracked
        // objects built inside one another form a chain of nested releases.
        explicit Tracked (SmartPointer* held = nullptr) : child (held) { ++alive; }
        ~Tracked() override
        {
            --alive;
            if (child != nullptr)
                child->release();
        }

    private:
        SmartPointer* child;
    };

    struct Installed
    {
        // exchange returns the deleter that was in effect before, which the destructor stores
        // back, so scopes nest and leave the global as they found it.
        explicit Installed (Deleter& d) : previous (currentDeleter.exchange (&d)) {}
        ~Installed() { currentDeleter.store (previous); }
        Deleter* previous;
    };
}

TEST (DeferringDeleter, QueuesUntilFlushedIncludingWhatDestructorsRelease)
{
    DeferringDeleter deleter;
    const Installed install (deleter);

    (new Tracked (new Tracked (new Tracked())))->release();
    EXPECT_EQ (alive, 3);
    // Only the outermost object has been queued. The inner two are still alive because nothing has
    // destroyed the object that holds them.
    EXPECT_EQ (deleter.pending(), 1u);

    deleter.flush();
    // Flushing destroyed the outer object, whose destructor released the middle one, and so on.
    // Pending 0 shows those later releases were also dealt with within the same flush.
    EXPECT_EQ (alive, 0);
    EXPECT_EQ (deleter.pending(), 0u);
}

TEST (DeferringDeleter, AFullQueueDestroysAtOnceRatherThanLoseAnything)
{
    // With a capacity of 4, the fifth and sixth releases find the queue full and are destroyed at
    // once. After six releases, 4 objects are still alive and 4 are pending.
    DeferringDeleter deleter (4);
    const Installed install (deleter);

    for (int i = 0; i < 6; ++i)
        (new Tracked())->release();

    EXPECT_EQ (deleter.pending(), 4u);
    EXPECT_EQ (alive, 4);
    deleter.flush();
    EXPECT_EQ (alive, 0);
}

TEST (DeferringDeleter, ManyThreadsQueueWhileAnotherFlushes)
{
    DeferringDeleter deleter (1024);
    const Installed install (deleter);
    std::atomic<bool> producing { true };

    // Flushes run concurrently with releases from four threads. Pushing 80000 objects through a
    // queue of 1024 also reaches the full-queue path.
    std::thread flusher ([&]
    {
        while (producing)
            deleter.flush();
    });

    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back ([]
        {
            for (int i = 0; i < 20000; ++i)
                (new Tracked())->release();
        });

    for (auto& p : producers)
        p.join();

    producing = false;
    flusher.join();
    // This last flush catches anything queued after the flusher thread's final pass.
    deleter.flush();
    EXPECT_EQ (alive, 0);
}

TEST (SharedDeferringDeleter, FirstHolderInstallsAndLastOneRestoresTheDefault)
{
    ASSERT_EQ (currentDeleter.load(), &defaultDeleter());

    auto first = std::make_unique<SharedDeferringDeleter>();
    auto* installed = currentDeleter.load();
    EXPECT_NE (installed, &defaultDeleter());

    auto second = std::make_unique<SharedDeferringDeleter>();
    EXPECT_EQ (currentDeleter.load(), installed);

    (new Tracked())->release();
    // The object is still alive, so the shared deleter is deferring.
    EXPECT_EQ (alive, 1);

    first.reset(); // flushes, but the other holder keeps deferring
    EXPECT_EQ (alive, 0);
    EXPECT_EQ (currentDeleter.load(), installed);

    (new Tracked())->release();
    second->flush();
    EXPECT_EQ (alive, 0);

    second.reset();
    EXPECT_EQ (currentDeleter.load(), &defaultDeleter());
}

TEST (SharedDeferringDeleter, InstancesOnSeveralThreadsNeverLoseTheirDeleter)
{
    std::vector<std::thread> instances;

    for (int t = 0; t < 4; ++t)
        instances.emplace_back ([]
        {
            for (int round = 0; round < 200; ++round)
            {
                // Each round makes and drops a holder, so installing and restoring race across the
                // threads. The final check is that the default deleter is back in place.
                SharedDeferringDeleter holder;
                for (int i = 0; i < 20; ++i)
                    Scalar (1.0f); // made and released under whichever deleter is current
                holder.flush();
            }
        });

    for (auto& t : instances)
        t.join();

    EXPECT_EQ (currentDeleter.load(), &defaultDeleter());
}
