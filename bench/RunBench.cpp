// What following a run costs: the dialog's "ExifTag Correct" (the worker,
// the outcomes kept for every item, the progress shown, throttled by time)
// against the per-file job called in a plain loop over the same files; and
// the memory the outcomes add to a list of a million items.
//
//   quorvale_run_bench [--small=N] [--camera=N] [--dir=FOLDER] [benchmark flags]
//
// Each pass first puts every file back as it was (untimed), so that each
// one needs correcting. Files stay in the page cache: the overhead, not the
// disk, is measured.
#include "Memory.h"

#include "app/ExifToolDlg.h"
#include "engine/FileJob.h"
#include "support/JpegMaker.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Files {
    std::vector<std::string> paths;
    Bytes original;
};
std::map<std::string, Files> g_files;

Files MakeFiles(const std::string& folder, int count, int width, int height, bool noise)
{
    JpegOptions options;
    options.components = 3;
    options.noise = noise;
    Files files;
    files.original = MakeJpeg(width, height, ExifPayload(DimensionsTiff(true, 1, 1)), options);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%06d.jpg", i);
        files.paths.push_back(folder + name);
        WriteFileBytes(files.paths.back(), files.original);
    }
    return files;
}

void Restore(const Files& files)
{
    for (const std::string& path : files.paths)
        WriteFileBytes(path, files.original);
}

template <typename Body> void Timed(benchmark::State& state, const Files& files, Body body)
{
    double total = 0;
    for (auto _ : state) {
        Restore(files);
        sync();  // written back, so that no write of the pass waits for the restore's
        const auto start = Clock::now();
        body();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(files.paths.size());
    state.counters["per_file_us"] = total / n * 1e6;
}

void BM_PlainLoop(benchmark::State& state, const char* kind)
{
    const Files& files = g_files.at(kind);
    JobOptions options;
    options.mode = JobMode::Correct;
    Timed(state, files, [&] {
        for (const std::string& path : files.paths)
            if (RunFileJob(path.c_str(), options).outcome != Outcome::Corrected)
                std::abort();
    });
}

void BM_ListPass(benchmark::State& state, const char* kind)
{
    const Files& files = g_files.at(kind);
    RecordingUi ui;
    CExifToolDlg dlg;
    for (const std::string& path : files.paths)
        dlg.m_lstFiles.AddString(path.c_str());
    Timed(state, files, [&] {
        dlg.OnExifTagCorrect();
        if (ui.boxes.size() != 1 || ui.boxes[0].text != "Finish Correcting!")
            std::abort();
        ui.boxes.clear();
    });
}

// A million paths of 60 bytes: the resident size of the list alone, then with
// an outcome recorded for every item.
void BM_OutcomeMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const std::size_t empty = CurrentRssBytes();
        auto dlg = std::make_unique<CExifToolDlg>();
        constexpr int kItems = 1000000;
        char path[64];
        for (int i = 0; i < kItems; ++i) {
            std::snprintf(path, sizeof path, "/home/user/Pictures/2026/archive/roll%04d/IMG_%06d.jpg", i / 1000, i);
            dlg->m_lstFiles.AddString(path);
        }
        const std::size_t listed = CurrentRssBytes();
        FileReport report;
        report.outcome = Outcome::Corrected;
        report.exifWidth = 1600;
        report.exifHeight = 1200;
        report.frameWidth = 800;
        report.frameHeight = 600;
        for (int i = 0; i < kItems; ++i)
            dlg->m_lstFiles.SetItemData(i, dlg->m_outcomes.Record(dlg->m_lstFiles.GetItemData(i), report, std::string()));
        const std::size_t recorded = CurrentRssBytes();
        state.counters["list_bytes_per_item"] = static_cast<double>(listed - empty) / kItems;
        state.counters["outcome_bytes_per_item"] = static_cast<double>(recorded - listed) / kItems;
        benchmark::DoNotOptimize(dlg.get());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int small = 200000;
    int camera = 2000;
    std::string folder;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--small=", 0) == 0)
            small = std::atoi(arg.c_str() + 8);
        else if (arg.rfind("--camera=", 0) == 0)
            camera = std::atoi(arg.c_str() + 9);
        else if (arg.rfind("--dir=", 0) == 0)
            folder = arg.substr(6);
        else
            rest.push_back(argv[i]);
    }
    TempDir temp;
    if (folder.empty())
        folder = temp.path();
    std::fprintf(stderr, "writing %d small and %d camera-sized files into %s\n", small, camera, folder.c_str());
    g_files["small"] = MakeFiles(folder + "/small", small, 384, 288, false);
    g_files["camera"] = MakeFiles(folder + "/camera", camera, 2048, 1536, true);

    for (const char* kind : {"small", "camera"}) {
        benchmark::RegisterBenchmark((std::string("plain_loop/") + kind).c_str(), BM_PlainLoop, kind)
            ->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("list_pass/") + kind).c_str(), BM_ListPass, kind)
            ->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("outcome_memory/1000000", BM_OutcomeMemory)->Iterations(1);

    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
