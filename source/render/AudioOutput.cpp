/*
 * Writes an audio file through a JUCE format writer into a hidden temporary file beside the
 * target, then renames it over the target. create checks the format, opens a CheckedFileStream on
 * the temporary file and gives it to the writer. The stream records its first system error in
 * streamStatus, which write and close read back. close must come last: destroying the writer
 * finishes and closes the stream, and only an unbroken streamStatus lets the rename happen.
 */
#include "AudioOutput.h"
#include "InterruptCleanup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace quillon
{

namespace
{
    std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
    {
        const auto extension = file.getFileExtension().toLowerCase();

        if (extension == ".wav")                        return std::make_unique<juce::WavAudioFormat>();
        if (extension == ".flac")                       return std::make_unique<juce::FlacAudioFormat>();
        if (extension == ".aiff" || extension == ".aif") return std::make_unique<juce::AiffAudioFormat>();
        return nullptr;
    }

    /** A file stream that remembers its first failure with the system's reason. It
        gathers what the writer gives it into large writes (the writer hands over one
        block at a time), retries short writes so that a full disk shows as one, and
        syncs the file before closing it, so that the data is on the disk before the
        file is renamed into place. */
    class CheckedFileStream : public juce::OutputStream
    {
    public:
        // O_TRUNC empties a leftover file of the same name. An open failure is recorded at once,
        // so create can test firstFailure right after construction.
        CheckedFileStream (const juce::File& file, juce::Result& firstFailure)
            : fd (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), status (firstFailure)
        {
            if (fd < 0)
                fail();

            gathered.reserve (gatherBytes);
        }

        ~CheckedFileStream() override
        {
            // The sync runs only when the last gathered bytes reached the file. The descriptor is
            // closed in any case, and a failed close still counts, since close can report a
            // deferred write error.
            if (fd >= 0 && writeGathered() && ::fsync (fd) != 0)
                fail();

            if (fd >= 0 && ::close (fd) != 0)
                fail();
        }

        bool write (const void* data, size_t bytes) override
        {
            // Gathered bytes are flushed first when the new ones would not fit, so bytes reach the
            // file in order. With gatherBytes at 262144, 200000 gathered bytes plus a 100000-byte
            // block flush the 200000 before the block is gathered.
            if (gathered.size() + bytes > gatherBytes && ! writeGathered())
                return false;

            const auto* first = static_cast<const char*> (data);

            // A block as large as the whole gather buffer skips the copy. By now the gather buffer
            // is empty, so order is kept.
            if (bytes >= gatherBytes)
                return writeThrough (first, bytes);

            gathered.insert (gathered.end(), first, first + bytes);
            position += (juce::int64) bytes;
            return status.wasOk();
        }

        bool setPosition (juce::int64 newPosition) override
        {
            if (! writeGathered() || ::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
                return fail();

            position = newPosition;
            return true;
        }

        juce::int64 getPosition() override { return position; }
        void flush() override { writeGathered(); }

    private:
        static constexpr size_t gatherBytes = 1 << 18;

        // position already counts the gathered bytes. They are subtracted here and added back by
        // writeThrough as each part lands, so after a failure position counts only what reached
        // the file.
        bool writeGathered()
        {
            const auto bytes = gathered.size();
            position -= (juce::int64) bytes;
            const auto written = writeThrough (gathered.data(), bytes);
            gathered.clear();
            return written;
        }

        bool writeThrough (const char* next, size_t bytes)
        {
            // Loops because write may take fewer bytes than asked for. On a full disk a short
            // write usually comes first, and only the next call fails with the reason that gets
            // recorded.
            while (bytes > 0 && status.wasOk())
            {
                const auto written = ::write (fd, next, bytes);

                if (written < 0 && errno == EINTR)
                    continue;

                if (written <= 0)
                    return fail();

                next += written;
                bytes -= (size_t) written;
                position += written;
            }

            return status.wasOk();
        }

        bool fail()
        {
            // Only the first failure is kept. The fallback text covers a zero-byte write that left
            // errno at zero.
            if (status.wasOk())
                status = juce::Result::fail (errno != 0 ? std::strerror (errno) : "the disk took no more data");

            return false;
        }

        int fd;
        juce::Result& status;
        juce::int64 position = 0;  // where the next byte goes, gathered bytes included
        std::vector<char> gathered;
    };
}

juce::String AudioOutput::formatProblem (const juce::File& target, bool floatSamples)
{
    const auto format = formatFor (target);

    if (format == nullptr)
        return "cannot write " + target.getFileName() + ": the output's name must end in .wav, .flac, .aiff or .aif";

    if (floatSamples && ! format->getPossibleBitDepths().contains (32))
        return "cannot write " + target.getFileName() + ": " + format->getFormatName()
             + "s hold no float samples; leave out --float or write a .wav file";

    return {};
}

AudioOutput::AudioOutput (const juce::File& t)
    : target (t), temporary (t, juce::TemporaryFile::useHiddenFile)
{
    interruptCleanup::watch (temporary.getFile());
}

AudioOutput::~AudioOutput()
{
    interruptCleanup::forget();
}

std::variant<std::unique_ptr<AudioOutput>, Failure> AudioOutput::create (const juce::File& target, double rate, int channels, bool floatSamples)
{
    if (const auto problem = formatProblem (target, floatSamples); problem.isNotEmpty())
        return Failure { problem };

    // Built with new because the constructor is private. From here the object owns the temporary
    // file, so each early return below removes it.
    std::unique_ptr<AudioOutput> output (new AudioOutput (target));
    auto stream = std::make_unique<CheckedFileStream> (output->temporary.getFile(), output->streamStatus);

    if (output->streamStatus.failed())
        return Failure { "cannot write " + target.getFullPathName() + ": " + output->streamStatus.getErrorMessage() };

    output->writer.reset (formatFor (target)->createWriterFor (stream.get(), rate, (unsigned) channels, floatSamples ? 32 : 24, {}, 0));

    if (output->writer == nullptr)
        return Failure { "cannot write " + target.getFullPathName() + " as " + juce::String (channels) + " channels at "
                         + juce::String (rate, 0) + " Hz" };

    stream.release(); // the writer owns it now
    return output;
}

bool AudioOutput::write (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    // Both the writer's result and the stream's recorded status must be good. Once the stream has
    // failed, every later write reports false.
    return writer->writeFromAudioSampleBuffer (buffer, start, count) && streamStatus.wasOk();
}

std::optional<Failure> AudioOutput::close()
{
    writer.reset(); // writes the header, syncs and closes the file
    interruptCleanup::forget(); // the temporary file's own cleanup takes over

    // Any failure, even in the final header write or sync, leaves the target as it was.
    if (streamStatus.failed())
        return Failure { "cannot write " + target.getFullPathName() + ": " + streamStatus.getErrorMessage() + "; nothing was written" };

    if (! temporary.overwriteTargetFileWithTemporary())
        return Failure { "cannot move the finished file into place as " + target.getFullPathName() + "; nothing was written" };

    return std::nullopt;
}

} // namespace quillon
