// Times the renaming run against the bare system calls it needs, the run
// over the same files listed by escaped addresses, the scripts a user would
// write instead and DO IT in the window; measures splitting speed and peak
// memory; times the copy onto tmpfs and onto a FAT32 stick against cp and
// sync, with its peak memory for small files and large; times the tag step
// of --tags against a bare loop of the safe replace it makes, with its peak
// memory for a small FLAC and a large one; checks the targets and prints it
// all.
//
//   quorvane_bench [--tmpfs DIR] [--disk DIR] [--sizes 1000,10000,100000]
//                  [--runs 5] [--budget SECONDS] [--split-mb 100]
//                  [--memory-mb 1,10,100] [--python PATH] [--smoke]
//                  [--copy-mb 64] [--tag-files 10000] [--tag-mb 1000]
//                  [--skip escaped,"DO IT",Python,sh,copy,tags]

#include "bench/Contender.h"
#include "core/CopyByPlaylist.h"
#include "core/Playlist.h"
#include "core/RenameByPlaylist.h"
#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SplitLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/Stick.h"
#include "tests/tags/Fixtures.h"
#include "ui/vcl/Forms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<std::pair<std::string, fs::path>> Places { { "tmpfs", "/dev/shm" }, { "disk", "/var/tmp" } };
    std::vector<int> Sizes { 1000, 10000, 100000 };
    int Runs = 5;
    double BudgetSeconds = 30;
    double SplitMegabytes = 100;
    std::vector<double> MemoryMegabytes { 1, 10, 100 };
    std::string Python = "/usr/bin/python3";
    double CopyMegabytes = 64;
    int TagFiles = 10000;
    double TagMegabytes = 1000;
    std::vector<std::string> Skipped;
    bool Smoke = false;

    bool Skips(const std::string& what) const
    {
        return std::find(Skipped.begin(), Skipped.end(), what) != Skipped.end();
    }
};

template <class T> std::vector<T> ListOf(const char* text)
{
    std::vector<T> values;
    for (const char* p = text; *p; p += *p == ',') {
        char* end;
        values.push_back(static_cast<T>(std::strtod(p, &end)));
        if (end == p)
            throw std::runtime_error(std::string("not a list of numbers: ") + text);
        p = end;
    }
    return values;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--smoke") {
            options.Smoke = true;
            options.Sizes = { 20, 200 };
            options.Runs = 1;
            options.SplitMegabytes = 1;
            options.MemoryMegabytes = { 0.1, 0.2 };
            options.CopyMegabytes = 1;
            options.TagFiles = 20;
            options.TagMegabytes = 2;
            continue;
        }
        if (i + 1 == argc)
            throw std::runtime_error("unknown option or missing value: " + option);
        const char* value = argv[++i];
        if (option == "--tmpfs")
            options.Places[0].second = value;
        else if (option == "--disk")
            options.Places[1].second = value;
        else if (option == "--sizes")
            options.Sizes = ListOf<int>(value);
        else if (option == "--runs")
            options.Runs = std::max(1, std::atoi(value));
        else if (option == "--budget")
            options.BudgetSeconds = std::atof(value);
        else if (option == "--split-mb")
            options.SplitMegabytes = std::atof(value);
        else if (option == "--skip")
            for (std::string rest = value; !rest.empty();) {
                const size_t comma = std::min(rest.find(','), rest.size());
                options.Skipped.push_back(rest.substr(0, comma));
                rest.erase(0, comma + 1);
            }
        else if (option == "--python")
            options.Python = value;
        else if (option == "--memory-mb")
            options.MemoryMegabytes = ListOf<double>(value);
        else if (option == "--copy-mb")
            options.CopyMegabytes = std::atof(value);
        else if (option == "--tag-files")
            options.TagFiles = std::max(1, std::atoi(value));
        else if (option == "--tag-mb")
            options.TagMegabytes = std::atof(value);
        else
            throw std::runtime_error("unknown option: " + option);
    }
    return options;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Timing {
    double Seconds = 0;
    int Runs = 0;
};

