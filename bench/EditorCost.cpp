// What the VST2 editor costs in our host: how long its first opening keeps the host
// waiting, against opening it again in the same run, and what the open window costs
// while nothing happens, thread by thread, against the host's idle loop alone.
//
//   vst2-editor-cost <libQuillon.so> [idle seconds]
//
// Run it in a fresh process each time (the first opening is once per process) under
// xvfb-run -s "-screen 0 1024x768x24"; 0 idle seconds measures the opening only.
#include "HostWindow.h"
#include "Vst2Plugin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Hosts call effEditIdle about as often as the screen refreshes.
    constexpr auto hostIdlePeriod = std::chrono::microseconds (16667);

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    struct ThreadCost
    {
        std::string name;
        double cpuSeconds = 0.0;
        long switches = 0;
    };

    std::string firstLine (const std::filesystem::path& file)
    {
        std::ifstream in (file);
        std::string line;
        std::getline (in, line);
        return line;
    }

    long statusField (const std::filesystem::path& file, const std::string& field)
    {
        std::ifstream in (file);
        for (std::string line; std::getline (in, line);)
            if (line.rfind (field + ":", 0) == 0)
                return std::atol (line.c_str() + field.size() + 1);
        return 0;
    }

    /** Time on a CPU and context switches of every thread of this process, by thread id. */
    std::map<int, ThreadCost> sampleThreads()
    {
        std::map<int, ThreadCost> threads;

        for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
        {
            ThreadCost cost;
            cost.name = firstLine (task.path() / "comm");
            cost.cpuSeconds = std::atof (firstLine (task.path() / "schedstat").c_str()) * 1e-9;
            cost.switches = statusField (task.path() / "status", "voluntary_ctxt_switches")
                          + statusField (task.path() / "status", "nonvoluntary_ctxt_switches");
            threads[std::atoi (task.path().filename().c_str())] = cost;
        }

        return threads;
    }

    /** Runs the host's idle loop for a while (calling effEditIdle when given a plug-in)
        and prints each thread's share of a core and its switches per second; returns
        the process's share in per cent. */
    double measureIdle (const char* title, vst2::Plugin* plugin, int seconds)
    {
        const auto before = sampleThreads();
        const auto start = Clock::now();

        for (auto next = start; Clock::now() < start + std::chrono::seconds (seconds);)
        {
            if (plugin != nullptr)
                plugin->dispatch (effEditIdle);

            next += hostIdlePeriod;
            std::this_thread::sleep_until (next);
        }

        const auto elapsed = millisecondsSince (start) / 1000.0;
        const auto after = sampleThreads();
        double total = 0.0, totalSwitches = 0.0;

        std::printf ("\n%s, %d s:\n", title, seconds);

        for (const auto& [id, cost] : after)
        {
            const auto found = before.find (id);
            const auto cpu = cost.cpuSeconds - (found != before.end() ? found->second.cpuSeconds : 0.0);
            const auto switches = (double) (cost.switches - (found != before.end() ? found->second.switches : 0));

            total += cpu;
            totalSwitches += switches;
            std::printf ("  %-24s %6.2f %% of a core %8.1f switches/s\n", cost.name.c_str(), 100.0 * cpu / elapsed, switches / elapsed);
        }

        std::printf ("  %-24s %6.2f %% of a core %8.1f switches/s\n", "all threads", 100.0 * total / elapsed, totalSwitches / elapsed);
        return 100.0 * total / elapsed;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-')
    {
        std::fprintf (stderr, "usage: vst2-editor-cost <libQuillon.so> [idle seconds]\n");
        return argc < 2 ? 2 : 0;
    }

    const int idleSeconds = argc > 2 ? std::atoi (argv[2]) : 0;
    const double loopAlone = idleSeconds > 0 ? measureIdle ("The host's idle loop alone", nullptr, idleSeconds) : 0.0;

    auto started = Clock::now();
    vst2::Plugin plugin (argv[1]);
    plugin.start (44100.0, 512);
    const auto loaded = millisecondsSince (started);

    started = Clock::now();
    const auto [width, height] = plugin.editorSize();
    const auto firstRect = millisecondsSince (started);

    quillon::test::HostWindow host (width, height, 0x000000);

    started = Clock::now();
    if (! plugin.openEditor (host.handle()))
    {
        std::fprintf (stderr, "the plug-in opened no editor\n");
        return 1;
    }
    const auto firstOpen = millisecondsSince (started);

    plugin.idleFor (1000);
    plugin.closeEditor();
    plugin.idleFor (100);

    started = Clock::now();
    plugin.editorSize();
    plugin.openEditor (host.handle());
    const auto reopen = millisecondsSince (started);

    std::printf ("\nLoading %.1f ms; first effEditGetRect %.1f ms, then effEditOpen %.1f ms, together %.1f ms;\n"
                 "opening again %.1f ms; the first opening takes %.1f times as long\n",
                 loaded, firstRect, firstOpen, firstRect + firstOpen, reopen, (firstRect + firstOpen) / reopen);

    if (idleSeconds > 0)
    {
        plugin.idleFor (2000);
        const auto withEditor = measureIdle ("The open editor, idle, in the same loop", &plugin, idleSeconds);
        std::printf ("\nThe editor's own share: %.2f %% of a core\n", withEditor - loopAlone);
    }

    plugin.closeEditor();
    plugin.idleFor (50);
    return 0;
}
