#include "RealFft.h"
#include "TransformPlans.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qordsp
{

namespace
{
    /** One pair of plans per kind and size for the whole process. FFTW's planner is not
        thread-safe, so every plan is made (and, at exit, destroyed) under one lock;
        a second lock, held only briefly, guards the table, so that finding the plans
        of a known size never waits for a measurement. Plans are never destroyed
        earlier, so a node released on the audio thread never touches the planner.

        New sizes get measured plans when FFTW's wisdom holds them (imported from an
        earlier process), otherwise FFTW's estimated plans, made in microseconds,
        except the smallest, which the shortest blocks run most often and whose
        estimated plans are slow: those are measured at once (some tens of milliseconds). */
    class PlanCache
    {
    public:
        FftwPlanPair& plansFor (int32_t size, TransformKind kind)
        {
            const Key key { kind, size };

            if (auto* known = find (key))
                return *known;

            // A graph needing a new size does not wait for a measurement under way: it
            // interrupts it, and the size being measured is measured another time.
            const WaitingForPlanner waiting (*this);
            const std::lock_guard<std::mutex> planning (plannerMutex);

            if (auto* known = find (key)) // made by another thread meanwhile
                return *known;

            auto entry = std::make_unique<FftwPlanPair>();
            entry->measured = makePlans (*entry, key, FFTW_MEASURE | FFTW_WISDOM_ONLY);

            if (! entry->measured)
            {
                const auto measure = size <= largestMeasuredAtOnce;
                makePlans (*entry, key, measure ? FFTW_MEASURE : FFTW_ESTIMATE);
                entry->measured = measure;
            }

            const std::lock_guard<std::mutex> lock (tableMutex);
            return *(plans[key] = std::move (entry));
        }

        void measureAll (const std::function<bool()>& afterEachSize, TransformMeasurementStop* stop)
        {
            std::vector<std::pair<Key, FftwPlanPair*>> known;
            {
                const std::lock_guard<std::mutex> lock (tableMutex);
                for (auto& [key, entry] : plans)
                    known.emplace_back (key, entry.get());
            }

            // One size at a time, so that a graph needing a new size waits for one at most.
            for (auto [key, entry] : known)
            {
                {
                    const std::lock_guard<std::mutex> planning (plannerMutex);
                    if (entry->measured)
                        continue;

                    if (stop != nullptr && stop->requested())
                        return;

                    entry->replaced.push_back (entry->forward.load());
                    entry->replaced.push_back (entry->inverse.load());

                    openToStop (stop);
                    makePlans (*entry, key, FFTW_MEASURE);
                    const auto stopped = closeToStop();

                    entry->measured = ! stopped;
                    if (stopped)
                        return;
                }

                if (afterEachSize && ! afterEachSize())
                    return;
            }
        }

        void stopMeasurement (TransformMeasurementStop& stop) noexcept
        {
            const std::lock_guard<std::mutex> lock (stopMutex);

            if (measuring && measuringFor == &stop)
                interruptLocked();
        }

        bool allMeasured()
        {
            const std::lock_guard<std::mutex> lock (tableMutex); // never waits for a measurement
            return std::all_of (plans.begin(), plans.end(), [] (const auto& entry) { return entry.second->measured.load(); });
        }

        std::string exportWisdom()
        {
            const std::lock_guard<std::mutex> planning (plannerMutex);
            std::unique_ptr<char, decltype (&std::free)> text (fftwf_export_wisdom_to_string(), &std::free);
            return text != nullptr ? std::string (text.get()) : std::string();
        }

        bool importWisdom (const std::string& wisdom)
        {
            const std::lock_guard<std::mutex> planning (plannerMutex);
            return fftwf_import_wisdom_from_string (wisdom.c_str()) != 0;
        }

        ~PlanCache()
        {
            const std::lock_guard<std::mutex> planning (plannerMutex);
            const std::lock_guard<std::mutex> lock (tableMutex);
            plans.clear();
        }

    private:
        /** A limit no planning reaches, yet one that makes FFTW plan estimated first.
            Beyond a year FFTW treats it as none when it tags wisdom, so what it
            records is valid for planning without a limit. */
        static constexpr double unreachedLimitSeconds = 1.0e9;

        /** FFTW checks its planner's time limit after every candidate it times, so
            lowering the limit from another thread ends the planning there: the search
            at the measuring level fails, records no wisdom, and the plan returned is
            the estimated one FFTW makes first whenever a limit is set. The limit is
            only ever lowered while a measurement holds the planner, never while a
            plan another thread asked for is being made. */
        void interruptLocked() noexcept
        {
            interrupted = true;
            fftwf_set_timelimit (0.0);
        }

        /** A stop or a plan request that came since the caller last looked is seen
            here or by the one who asked, whichever takes the lock second. */
        void openToStop (TransformMeasurementStop* stop)
        {
            const std::lock_guard<std::mutex> lock (stopMutex);
            measuring = true;
            measuringFor = stop;
            interrupted = false;
            fftwf_set_timelimit (unreachedLimitSeconds);

            if ((stop != nullptr && stop->requested()) || waitingForPlanner > 0)
                interruptLocked();
        }

        /** Whether the measurement was interrupted: the plans just made may then be
            estimated ones. */
        bool closeToStop()
        {
            const std::lock_guard<std::mutex> lock (stopMutex);
            measuring = false;
            measuringFor = nullptr;
            fftwf_set_timelimit (FFTW_NO_TIMELIMIT);
            return interrupted;
        }

        /** Held by a thread that needs the planner for a new size. */
        class WaitingForPlanner
        {
        public:
            explicit WaitingForPlanner (PlanCache& c) : cache (c)
            {
                const std::lock_guard<std::mutex> lock (cache.stopMutex);
                ++cache.waitingForPlanner;

                if (cache.measuring)
                    cache.interruptLocked();
            }

            ~WaitingForPlanner()
            {
                const std::lock_guard<std::mutex> lock (cache.stopMutex);
                --cache.waitingForPlanner;
            }

        private:
            PlanCache& cache;
        };

        static constexpr int32_t largestMeasuredAtOnce = 64;

        /** What a plan is made for: its kind, then its size. */
        using Key = std::pair<TransformKind, int32_t>;

        FftwPlanPair* find (Key key)
        {
            const std::lock_guard<std::mutex> lock (tableMutex);
            const auto found = plans.find (key);
            return found != plans.end() ? found->second.get() : nullptr;
        }

        /** With the planner held. Planned on arrays with our alignment, so any array we
            allocate qualifies for the plans' vector code. False, with the entry
            unchanged, when FFTW_WISDOM_ONLY finds no wisdom for either direction. */
        static bool makePlans (FftwPlanPair& entry, Key key, unsigned flags)
        {
            const auto [kind, size] = key;
            fftwf_plan forward = nullptr, inverse = nullptr;

            if (kind == TransformKind::real)
            {
                AlignedArray<float> real ((std::size_t) size);
                AlignedArray<float> complex ((std::size_t) (size / 2 + 1) * 2); // measuring overwrites both
                auto* spectrum = reinterpret_cast<fftwf_complex*> (complex.data());
                forward = fftwf_plan_dft_r2c_1d (size, real.data(), spectrum, flags);
                inverse = fftwf_plan_dft_c2r_1d (size, spectrum, real.data(), flags);
            }
            else
            {
                // FFTW's split transforms all go one way: the inverse is the forward one
                // with real and imaginary parts swapped on both sides.
                AlignedArray<float> signal ((std::size_t) (2 * size)), spectrum ((std::size_t) (2 * size));
                const fftwf_iodim dimension { size, 1, 1 };
                auto* sr = signal.data();
                auto* si = signal.data() + size;
                auto* fr = spectrum.data();
                auto* fi = spectrum.data() + size;
                forward = fftwf_plan_guru_split_dft (1, &dimension, 0, nullptr, sr, si, fr, fi, flags);
                inverse = fftwf_plan_guru_split_dft (1, &dimension, 0, nullptr, fi, fr, si, sr, flags);
            }

            if (forward == nullptr || inverse == nullptr)
            {
                fftwf_destroy_plan (forward);
                fftwf_destroy_plan (inverse);
                return false;
            }

            entry.forward.store (forward, std::memory_order_release);
            entry.inverse.store (inverse, std::memory_order_release);
            return true;
        }

        std::mutex plannerMutex;
        std::mutex tableMutex;
        std::mutex stopMutex; // taken while the planner is held, never the other way round
        bool measuring = false;                         // these with stopMutex held
        TransformMeasurementStop* measuringFor = nullptr;
        bool interrupted = false;
        int waitingForPlanner = 0;
        std::map<Key, std::unique_ptr<FftwPlanPair>> plans;
    };

    PlanCache& planCache()
    {
        static PlanCache cache;
        return cache;
    }
}

FftwPlanPair& transformPlans (int32_t size, TransformKind kind)
{
    return planCache().plansFor (size, kind);
}

void TransformMeasurementStop::request() noexcept
{
    flag = true;
    planCache().stopMeasurement (*this);
}

void measureTransforms (const std::function<bool()>& afterEachSize, TransformMeasurementStop* stop)
{
    planCache().measureAll (afterEachSize, stop);
}

bool allTransformsMeasured()
{
    return planCache().allMeasured();
}

std::string exportTransformWisdom()
{
    return planCache().exportWisdom();
}

bool importTransformWisdom (const std::string& wisdom)
{
    return planCache().importWisdom (wisdom);
}

std::string transformLibraryVersion()
{
    return fftwf_version;
}

RealFft::RealFft (int32_t size)
    : length (size),
      plans (transformPlans (size, TransformKind::real)),
      interleaved ((std::size_t) (slots() + 1) * 2)
{
}

void RealFft::forward (const float* in, vec::SplitComplex spectrum) noexcept
{
    auto* complex = reinterpret_cast<fftwf_complex*> (interleaved.data());
    fftwf_execute_dft_r2c (plans.forward.load (std::memory_order_acquire), const_cast<float*> (in), complex);
    vec::packSpectrum (interleaved.data(), spectrum, slots());
}

void RealFft::inverse (vec::ConstSplitComplex spectrum, float* out) noexcept
{
    // The c2r transform overwrites its input; the interleaved copy is ours to lose.
    vec::unpackSpectrum (spectrum, interleaved.data(), slots());
    fftwf_execute_dft_c2r (plans.inverse.load (std::memory_order_acquire), reinterpret_cast<fftwf_complex*> (interleaved.data()), out);
}

} // namespace qordsp