// The median of up to `runs` runs of each contender, with the library reset
// after each one. The contenders take turns, run by run, so that a change
// in the machine's load meanwhile falls on all of them alike. A contender
// stops early, after an odd number of runs, once it has spent its budget.
std::map<std::string, Timing> MeasureInTurns(
    const Library& library, const std::vector<Contender>& contenders, int runs, double budgetSeconds)
{
    struct Turns {
        const Contender& Who;
        std::function<void()> Run;
        std::vector<double> Times;
        double Spent = 0;
    };
    std::vector<Turns> turns;
    for (const auto& contender : contenders)
        turns.push_back({ contender, contender.Prepare(library), {}, 0 });
    for (int round = 0; round < runs; ++round)
        for (auto& turn : turns) {
            if (turn.Times.size() % 2 == 1 && turn.Spent > budgetSeconds)
                continue;
            const auto before = Clock::now();
            turn.Run();
            turn.Times.push_back(Seconds(Clock::now() - before));
            library.Reset();
            if (turn.Who.Tidy)
                turn.Who.Tidy();
            turn.Spent += Seconds(Clock::now() - before);
        }
    std::map<std::string, Timing> timings;
    for (const auto& turn : turns)
        timings[turn.Who.Name] = { Median(turn.Times), static_cast<int>(turn.Times.size()) };
    return timings;
}

// Runs a program to its end and returns what it wrote; a program that fails
// fails the benchmark.
std::string RunToItsEnd(const std::string& program, const std::vector<std::string>& args)
{
    const ProgramRun run = RunProgram(program, args, fs::current_path().string());
    if (run.Status != 0)
        throw std::runtime_error(program + " failed: " + run.Err);
    return run.Out;
}

std::vector<Contender> Contenders(const Options& options)
{
    std::vector<Contender> contenders;
    // The system calls the file services make: the folder opened once, and
    // for each entry a look and a rename beside its descriptor.
    contenders.push_back({ "floor", [](const Library& library) -> std::function<void()> {
        std::vector<std::string> sources, targets;
        for (size_t i = 0; i < library.Names().size(); ++i) {
            sources.push_back(library.Names()[i]);
            targets.push_back(library.TargetName(i));
        }
        return [folder = library.Folder(), sources, targets] {
            const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            for (size_t i = 0; i < sources.size(); ++i) {
                struct stat info;
                if (fstatat(fd, sources[i].c_str(), &info, 0) == 0 && S_ISREG(info.st_mode))
                    renameat2(fd, sources[i].c_str(), fd, targets[i].c_str(), RENAME_NOREPLACE);
            }
            close(fd);
        };
    },
        {} });
    contenders.push_back({ "core", [](const Library& library) -> std::function<void()> {
        return [&library] {
            StringListLog log;
            RenameByPlaylist(library.Playlist(), library.Folder(), log);
        };
    },
        {} });
    // Every entry found only by a later spelling: not as written, but with
    // its escapes decoded.
    contenders.push_back({ "escaped", [](const Library& library) -> std::function<void()> {
        return [&library] {
            StringListLog log;
            RenameByPlaylist(library.AddressPlaylist(), library.Folder(), log);
        };
    },
        {} });
    contenders.push_back(WindowContender());
    const std::string peers = QUORVANE_BENCH_PEERS;
    contenders.push_back({ "Python", [peers, python = options.Python](const Library& library) -> std::function<void()> {
        return [&library, peers, python] { RunToItsEnd(python, { peers + "/number.py", library.Playlist(), library.Folder() }); };
    },
        {} });
    contenders.push_back({ "sh", [peers](const Library& library) -> std::function<void()> {
        return [&library, peers] { RunToItsEnd("/bin/sh", { peers + "/number.sh", library.Playlist(), library.Folder() }); };
    },
        {} });
    std::erase_if(contenders, [&](const Contender& contender) {
        return contender.Name != "floor" && contender.Name != "core" && options.Skips(contender.Name);
    });
    return contenders;
}

std::string FileSystemName(const fs::path& folder)
{
    struct statfs info;
    if (statfs(folder.c_str(), &info) != 0)
        throw std::runtime_error("no such folder: " + folder.string());
    switch (info.f_type) {
    case TMPFS_MAGIC: return "tmpfs";
    case EXT4_SUPER_MAGIC: return "ext4";
    case XFS_SUPER_MAGIC: return "xfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlay";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(info.f_type));
        return hex;
    }
    }
}

// The timings of each contender by place (its index) and N.
using Results = std::map<std::pair<size_t, int>, std::map<std::string, Timing>>;

class Verdicts {
public:
    void Check(bool holds, const std::string& what)
    {
        std::printf("  %-6s %s\n", holds ? "holds" : "MISSED", what.c_str());
        Missed += !holds;
    }
    int Missed = 0;
};

