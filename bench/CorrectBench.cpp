// Times the real correction command, headless, and the per-file job alone,
// over a batch of files, against two floors: reading the same files whole
// with plain read(), and the least any in-place tool must do (open, read the
// first 64 KiB, write the two values, close); and the Check pass. For
// camera-sized and small files, with the page cache warm (the batch read
// once before the first pass) and cold (page, dentry and inode caches
// dropped before every pass; root only).
//
//   quorvale_bench [--files=N] [--dir=FOLDER] [benchmark flags]
//   quorvale_bench --correct FILE...       corrects the files, as the button does
//   quorvale_bench --make-batch FOLDER [N [small]]  writes N copies of the camera-sized
//                                                   (or small) file
//   quorvale_bench --floor FILE... | --restore FOLDER... | --peak-rss COMMAND...
//                  | --make-links FOLDER N SOURCE...    (Scripted.h)
#include "Batch.h"
#include "ColdCache.h"
#include "Floor.h"
#include "Memory.h"
#include "Scripted.h"

#include "app/ExifToolDlg.h"
#include "engine/FileJob.h"
#include "res/resource.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Sizes {
    const char* name;
    int width, height;
};
const Sizes kLarge = {"camera 2048x1536", 2048, 1536};
const Sizes kSmall = {"small 384x288", 384, 288};

struct Result {
    double secondsPerFile = 0;
    std::size_t peakRss = 0;      // high-water mark while the pass ran
    std::size_t baselineRss = 0;  // resident size just before it
};
// Every measured run of each benchmark, by name; the summary takes the median.
std::map<std::string, std::vector<Result>> g_results;

const Result& Median(std::vector<Result>& runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Result& a, const Result& b) { return a.secondsPerFile < b.secondsPerFile; });
    return runs[runs.size() / 2];
}
std::map<std::string, Batch> g_batches;   // by size name

using Clock = std::chrono::steady_clock;

