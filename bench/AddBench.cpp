// Times adding many files to the list, as the user does it: the open-file
// dialog's answer (headless, through the real handler and the dialog's event
// table), a drop of a folder tree, and, with the Qt backend, the list's own
// widget being told each insertion.
//
//   quorvale_add_bench [benchmark flags]
#include "app/ExifToolDlg.h"
#include "res/resource.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef QUORVALE_BENCH_QT
#include "platform/qt/Peers.h"
#include <QApplication>
#endif

namespace {

enum Order { kSorted, kShuffled, kReversed };
const char* const kOrderNames[] = {"sorted", "shuffled", "reversed"};

// Names as a camera numbers them, in the order the answer gives them.
std::vector<std::string> Names(int count, Order order)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
        names.push_back(name);
    }
    if (order == kShuffled)
        std::shuffle(names.begin(), names.end(), std::mt19937(7));
    else if (order == kReversed)
        std::reverse(names.begin(), names.end());
    return names;
}

// The dialog's answer: one folder, many names. The folder does not exist, so
// each path's check for a folder costs one failed lookup, as for a typed name.
void BM_AddFromDialog(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::string> names = Names(count, static_cast<Order>(state.range(1)));
    RecordingUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<CExifToolDlg>();
        dlg->OnInitDialog();
        ui.AnswerOpenFiles(IDOK, "/home/user/Pictures/holiday 2023", names);
        state.ResumeTiming();
        dlg->SendCommand(IDC_ADD_FILE);
        if (dlg->m_lstFiles.GetCount() != count)
            state.SkipWithError("not every file was listed");
        state.PauseTiming();
        dlg.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kOrderNames[state.range(1)]);
    state.counters["files"] = count;
}

// A drop of a folder tree of real files: the walk, then the adding.
void BM_DropFolder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TempDir dir;
    const int perFolder = 1000;
    for (int i = 0; i < count; ++i) {
        const std::string folder = dir.path() + "/day" + std::to_string(i / perFolder);
        if (i % perFolder == 0)
            std::filesystem::create_directory(folder);
        std::FILE* file = std::fopen((folder + "/IMG_" + std::to_string(i) + ".JPG").c_str(), "wb");
        if (file)
            std::fclose(file);
    }
    RecordingUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<CExifToolDlg>();
        dlg->OnInitDialog();
        platform::DroppedFiles files{{dir.path()}};
        platform::Event dropped;
        dropped.kind = platform::EventKind::DropFiles;
        dropped.drop = &files;
        state.ResumeTiming();
        dlg->Dispatch(dropped);
        if (dlg->m_lstFiles.GetCount() != count)
            state.SkipWithError("not every file was listed");
        state.PauseTiming();
        dlg.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = count;
}

#ifdef QUORVALE_BENCH_QT
// The same adding rule with the list bound to the Qt backend's list widget,
// shown (offscreen), so that its model and view follow every insertion.
void BM_AddToQtList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::string> names = Names(count, static_cast<Order>(state.range(1)));
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back("/home/user/Pictures/holiday 2023/" + name);
    for (auto _ : state) {
        state.PauseTiming();
        CDialog owner(IDD_MAIN_DIALOG);
        QWidget window;
        auto* view = new platform::qt::ListView(&window);
        view->resize(320, 280);
        platform::qt::ListPeer peer(view, owner, IDC_FILE_LIST);
        CListBox list;
        list.AttachControl(IDC_FILE_LIST, &peer);
        window.show();
        QApplication::processEvents();
        state.ResumeTiming();
        list.SetRedraw(FALSE);
        for (const std::string& path : paths)
            if (list.FindString(-1, path.c_str()) == LB_ERR)
                list.AddString(path.c_str());
        list.SetRedraw(TRUE);
        QApplication::processEvents();  // the view lays out and paints once
        if (view->model()->rowCount() != count)
            state.SkipWithError("the view does not show every file");
        state.PauseTiming();
        list.AttachControl(IDC_FILE_LIST, nullptr);
        state.ResumeTiming();
    }
    state.SetLabel(kOrderNames[state.range(1)]);
    state.counters["files"] = count;
}
#endif

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int count : {10000, 100000})
        for (int order : {kSorted, kShuffled, kReversed})
            b->Args({count, order});
}

BENCHMARK(BM_AddFromDialog)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DropFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
#ifdef QUORVALE_BENCH_QT
BENCHMARK(BM_AddToQtList)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace

int main(int argc, char** argv)
{
#ifdef QUORVALE_BENCH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