std::string Format(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void RenameTimes(const Options& options, const std::vector<Contender>& contenders, Verdicts& verdicts)
{
    Results results;
    for (size_t place = 0; place < options.Places.size(); ++place) {
        const auto& [name, root] = options.Places[place];
        std::printf("%s: %s (%s)\n", name.c_str(), root.c_str(), FileSystemName(root).c_str());
        for (int n : options.Sizes) {
            const Library library(root, n);
            results[{ place, n }] = MeasureInTurns(library, contenders, options.Runs, options.BudgetSeconds);
        }
    }

    // Both tables: a row per place and N, a column per contender.
    const auto printHeader = [&](const char* title, const char* after) {
        std::printf("\n%s\n%-6s %7s", title, "place", "N");
        for (const auto& contender : contenders)
            std::printf(" %16s", contender.Name.c_str());
        std::printf("%s\n", after);
    };
    const auto printRowStart = [&](const std::pair<size_t, int>& key) {
        std::printf("%-6s %7d", options.Places[key.first].first.c_str(), key.second);
    };

    printHeader("Renaming N listed files: median wall time in ms (runs)", "  | ratios to core");
    for (const auto& [key, timings] : results) {
        printRowStart(key);
        for (const auto& contender : contenders) {
            const Timing& t = timings.at(contender.Name);
            std::printf(" %11.1f (%2d)", t.Seconds * 1e3, t.Runs);
        }
        std::printf("  |");
        for (const auto& contender : contenders)
            if (contender.Name != "core")
                std::printf(" %s %.2f", contender.Name.c_str(),
                    timings.at(contender.Name).Seconds / timings.at("core").Seconds);
        std::printf("\n");
    }

    printHeader("Cost per entry in microseconds", "");
    for (const auto& [key, timings] : results) {
        printRowStart(key);
        for (const auto& contender : contenders)
            std::printf(" %16.2f", timings.at(contender.Name).Seconds * 1e6 / key.second);
        std::printf("\n");
    }

    std::printf("\nTargets\n");
    const int largest = options.Sizes.back();
    for (size_t place = 0; place < options.Places.size(); ++place) {
        const char* name = options.Places[place].first.c_str();
        const auto& top = results.at({ place, largest });
        const double coreToFloor = top.at("core").Seconds / top.at("floor").Seconds;
        verdicts.Check(coreToFloor <= 1.25,
            Format("%s, N = %d: core = %.2f x floor (at most 1.25)", name, largest, coreToFloor));
        if (top.count("escaped")) {
            const double escapedToCore = top.at("escaped").Seconds / top.at("core").Seconds;
            verdicts.Check(escapedToCore <= 2,
                Format("%s, N = %d: escaped = %.2f x core (at most 2)", name, largest, escapedToCore));
        }
        if (top.count("DO IT")) {
            const double doItToCore = top.at("DO IT").Seconds / top.at("core").Seconds;
            verdicts.Check(doItToCore <= 1.25,
                Format("%s, N = %d: DO IT = %.2f x core (at most 1.25)", name, largest, doItToCore));
        }
        // Tenfold the entries, tenfold the time: the cost per entry may
        // wander with caches but must not grow with N.
        for (const auto& contender : contenders)
            for (size_t i = 1; i < options.Sizes.size(); ++i) {
                const auto perEntry = [&](int n) { return results.at({ place, n }).at(contender.Name).Seconds / n; };
                const double growth = perEntry(options.Sizes[i]) / perEntry(options.Sizes[i - 1]);
                verdicts.Check(growth <= 1.5,
                    Format("%s, %s: cost per entry from N = %d to %d grows %.2f x (linear: at most 1.5)",
                        name, contender.Name.c_str(), options.Sizes[i - 1], options.Sizes[i], growth));
            }
    }
}

std::string PlaylistOfSize(double megabytes)
{
    const std::string one = PlaylistOf(TrackNames(1));
    return PlaylistOf(TrackNames(static_cast<int>(megabytes * 1e6 / (one.size() - 9))));
}

// The run walks the lines with a LineReader; SplitLines makes the list.
void SplitSpeed(const Options& options)
{
    const std::string text = PlaylistOfSize(options.SplitMegabytes);
    const auto measure = [&](const char* what, const std::function<size_t()>& split) {
        std::vector<double> times;
        size_t lines = 0;
        for (int i = 0; i < std::max(options.Runs, 3); ++i) {
            const auto before = Clock::now();
            lines = split();
            times.push_back(Seconds(Clock::now() - before));
        }
        const double seconds = Median(times);
        std::printf("  %-24s %zu lines in %6.1f ms: %5.0f MB/s\n", what, lines, seconds * 1e3,
            text.size() / 1e6 / seconds);
    };
    std::printf("\nSplitting a %.1f MB playlist\n", text.size() / 1e6);
    measure("LineReader (the run)", [&] {
        size_t lines = 0;
        LineReader reader(text);
        for (std::string_view line; reader.Next(line);)
            ++lines;
        return lines;
    });
    measure("SplitLines (a list)", [&] { return SplitLines(text).size(); });
}

// A log that drops its lines, to tell the run's own memory from the log's,
// and counts the bytes of its text, line breaks included.
class DroppingLog final : public RunLog {
public:
    void Clear() override { Bytes = 0; }
    void Append(std::string line) override { Bytes += line.size() + 1; }

    uintmax_t Bytes = 0;
};

// Runs each playlist in a process of its own, over an empty folder: every
// entry is then "not found", the longest line a log keeps. The run with a
// log that drops its lines is the run's own memory; a log that keeps them
// and DO IT's memo add the log's, which the run does not choose: each line
// holds a name and some 35 bytes of fixed text, kept as the log keeps it;
// the memo's is measured against that text.
// After the playlists of many entries come three that are large in another
// way: a single line as long as the largest, a name no file system takes,
// the same line escaped, and a sparse file of 2 GiB, whose text ends at its
// first byte.
void PeakMemory(const Options& options, Verdicts& verdicts)
{
    const TempFolder scratch(options.Places[0].second);
    fs::create_directory(scratch.Path() / "files");
    const std::vector<std::string> logs { "drop", "keep", "window" };
    // The file holds the text and then, up to its size, a hole.
    const auto peaks = [&](const std::string& text, uintmax_t size) {
        scratch.Write("list.m3u", text);
        fs::resize_file(scratch.Path() / "list.m3u", size);
        std::vector<double> peak;
        for (const auto& log : logs)
            peak.push_back(std::stod(RunToItsEnd("/proc/self/exe",
                { "--memory-run", log, (scratch.Path() / "list.m3u").string(), (scratch.Path() / "files").string() })));
        return peak;
    };

    std::printf("\nPeak memory of a run over a playlist of unknown files, in MB, in a process of its own\n"
                "  %24s | %22s | %22s | %22s | %17s\n  %24s",
        "", "run, log lines dropped", "run, log keeps lines", "DO IT, memo", "the log's text", "playlist MB");
    for (size_t i = 0; i < logs.size(); ++i)
        std::printf(" | %8s %13s", "peak", "(peak-base)/B");
    std::printf(" | %6s %10s", "MB", "memo/log");
    const std::vector<double> base = peaks("", 0);
    std::printf("\n  %24s", "empty: base");
    for (double peak : base)
        std::printf(" | %8.1f %13s", peak / 1e6, "");
    std::printf(" | %6.1f\n", 0.0);

    // Each playlist's size, what it is and its peaks; the first ones list many entries.
    struct Point {
        double Size;
        const char* What;
        std::vector<double> Peak;
        double Log; // bytes of the log's text
    };
    std::vector<Point> points;
    // A log far smaller than the window's base says nothing of the memo.
    const auto tellsOfTheMemo = [](const Point& point) { return point.Log >= 1e6; };
    const auto memoToLog = [&](const Point& point) { return (point.Peak[2] - base[2]) / point.Log; };
    const auto measure = [&](const std::string& text, uintmax_t size, const char* what) {
        const std::vector<double> peak = peaks(text, size);
        DroppingLog log;
        RenameByPlaylist((scratch.Path() / "list.m3u").string(), (scratch.Path() / "files").string(), log);
        points.push_back({ static_cast<double>(size), what, peak, static_cast<double>(log.Bytes) });
        const Point& point = points.back();
        std::printf("  %24s", Format("%.1f%s", size / 1e6, what).c_str());
        for (size_t i = 0; i < logs.size(); ++i)
            std::printf(" | %8.1f %13.3f", point.Peak[i] / 1e6, (point.Peak[i] - base[i]) / point.Size);
        std::printf(" | %6.1f %10s\n", point.Log / 1e6,
            tellsOfTheMemo(point) ? Format("%.2f", memoToLog(point)).c_str() : "");
    };
    for (double megabytes : options.MemoryMegabytes) {
        const std::string text = PlaylistOfSize(megabytes);
        measure(text, text.size(), "");
    }
    if (points.size() >= 2) {
        const Point& p0 = points[points.size() - 2];
        const Point& p1 = points.back();
        std::printf("  %24s", "slope");
        for (size_t i = 0; i < logs.size(); ++i)
            std::printf(" | %8s %13.3f", "", (p1.Peak[i] - p0.Peak[i]) / (p1.Size - p0.Size));
        std::printf("   (between the two largest)\n");
    }
    const std::string line(static_cast<size_t>(options.MemoryMegabytes.back() * 1e6), 'a');
    measure(line, line.size(), ", one line");
    // The same as a file address whose blanks are escapes: a name with
    // every other spelling to make, though none can fit the folder.
    std::string address = line;
    address.replace(0, 8, "file:///");
    for (size_t blank = 16; blank + 3 <= address.size(); blank += 16)
        address.replace(blank, 3, "%20");
    measure(address, address.size(), ", one escaped line");
    measure("", uintmax_t(1) << 31, ", sparse");

    std::printf("\nTargets\n");
    for (const Point& point : points)
        verdicts.Check(point.Peak[0] <= base[0] + 2.5 * point.Size,
            Format("playlist %.1f MB%s: the run's peak = base + %.2f x playlist (at most 2.5)", point.Size / 1e6,
                point.What, (point.Peak[0] - base[0]) / point.Size));
    for (const Point& point : points)
        if (tellsOfTheMemo(point))
            verdicts.Check(point.Peak[2] <= base[2] + 3 * point.Log,
                Format("playlist %.1f MB%s: DO IT's peak = base + %.2f x the log's text (at most 3)",
                    point.Size / 1e6, point.What, memoToLog(point)));
}

// Files of the given sizes in the folder "music" and the playlist
// "list.m3u" that lists them in order: their paths. Their bytes are random,
// so that no file system keeps them smaller than they are.
std::vector<std::string> CopySources(const TempFolder& scratch, const std::vector<size_t>& sizes)
{
    fs::create_directory(scratch.Path() / "music");
    std::mt19937_64 random(1);
    std::vector<uint64_t> piece(1 << 17);
    std::vector<std::string> paths;
    std::string playlist;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = Format("track %04zu.mp3", i);
        std::ofstream file(scratch.Path() / "music" / name, std::ios::binary);
        for (size_t left = sizes[i]; left > 0;) {
            std::generate(piece.begin(), piece.end(), random);
            const size_t size = std::min(left, piece.size() * sizeof piece[0]);
            file.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(size));
            left -= size;
        }
        paths.push_back((scratch.Path() / "music" / name).string());
        playlist += name + "\n";
    }
    scratch.Write("list.m3u", playlist);
    return paths;
}

