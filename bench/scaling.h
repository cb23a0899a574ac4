#pragma once
// A benchmark at two sizes: run with a count, it measures that many and
// prints each figure as "figure <name> <ms>"; run without one, it runs itself
// once per size (each in a fresh process, so no cache carries over) and
// prints the figures side by side with their ratio and the load average the
// machine had at each run.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vornex::bench {

// The 1, 5 and 15 minutes' load averages, as the kernel gives them.
inline std::string loadAverage() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return "?";
    double a = 0, b = 0, c = 0;
    const int read = std::fscanf(f, "%lf %lf %lf", &a, &b, &c);
    std::fclose(f);
    if (read != 3) return "?";
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.2f %.2f %.2f", a, b, c);
    return text.data();
}

// The count given as the first argument, or 0 when there is none.
inline int countArgument(int argc, char** argv) {
    return argc > 1 ? std::atoi(argv[1]) : 0;
}

inline void report(const char* name, double ms) {
    std::printf("figure %s %.3f\n", name, ms);
    std::fflush(stdout);
}

struct Figure {
    const char* name;   // as reported
    const char* label;  // as printed
};

// Runs this program once per count and prints every figure per count, and the
// ratio of the last count's to the first's. Returns the exit status.
inline int compareCounts(const char* title, const std::vector<int>& counts,
                         const std::vector<Figure>& figures) {
    std::vector<std::map<std::string, double>> results;
    std::vector<std::string> loads;
    // The program's own path: "/proc/self/exe" would name the shell that popen starts.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    for (int count : counts) {
        loads.push_back(loadAverage());
        const std::string command = "'" + program + "' " + std::to_string(count);
        std::FILE* child = popen(command.c_str(), "r");
        if (!child) return 1;
        std::map<std::string, double> figuresOfRun;
        std::array<char, 512> line{};
        while (std::fgets(line.data(), int(line.size()), child)) {
            std::array<char, 128> name{};
            double ms = 0;
            if (std::sscanf(line.data(), "figure %127s %lf", name.data(), &ms) == 2)
                figuresOfRun[name.data()] = ms;
            else
                std::fputs(line.data(), stderr);
        }
        if (pclose(child) != 0) return 1;
        results.push_back(std::move(figuresOfRun));
    }
    std::printf("%s (medians, ms)\n", title);
    std::printf("%-60s", "");
    for (int count : counts) std::printf(" %10d", count);
    std::printf(" %8s\n", "ratio");
    for (const Figure& f : figures) {
        std::printf("%-60s", f.label);
        for (const auto& r : results) {
            const auto it = r.find(f.name);
            if (it == r.end())
                std::printf(" %10s", "-");
            else
                std::printf(" %10.2f", it->second);
        }
        const auto first = results.front().find(f.name);
        const auto last = results.back().find(f.name);
        if (first != results.front().end() && last != results.back().end() && first->second > 0)
            std::printf(" %8.2f\n", last->second / first->second);
        else
            std::printf(" %8s\n", "-");
    }
    std::printf("%-60s", "load average (1, 5, 15 min) at the run's start");
    for (const std::string& load : loads) std::printf("  %s", load.c_str());
    std::printf("\n");
    return 0;
}

}  // namespace vornex::bench
