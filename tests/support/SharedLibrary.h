#pragma once

#include <stdexcept>
#include <string>

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX // keeps std::min and std::max usable in the files that include this
 #endif
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace quillon::test
{

/** A plug-in binary loaded for a test host. It stays loaded for the life of the
    process: unloading a JUCE plug-in while its statics live on is not safe. */
class SharedLibrary
{
public:
    explicit SharedLibrary (const std::string& path)
    {
       #ifdef _WIN32
        // Under wine an absolute Unix path is reached through drive Z:.
        const auto windowsPath = path.rfind ("/", 0) == 0 ? "Z:" + path : path;
        handle = reinterpret_cast<void*> (LoadLibraryA (windowsPath.c_str()));
        if (handle == nullptr)
            throw std::runtime_error ("cannot load " + windowsPath + " (error " + std::to_string (GetLastError()) + ")");
       #else
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error (dlerror());
       #endif
    }

    void* nativeHandle() const noexcept { return handle; }

    /** The exported function of that name, or nullptr. */
    template <typename Function>
    Function find (const char* name) const
    {
       #ifdef _WIN32
        return reinterpret_cast<Function> (reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name)));
       #else
        return reinterpret_cast<Function> (dlsym (handle, name));
       #endif
    }

private:
    void* handle = nullptr;
};

} // namespace quillon::test