// The copy as a user makes it, quorvane-cli --copy-to, from the disk onto
// tmpfs and onto a FAT32 stick through fusefat, against cp into a new
// folder followed by sync of the target's file system, which the copy
// flushes too; they take turns, run by run, and each target goes between
// runs. Then the copy's peak memory for many small files and for large ones.
void CopyTimes(const Options& options, Verdicts& verdicts)
{
    constexpr double FileMegabytes = 4;
    const int count = std::max(1, static_cast<int>(options.CopyMegabytes / FileMegabytes));
    const size_t size = static_cast<size_t>(options.CopyMegabytes * 1e6 / count);
    const TempFolder sources(options.Places[1].second);
    const std::vector<std::string> files = CopySources(sources, std::vector<size_t>(count, size));
    const std::string playlist = (sources.Path() / "list.m3u").string(), music = (sources.Path() / "music").string();

    const TempFolder tmpfs(options.Places[0].second);
    std::vector<std::pair<std::string, std::string>> places { { "tmpfs", tmpfs.Path().string() } };
    std::optional<Stick> stick;
    if (const auto why = Stick::Unavailable(StickFormat::Fat32))
        std::printf("\nNo FAT32 stick: %s\n", why->c_str());
    else {
        stick.emplace(StickFormat::Fat32, SmallestFat32 + static_cast<int>(options.CopyMegabytes * 1.2));
        places.emplace_back("FAT32", stick->Root());
    }

    std::printf("\nCopying %d files of %.1f MB from the disk: median wall time in s (runs), throughput in MB/s\n"
                "%-6s %14s %14s %10s %13s %16s\n",
        count, size / 1e6, "place", "copy", "cp + sync", "copy MB/s", "cp+sync MB/s", "copy / cp+sync");
    std::vector<std::pair<std::string, double>> ratios;
    for (const auto& [name, root] : places) {
        const std::string copied = root + "/copy", cp = root + "/cp";
        std::vector<std::string> cpArgs { "--" };
        cpArgs.insert(cpArgs.end(), files.begin(), files.end());
        cpArgs.push_back(cp);
        std::vector<double> copyTimes, cpTimes;
        const auto timed = [](std::vector<double>& times, const std::function<void()>& run) {
            const auto before = Clock::now();
            run();
            times.push_back(Seconds(Clock::now() - before));
        };
        for (int run = 0; run < options.Runs; ++run) {
            timed(copyTimes, [&] { RunToItsEnd(QUORVANE_CLI, { "--copy-to", copied, playlist, music }); });
            fs::remove_all(copied);
            timed(cpTimes, [&] {
                fs::create_directory(cp);
                RunToItsEnd("/bin/cp", cpArgs);
                RunToItsEnd("/bin/sync", { "-f", cp });
            });
            fs::remove_all(cp);
        }
        const double copy = Median(copyTimes), cpAndSync = Median(cpTimes);
        const double megabytes = count * size / 1e6;
        std::printf("%-6s %9.3f (%2d) %9.3f (%2d) %10.1f %13.1f %16.2f\n", name.c_str(), copy, options.Runs,
            cpAndSync, options.Runs, megabytes / copy, megabytes / cpAndSync, cpAndSync / copy);
        ratios.emplace_back(name, cpAndSync / copy);
    }

    // The copy reads and writes a piece of a fixed size at a time.
    const auto peak = [&](const std::vector<size_t>& sizes) {
        const TempFolder library(options.Places[1].second), target(options.Places[0].second);
        CopySources(library, sizes);
        return std::stod(RunToItsEnd("/proc/self/exe", { "--memory-copy", (library.Path() / "list.m3u").string(),
            (library.Path() / "music").string(), (target.Path() / "copy").string() }));
    };
    const double large = options.CopyMegabytes * 1e6;
    const double small = peak(std::vector<size_t>(options.Smoke ? 16 : 256, 4096));
    const double largeOnes = peak({ static_cast<size_t>(large / 8), static_cast<size_t>(large) });
    std::printf("\nPeak memory of the copy, in MB, in a process of its own\n"
                "  %-32s %8.1f\n  %-32s %8.1f\n",
        Format("%d files of 4 KiB", options.Smoke ? 16 : 256).c_str(), small / 1e6,
        Format("files of %.1f and %.1f MB", large / 8e6, large / 1e6).c_str(), largeOnes / 1e6);

    std::printf("\nTargets\n");
    for (const auto& [name, ratio] : ratios)
        verdicts.Check(ratio >= 0.95,
            Format("%s: the copy's throughput = %.2f x cp + sync's (at least 0.95)", name.c_str(), ratio));
    verdicts.Check(largeOnes <= small + 2e6,
        Format("the copy's peak for large files = small files' + %.2f MB (at most 2: its piece is 1 MiB)",
            (largeOnes - small) / 1e6));
}