void ReadWhole(const std::string& path, std::vector<unsigned char>& buffer)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    std::size_t done = 0;
    for (;;) {
        if (done == buffer.size())
            buffer.resize(buffer.size() * 2 + 4096);
        const ssize_t n = read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

void ListBatch(CExifToolDlg& dlg, const Batch& batch)
{
    for (const std::string& path : batch.paths)
        dlg.m_lstFiles.AddString(path.c_str());
}

void WarmUp(const Batch& batch)
{
    std::vector<unsigned char> buffer(batch.fileSize + 1);
    for (const std::string& path : batch.paths)
        ReadWhole(path, buffer);
}

// Runs body once per iteration, timing only the body, and keeps the per-file
// time and the memory high-water mark of the last run. Before each run, and
// untimed, the batch is restored and written back and, cold, the caches are
// dropped.
template <typename Body> void Timed(benchmark::State& state, const std::string& key,
                                    const Batch& batch, bool cold, Body body)
{
    if (!cold)
        WarmUp(batch);  // a cold pass before may have left it half cached
    const std::size_t baseline = CurrentRssBytes();
    ResetPeakRss();
    double total = 0;
    for (auto _ : state) {
        RestoreBatch(batch);
        // Written back, as files that a user corrects are: a write into a page
        // under write-back waits for it, which would time the restore too.
        sync();
        if (cold && !DropCaches()) {
            state.SkipWithError("cannot drop the caches (needs root)");
            return;
        }
        const auto start = Clock::now();
        body();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double files = static_cast<double>(state.iterations()) * static_cast<double>(batch.paths.size());
    state.counters["per_file"] = benchmark::Counter(files, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(files * static_cast<double>(batch.fileSize)));
    g_results[key].push_back({total / files, PeakRssBytes(), baseline});
}

void BM_FloorRead(benchmark::State& state, const char* size, const std::string& key, bool cold)
{
    const Batch& batch = g_batches.at(size);
    std::vector<unsigned char> buffer(batch.fileSize + 1);
    Timed(state, key, batch, cold, [&] {
        for (const std::string& path : batch.paths)
            ReadWhole(path, buffer);
    });
}

void BM_FloorHead(benchmark::State& state, const char* size, const std::string& key, bool cold)
{
    const Batch& batch = g_batches.at(size);
    Timed(state, key, batch, cold, [&] {
        std::string error;
        for (const std::string& path : batch.paths)
            if (!FloorCorrect(path, error))
                std::abort();
    });
}

void BM_Correct(benchmark::State& state, const char* size, const std::string& key, bool cold)
{
    const Batch& batch = g_batches.at(size);
    RecordingUi ui;
    CExifToolDlg dlg;
    ListBatch(dlg, batch);
    Timed(state, key, batch, cold, [&] {
        dlg.OnExifTagCorrect();
        if (ui.boxes.size() != 1 || ui.boxes[0].text != "Finish Correcting!")
            std::abort();
        ui.boxes.clear();
    });
}

// The per-file job alone, without the dialog's run around it.
void BM_Engine(benchmark::State& state, const char* size, const std::string& key, bool cold)
{
    const Batch& batch = g_batches.at(size);
    JobOptions options;
    options.mode = JobMode::Correct;
    Timed(state, key, batch, cold, [&] {
        for (const std::string& path : batch.paths)
            if (RunFileJob(path.c_str(), options).outcome != Outcome::Corrected)
                std::abort();
    });
}

void BM_Check(benchmark::State& state, const char* size, const std::string& key, bool cold)
{
    const Batch& batch = g_batches.at(size);
    RecordingUi ui;
    CExifToolDlg dlg;
    ListBatch(dlg, batch);
    const int count = dlg.m_lstFiles.GetCount();
    Timed(state, key, batch, cold, [&] {
        for (int i = 0; i < count; ++i) {
            dlg.m_lstFiles.SetCurSel(i);
            dlg.OnCheck();
        }
        ui.boxes.clear();
    });
}

using BenchFn = void (*)(benchmark::State&, const char*, const std::string&, bool);
const struct {
    const char* name;
    BenchFn fn;
    bool cold;  // also measured cold
} kKinds[] = {
    {"floor_read", BM_FloorRead, true},
    {"floor_head", BM_FloorHead, true},
    {"engine", BM_Engine, true},
    {"correct", BM_Correct, true},
    {"check", BM_Check, false},
};

std::string Key(const char* kind, const Sizes& sizes, bool cold)
{
    return std::string(kind) + (sizes.width > 1000 ? "/camera" : "/small") + (cold ? "/cold" : "/warm");
}

// A fixed number of passes over the batch, so that every run is a measured one
// (no trial runs) and repetitions give a median. All warm passes come first:
// a cold one leaves the cache as it found it only in part.
void Register(bool cold)
{
    for (const Sizes* s : {&kLarge, &kSmall}) {
        const bool camera = s->width > 1000;
        const int passes = cold ? (camera ? 2 : 5) : (camera ? 10 : 100);
        for (const auto& kind : kKinds) {
            if (cold && !kind.cold)
                continue;
            const std::string key = Key(kind.name, *s, cold);
            benchmark::RegisterBenchmark(key.c_str(), kind.fn, s->name, key, cold)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(passes);
        }
    }
}

void PrintSummary()
{
    std::printf("\n%-18s %5s %6s %9s %11s %11s %11s %7s %11s %7s %11s %9s %10s\n", "batch", "cache",
                "files", "file", "read()", "head+write", "engine", "ratio", "correct", "ratio", "check",
                "peak RSS", "peak-base");
    for (const Sizes* s : {&kLarge, &kSmall}) {
        for (bool cold : {false, true}) {
            auto& readRuns = g_results[Key("floor_read", *s, cold)];
            auto& headRuns = g_results[Key("floor_head", *s, cold)];
            auto& engineRuns = g_results[Key("engine", *s, cold)];
            auto& correctRuns = g_results[Key("correct", *s, cold)];
            auto& checkRuns = g_results[Key("check", *s, cold)];
            if (readRuns.empty() || headRuns.empty() || engineRuns.empty() || correctRuns.empty())
                continue;  // filtered out, or no root for the cold pass
            const Batch& b = g_batches.at(s->name);
            const double head = Median(headRuns).secondsPerFile;
            const double engine = Median(engineRuns).secondsPerFile;
            const Result& correct = Median(correctRuns);
            char check[32] = "-";
            if (!checkRuns.empty())
                std::snprintf(check, sizeof check, "%9.1fus", Median(checkRuns).secondsPerFile * 1e6);
            std::printf("%-18s %5s %6zu %7.2fMB %9.1fus %9.1fus %9.1fus %6.2fx %9.1fus %6.2fx %11s %7.1fMB "
                        "%8.1fMB\n",
                        s->name, cold ? "cold" : "warm", b.paths.size(),
                        static_cast<double>(b.fileSize) / 1e6, Median(readRuns).secondsPerFile * 1e6,
                        head * 1e6, engine * 1e6, engine / head, correct.secondsPerFile * 1e6,
                        correct.secondsPerFile / head, check,
                        static_cast<double>(correct.peakRss) / 1e6,
                        static_cast<double>(correct.peakRss - correct.baselineRss) / 1e6);
        }
    }
    std::printf("(per file, medians over the repetitions; engine: the per-file job alone; correct: the "
                "dialog's command; ratios: to head+write; peak RSS: the "
                "process's high-water mark during the correction pass, peak-base: its rise over the "
                "resident size before it)\n");
}

int CorrectFiles(int argc, char** argv)
{
    RecordingUi ui;
    CExifToolDlg dlg;
    for (int i = 0; i < argc; ++i)
        dlg.m_lstFiles.AddString(argv[i]);
    dlg.SendCommand(IDC_CORRECT);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "%d files, peak RSS %.1f MB\n", argc, static_cast<double>(usage.ru_maxrss) / 1024);
    const bool ok = !ui.boxes.empty() && ui.boxes.back().text == "Finish Correcting!";
    if (!ok)
        std::fprintf(stderr, "%s\n", ui.boxes.empty() ? "no box" : ui.boxes.back().text.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--correct") == 0)
        return CorrectFiles(argc - 2, argv + 2);
    const struct {
        const char* flag;
        int (*run)(int, char**);
    } kModes[] = {{"--floor", FloorFiles}, {"--restore", RestoreFolders}, {"--peak-rss", PeakRss},
                  {"--make-links", MakeLinks}};
    for (const auto& mode : kModes)
        if (argc >= 2 && std::strcmp(argv[1], mode.flag) == 0)
            return mode.run(argc - 2, argv + 2);
    if (argc >= 3 && std::strcmp(argv[1], "--make-batch") == 0) {
        const int count = argc >= 4 ? std::atoi(argv[3]) : 200;
        const Sizes& s = argc >= 5 && std::strcmp(argv[4], "small") == 0 ? kSmall : kLarge;
        const Batch b = MakeBatch(argv[2], count, s.width, s.height, &s == &kLarge);
        std::printf("%zu files of %zu bytes in %s\n", b.paths.size(), b.fileSize, argv[2]);
        return 0;
    }

    int files = 200;
    std::string folder;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            files = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--dir=", 6) == 0)
            folder = argv[i] + 6;
        else
            rest.push_back(argv[i]);
    }
    std::unique_ptr<TempDir> temp;
    if (folder.empty()) {
        temp = std::make_unique<TempDir>();
        folder = temp->path();
    }
    for (const Sizes* s : {&kLarge, &kSmall})
        g_batches[s->name] = MakeBatch(folder + (s == &kLarge ? "/camera" : "/small"), files, s->width,
                                       s->height, s == &kLarge);
    Register(false);
    if (CanDropCaches())
        Register(true);
    else
        std::fprintf(stderr, "not root: no cold-cache passes\n");

    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
