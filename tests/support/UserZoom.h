#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace quillon::test
{

/** The zoom the user chose, written where the plug-in looks for it: the settings file
    beside the preset folder in the application-data folder. Gone afterwards whatever
    happens, since other tests open the window at 100 %. */
class UserZoom
{
public:
    explicit UserZoom (int percent)
    {
       #ifdef _WIN32
        constexpr const char* variable = "APPDATA";
        constexpr const char* folderWithin = "";
       #else
        constexpr const char* variable = "HOME";
        constexpr const char* folderWithin = ".config";
       #endif

        const auto* appData = std::getenv (variable);
        if (appData == nullptr)
            throw std::runtime_error (std::string (variable) + " is not set");

        const auto folder = std::filesystem::path (appData) / folderWithin;
        std::filesystem::create_directories (folder);
        file = folder / "Quillon3.settings";
        set (percent);
    }

    ~UserZoom() { std::filesystem::remove (file); }
    UserZoom (const UserZoom&) = delete;
    UserZoom& operator= (const UserZoom&) = delete;

    void set (int percent)
    {
        std::ofstream (file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"zoom\" val=\""
                             << percent << "\"/>\n</PROPERTIES>\n";
    }

private:
    std::filesystem::path file;
};

} // namespace quillon::test