// The safe replace that the tag step makes of each file, bare: a copy to a
// temporary beside it, flushed, and renamed over it.
void ReplaceBare(const fs::path& file)
{
    const fs::path temporary = file.parent_path() / ".bare.tmp";
    const int from = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (from < 0 || to < 0)
        throw std::runtime_error("can't copy " + file.string());
    std::vector<char> piece(1 << 20);
    for (ssize_t got; (got = read(from, piece.data(), piece.size())) > 0;)
        if (write(to, piece.data(), static_cast<size_t>(got)) != got)
            throw std::runtime_error("can't write " + temporary.string());
    if (fsync(to) != 0 || close(to) != 0 || close(from) != 0 || rename(temporary.c_str(), file.c_str()) != 0)
        throw std::runtime_error("can't replace " + file.string());
}

// A file of the tag step's folder, numbered as a run numbers it.
std::string TagName(int i, int count)
{
    return NumberedName(i, Format("track %05d.mp3", i), DigitsOfCount(static_cast<size_t>(count)));
}

// The same file under the numbered names of a run, with its playlist.
void LayTagged(const TempFolder& scratch, const std::string& bytes, int count)
{
    fs::remove_all(scratch.Path() / "music");
    std::string playlist;
    for (int i = 1; i <= count; ++i) {
        scratch.Write("music/" + TagName(i, count), bytes);
        playlist += Format("track %05d.mp3\n", i);
    }
    scratch.Write("list.m3u", playlist);
}

