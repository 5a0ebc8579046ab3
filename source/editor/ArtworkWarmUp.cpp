#include "ArtworkWarmUp.h"

#include "TwinImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>

namespace quillon
{

class ArtworkWarmUp::Decoder final : public juce::Thread
{
public:
    Decoder (std::vector<ImageBytes> toDecode, std::function<juce::Image (ImageBytes)> decodeOne)
        : juce::Thread ("Quillon artwork"),
          pictures (std::move (toDecode)),
          decoded (pictures.size()),
          decode (std::move (decodeOne))
    {
        startThread (Priority::background);
    }

    ~Decoder() override { stopThread (-1); }

    void finish()
    {
        while (decodeNext()) {}
    }

private:
    void run() override
    {
        while (! threadShouldExit() && decodeNext()) {}

        if (threadShouldExit())
            decoded.clear(); // the window has gone: the cache may let them go
    }

    /** Decodes the next picture nobody has begun; false once none is left. */
    bool decodeNext()
    {
        const auto taken = next.fetch_add (1);

        if (taken >= pictures.size())
            return false;

        decoded[taken] = decode (pictures[taken]);
        return true;
    }

    std::vector<ImageBytes> pictures;
    std::vector<juce::Image> decoded; // one slot per picture, written by whichever thread took it
    std::function<juce::Image (ImageBytes)> decode;
    std::atomic<size_t> next { 0 };
};

namespace
{
    /** Decoders whose warm-up has ended, kept until their thread has finished its picture.
        Deleted with the library's GUI, which so waits for any thread still decoding
        before the library's code can go. */
    class EndedDecoders final : private juce::DeletedAtShutdown
    {
    public:
        ~EndedDecoders() override { clearSingletonInstance(); }

        void keep (std::unique_ptr<juce::Thread> decoder)
        {
            decoder->signalThreadShouldExit();
            const std::scoped_lock lock (guard);
            dropFinished();

            if (decoder->isThreadRunning())
                decoders.push_back (std::move (decoder));
        }

        int stillDecoding()
        {
            const std::scoped_lock lock (guard);
            dropFinished();
            return (int) decoders.size();
        }

        JUCE_DECLARE_SINGLETON (EndedDecoders, false)

    private:
        void dropFinished()
        {
            std::erase_if (decoders, [] (const auto& d) { return ! d->isThreadRunning(); });
        }

        std::mutex guard;
        std::vector<std::unique_ptr<juce::Thread>> decoders;
    };

    JUCE_IMPLEMENT_SINGLETON (EndedDecoders)
}

ArtworkWarmUp::ArtworkWarmUp (Density density)
    : ArtworkWarmUp ([density]
      {
          std::vector<ImageBytes> pictures;

          for (const auto& info : uiImages())
              pictures.push_back (uiImage (info.image, density));

          return pictures;
      }(), quillon::decode)
{
}

ArtworkWarmUp::ArtworkWarmUp (std::vector<ImageBytes> pictures, std::function<juce::Image (ImageBytes)> decode)
    : decoder (std::make_unique<Decoder> (std::move (pictures), std::move (decode)))
{
}

ArtworkWarmUp::~ArtworkWarmUp()
{
    EndedDecoders::getInstance()->keep (std::move (decoder));
}

void ArtworkWarmUp::finish()
{
    decoder->finish();
}

int ArtworkWarmUp::endedStillDecoding()
{
    return EndedDecoders::getInstance()->stillDecoding();
}

} // namespace quillon
