#include "RegularFileInputStream.h"

#ifdef _WIN32
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace quillon
{

#ifdef _WIN32

namespace
{
    HANDLE openForReading (const juce::File& file)
    {
        return CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    /** Only files on a disk: pipes, consoles and devices report other types. */
    bool isDiskFile (HANDLE h)
    {
        return h != INVALID_HANDLE_VALUE && GetFileType (h) == FILE_TYPE_DISK;
    }
}

bool RegularFileInputStream::isRegularFile (const juce::File& file)
{
    return open (file) != nullptr;
}

std::unique_ptr<RegularFileInputStream> RegularFileInputStream::open (const juce::File& file)
{
    const auto h = openForReading (file);
    LARGE_INTEGER size {};

    if (! isDiskFile (h) || ! GetFileSizeEx (h, &size))
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle (h);
        return nullptr;
    }

    return std::unique_ptr<RegularFileInputStream> (new RegularFileInputStream ((juce::pointer_sized_int) h, (juce::int64) size.QuadPart));
}

RegularFileInputStream::~RegularFileInputStream()
{
    CloseHandle ((HANDLE) handle);
}

int RegularFileInputStream::read (void* destination, int maxBytes)
{
    DWORD got = 0;

    if (maxBytes <= 0 || position >= length
        || ! ReadFile ((HANDLE) handle, destination, (DWORD) juce::jmin ((juce::int64) maxBytes, length - position), &got, nullptr))
        return 0;

    position += (juce::int64) got;
    return (int) got;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    LARGE_INTEGER to {};
    to.QuadPart = juce::jlimit ((juce::int64) 0, length, newPosition);

    if (! SetFilePointerEx ((HANDLE) handle, to, nullptr, FILE_BEGIN))
        return false;

    position = to.QuadPart;
    return true;
}

#else

bool RegularFileInputStream::isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::unique_ptr<RegularFileInputStream> RegularFileInputStream::open (const juce::File& file)
{
    // Non-blocking, so opening a pipe without a writer returns at once; the type is
    // then checked on what was opened, not on a path that may have changed meanwhile.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return nullptr;

    struct stat info {};

    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        return nullptr;
    }

    return std::unique_ptr<RegularFileInputStream> (new RegularFileInputStream (descriptor, (juce::int64) info.st_size));
}

RegularFileInputStream::~RegularFileInputStream()
{
    ::close ((int) handle);
}

int RegularFileInputStream::read (void* destination, int maxBytes)
{
    if (maxBytes <= 0 || position >= length)
        return 0;

    const auto got = ::pread ((int) handle, destination, (size_t) juce::jmin ((juce::int64) maxBytes, length - position), (off_t) position);

    if (got <= 0)
        return 0;

    position += (juce::int64) got;
    return (int) got;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, length, newPosition);
    return true;
}

#endif

RegularFileInputStream::RegularFileInputStream (juce::pointer_sized_int h, juce::int64 size) : handle (h), length (size) {}

} // namespace quillon