// Tags every file of the laid folder with its number, in this process.
void TagAll(const TempFolder& scratch, int count)
{
    const auto hold = PlatformFileServices().HoldFolder((scratch.Path() / "music/").string());
    const std::string total = std::to_string(count);
    for (int i = 1; i <= count; ++i) {
        if (PlatformTrackTags().Tag(*hold, TagName(i, count), FieldsOfTrack(std::to_string(i) + "/" + total)).What
            != TagOutcome::Done::Written)
            throw std::runtime_error("a file was not tagged");
    }
}

// The tag step over small MP3s whose tag must grow (none yet) and whose tag
// fits its padding, against the bare replace of each; a renumbering with
// --tags over files tagged already, against one without; the peak memory of
// tagging a FLAC of 1 MB and a large one, whose comment outgrows its padding.
void TagTimes(const Options& options, Verdicts& verdicts)
{
    const int count = options.TagFiles;
    const TempFolder scratch(options.Places[1].second);
    const auto timed = [&](const std::string& bytes, const std::function<void()>& run) {
        std::vector<double> times;
        for (int i = 0; i < options.Runs; ++i) {
            LayTagged(scratch, bytes, count);
            const auto before = Clock::now();
            run();
            times.push_back(Seconds(Clock::now() - before));
        }
        return Median(times);
    };
    const auto bareLoop = [&] {
        for (int i = 1; i <= count; ++i)
            ReplaceBare(scratch.Path() / "music" / TagName(i, count));
    };
    // Each against the bare replace of the same files.
    const double bareGrowing = timed(Fixtures().at("bare.mp3"), bareLoop);
    const double growing = timed(Fixtures().at("bare.mp3"), [&] { TagAll(scratch, count); });
    const double bareFitting = timed(Fixtures().at("id3v23.mp3"), bareLoop);
    const double fitting = timed(Fixtures().at("id3v23.mp3"), [&] { TagAll(scratch, count); });

    // Numbered and tagged already: the renumbering keeps every number. A
    // step records a file found holding its fields once its last change is
    // two seconds old, as it is here after a pause, and the timed steps find
    // them there, in a cache folder of their own.
    LayTagged(scratch, Fixtures().at("bare.mp3"), count);
    TagAll(scratch, count);
    const std::string playlist = (scratch.Path() / "list.m3u").string(), music = (scratch.Path() / "music").string();
    setenv("XDG_CACHE_HOME", (scratch.Path() / "cache").c_str(), 1);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    RunToItsEnd(QUORVANE_CLI, {"--tags", "--renumber", playlist, music});
    std::vector<double> plain, tagged;
    for (int run = 0; run < options.Runs; ++run) {
        for (const auto& [times, tags] : {std::pair{&plain, false}, std::pair{&tagged, true}}) {
            std::vector<std::string> args{"--renumber", playlist, music};
            if (tags)
                args.insert(args.begin(), "--tags");
            const auto before = Clock::now();
            RunToItsEnd(QUORVANE_CLI, args);
            times->push_back(Seconds(Clock::now() - before));
        }
    }
    const double withoutTags = Median(plain), withTags = Median(tagged);

    std::printf(
        "\nTagging %d small MP3s on the disk: median wall time in s, ms a file (%d runs)\n"
        "  %-54s %9.3f %8.3f\n  %-54s %9.3f %8.3f\n  %-54s %9.3f %8.3f\n  %-54s %9.3f %8.3f\n"
        "  %-54s %9.3f\n  %-54s %9.3f\n",
        count, options.Runs, "no tag: bare copy, flush and rename over", bareGrowing, bareGrowing * 1e3 / count,
        "no tag: the tag step, the tag growing", growing, growing * 1e3 / count,
        "ID3v2.3 with padding: bare copy, flush and rename over", bareFitting, bareFitting * 1e3 / count,
        "ID3v2.3 with padding: the tag step, the tag fitting", fitting, fitting * 1e3 / count,
        "--renumber, tagged already", withoutTags, "--renumber --tags, tagged already", withTags);

    // The large FLAC is the small one with bytes after its frames, which
    // TagLib reads past as it reads no audio; its comment outgrows its padding.
    const auto peak = [&](double megabytes) {
        const TempFolder folder(options.Places[1].second);
        std::ofstream(folder.Path() / "a.flac", std::ios::binary) << Fixtures().at("bare.flac");
        fs::resize_file(folder.Path() / "a.flac", static_cast<uintmax_t>(megabytes * 1e6));
        return std::stod(RunToItsEnd("/proc/self/exe", {"--memory-tag", (folder.Path() / "a.flac").string()}));
    };
    const double small = peak(1), large = peak(options.TagMegabytes);
    std::printf(
        "\nPeak memory of tagging a FLAC, in MB, in a process of its own\n"
        "  %-32s %8.1f\n  %-32s %8.1f\n",
        "of 1 MB", small / 1e6, Format("of %.0f MB", options.TagMegabytes).c_str(), large / 1e6);

    std::printf("\nTargets\n");
    verdicts.Check(growing <= 2 * bareGrowing,
        Format("the tag step, the tag growing = %.2f x the bare replace (at most 2)", growing / bareGrowing));
    verdicts.Check(fitting <= 1.25 * bareFitting,
        Format("the tag step, the tag fitting = %.2f x the bare replace (at most 1.25)", fitting / bareFitting));
    verdicts.Check(withTags <= 1.10 * withoutTags,
        Format("--tags over files tagged already = %.2f x the run without it (at most 1.10)", withTags / withoutTags));
    verdicts.Check(large <= small + 2e6,
        Format("tagging the large FLAC's peak = the small one's + %.2f MB (at most 2: its piece is 1 MiB)",
            (large - small) / 1e6));
}

// Prints this process's peak resident size in bytes: VmHWM, which starts
// afresh with the program, where ru_maxrss would also count the memory of
// the process that started this one, before the exec. 0 when printed.
int PrintPeak()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("%.0f\n", std::stod(line.substr(6)) * 1024);
            return 0;
        }
    return 1;
}

// Copies once and prints the peak resident size in bytes, as MemoryRun.
int MemoryCopy(const char* playlist, const char* folder, const char* target)
{
    DroppingLog log;
    if (CopyByPlaylist(playlist, std::string(folder), target, log).End != CopyResult::Outcome::Done)
        return 1;
    return PrintPeak();
}

// Tags a file with a comment larger than any padding, and prints the peak
// resident size in bytes, as MemoryRun.
int MemoryTag(const fs::path& file)
{
    const auto hold = PlatformFileServices().HoldFolder(file.parent_path().string() + "/");
    const std::string large(16384, '7');
    const TrackFields fields{large + "/" + large, std::nullopt, std::nullopt, std::nullopt};
    if (PlatformTrackTags().Tag(*hold, file.filename().string(), fields).What != TagOutcome::Done::Written)
        return 1;
    return PrintPeak();
}

// Runs once with the given log and prints the peak resident size in bytes.
int MemoryRun(char* programName, const std::string& log, const char* playlist, const char* folder)
{
    if (log == "window") {
        const auto application = ShowWindow(programName);
        DoItOnce(playlist, folder);
    } else {
        StringListLog kept;
        DroppingLog dropped;
        RenameByPlaylist(playlist, folder, log == "keep" ? static_cast<RunLog&>(kept) : dropped);
    }
    return PrintPeak();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 5 && std::strcmp(argv[1], "--memory-run") == 0)
            return MemoryRun(argv[0], argv[2], argv[3], argv[4]);
        if (argc == 5 && std::strcmp(argv[1], "--memory-copy") == 0)
            return MemoryCopy(argv[2], argv[3], argv[4]);
        if (argc == 3 && std::strcmp(argv[1], "--memory-tag") == 0)
            return MemoryTag(argv[2]);
        const Options options = ParseOptions(argc, argv);
        const auto application = ShowWindow(argv[0]);
        const std::vector<Contender> contenders = Contenders(options);
        std::setvbuf(stdout, nullptr, _IOLBF, 0);

        Verdicts verdicts;
        RenameTimes(options, contenders, verdicts);
        SplitSpeed(options);
        PeakMemory(options, verdicts);
        if (!options.Skips("copy"))
            CopyTimes(options, verdicts);
        if (!options.Skips("tags"))
            TagTimes(options, verdicts);
        std::printf("\n%s\n", verdicts.Missed ? Format("%d target(s) missed", verdicts.Missed).c_str() : "Every target holds");
        return options.Smoke || !verdicts.Missed ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane_bench: %s\n", e.what());
        return 2;
    }
}
