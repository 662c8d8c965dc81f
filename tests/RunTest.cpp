// A command's run as the user follows it: every measured item's outcome, the
// status line, the next-problem key, Stop and Exit during a run, its
// progress, and no command started inside a running one.
#include "commands/ListPass.h"
#include "engine/Runner.h"
#include "platform/files/Attributes.h"
#include "platform/files/File.h"
#include "platform/files/WrittenFiles.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"
#include "support/LaterFiles.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A JPEG whose Exif block has no dimension tags.
Bytes NoSizes() { return MakeJpeg(20, 10, ExifPayload(BuildTiff(true, {{0x0112, kShort, 1, 1}}, {}))); }

// Runs change once, on the worker, just before the file at path is opened
// for writing.
class BeforeWriting {
public:
    BeforeWriting(std::string path, std::function<void()> change)
    {
        platform::SetBeforeOpenHook([this, path, change](const char* opened, unsigned flags) {
            if (flags == CFile::modeReadWrite && path == opened && !m_done.exchange(true))
                change();
        });
    }
    ~BeforeWriting() { platform::SetBeforeOpenHook(nullptr); }

private:
    std::atomic<bool> m_done{false};
};

// The run's clock for as long as it lives: it stands still unless moved on,
// so that a run is long only where a test makes it so.
class TestClock {
public:
    TestClock()
    {
        SetPassClock([this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_ms.load())); });
    }
    ~TestClock() { SetPassClock(nullptr); }
    void Advance(std::chrono::milliseconds by) { m_ms += by.count(); }

private:
    std::atomic<std::int64_t> m_ms{1000000};
};

}  // namespace

class Run : public DialogTest {
protected:
    std::string Status() const { return dlg.m_stcStatus.GetWindowText(); }
    TestClock clock;
    std::string Outcome(int index) const { return dlg.m_outcomes.Describe(dlg.m_lstFiles.GetItemData(index)); }
    std::string Mark(int index) const { return dlg.m_lstFiles.GetItemMark(index); }
    bool Stop() { return dlg.PreTranslateKey(VK_ESCAPE, FALSE) != FALSE; }

    // The files after the one a run ended at (by a stop, a box's Exit or a
    // file error) that were under way then finish whole: each is either as
    // it was and unmarked, or corrected and marked so; none from
    // `untouchedFrom` on, beyond the run's window, was started. How many
    // were corrected.
    int LaterFiles(const std::vector<std::string>& paths, std::size_t after, const Bytes& original,
                   const Bytes& corrected, std::size_t untouchedFrom = SIZE_MAX)
    {
        return CheckLaterFiles(dlg, paths, after + 1, original, corrected, untouchedFrom);
    }
};

TEST_F(Run, EveryItemKeepsItsOutcomeAndAFileErrorIsPutInFront)
{
    struct Case {
        const char* name;
        Bytes bytes;  // empty: listed, but no such file
        std::string mark;
        std::string outcome;  // "%p" stands for the path
        Bytes after;          // empty: as it was
    } cases[] = {
        {"a-stale-mm.jpg", MakeExifJpeg(64, 32, 1600, 1200, true), "+", "Corrected: 1600 x 1200 -> 64 x 32",
         MakeExifJpeg(64, 32, 64, 32, true)},
        {"b-stale-ii.jpg", MakeExifJpeg(48, 40, 1, 1, false), "+", "Corrected: 1 x 1 -> 48 x 40",
         MakeExifJpeg(48, 40, 48, 40, false)},
        {"c-right.jpg", MakeExifJpeg(32, 16, 32, 16), "=", "Right: 32 x 16", {}},
        {"d-no-exif.jpg", MakeJpeg(20, 10), "-", "Nothing to correct: no Exif block", {}},
        {"e-no-sizes.jpg", NoSizes(), "-", "Nothing to correct: no PixelXDimension/PixelYDimension", {}},
        {"f-png.jpg", kPng, "-", "Nothing to correct: no frame size (Not a JPEG file: starts with 0x89 0x50)", {}},
        {"g-missing.jpg", {}, "X", "Failed: 沒有找到 %p .", {}},
        {"h-after.jpg", MakeExifJpeg(16, 8, 1, 1), "", "", {}},  // perhaps under way: see below
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        if (c.bytes.empty()) {
            paths.push_back(dir.path() + "/" + c.name);
            dlg.m_lstFiles.AddString(paths.back().c_str());
        } else {
            paths.push_back(List(c.name, c.bytes));
        }
    }

    dlg.SendCommand(IDC_CORRECT);
    const std::string missing = paths[6];
    EXPECT_EQ(TakeBoxes(), (std::vector<RecordedBox>{
                               {nullptr, "Not a JPEG file: starts with 0x89 0x50", "JPEG Fatal Error",
                                MB_OK | MB_ICONERROR},
                               {nullptr, "Setjmp error!", "Error", MB_OK},
                               Box("沒有找到 " + missing + " .", MB_OK | MB_ICONERROR),
                           }));
    // The file after the error was under way or never started.
    const int nLater = LaterFiles(paths, 6, cases[7].bytes, MakeExifJpeg(16, 8, 16, 8));
    EXPECT_EQ(Outcome(7), nLater == 1 ? "Corrected: 1 x 1 -> 16 x 8" : "");
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::string outcome = c.outcome;
        if (const std::size_t at = outcome.find("%p"); at != std::string::npos)
            outcome.replace(at, 2, paths[i]);
        EXPECT_EQ(Mark(static_cast<int>(i)), c.mark) << c.name;
        EXPECT_EQ(Outcome(static_cast<int>(i)), outcome) << c.name;
        if (!c.bytes.empty()) {
            EXPECT_EQ(ReadFileBytes(paths[i]), c.after.empty() ? c.bytes : c.after) << c.name;
        }
    }
    // The item that stopped the run is selected, and the status says where and why.
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 6);
    EXPECT_TRUE(dlg.m_btnCheck.IsWindowEnabled());
    EXPECT_EQ(Status(), "Stopped at file 7 of 8: 沒有找到 " + missing + " .");

    // F8 goes on to the next item that failed or had nothing to correct,
    // round the end; Shift+F8 goes back.
    EXPECT_TRUE(dlg.PreTranslateKey(VK_F8, FALSE));
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 3);
    EXPECT_EQ(Status(), "Nothing to correct: no Exif block");
    dlg.PreTranslateKey(VK_F8, FALSE);
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 4);
    dlg.PreTranslateKey(VK_F8, TRUE);
    dlg.PreTranslateKey(VK_F8, TRUE);
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 6);

    // The user removes it and runs again: the rest goes through.
    EXPECT_EQ(dlg.OnVKeyToItem(VK_DELETE, &dlg.m_lstFiles, 6), -2);
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes().back(), Box("Finish Correcting!"));
    EXPECT_EQ(Outcome(0), "Right: 64 x 32");
    if (nLater == 1) {
        EXPECT_EQ(Status(), "7 files: 4 right, 3 nothing to correct");
        EXPECT_EQ(Outcome(6), "Right: 16 x 8");
    } else {
        EXPECT_EQ(Status(), "7 files: 1 corrected, 3 right, 3 nothing to correct");
        EXPECT_EQ(Outcome(6), "Corrected: 1 x 1 -> 16 x 8");
    }

    // Check records what a correction would write; a newly added item has nothing.
    const std::string stale = List("0-stale.jpg", MakeExifJpeg(10, 20, 30, 40));
    EXPECT_EQ(Mark(0), "");
    dlg.m_lstFiles.SetCurSel(0);
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(Mark(0), "!");
    EXPECT_EQ(Outcome(0), "Needs correcting: 30 x 40 -> 10 x 20");
    EXPECT_EQ(Status(), Outcome(0));
}

TEST_F(Run, AStopTakesEffectBetweenFilesNeverBetweenTwoValues)
{
    // More files than the run has in flight at once: those beyond its
    // window from b are never started.
    const std::size_t nWindow = RunWindow(kDefaultJobs);
    const std::size_t nFiles = nWindow + 4;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < nFiles; ++i)
        paths.push_back(List("f" + std::to_string(1000 + i) + ".jpg", MakeExifJpeg(40, 30, 1, 1)));
    const Bytes corrected = MakeExifJpeg(40, 30, 40, 30);

    // The user presses Stop while the second file is being opened for
    // writing; its worker waits until the press has been handled, then
    // writes it.
    std::atomic<bool> writing{false}, pressed{false};
    BeforeWriting hook(paths[1], [&] {
        writing = true;
        while (!pressed)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ui.onPump = [&] {
        // Once the first file is reported: a file taken but not begun when
        // Stop is pressed is not begun at all.
        if (writing && !pressed && Mark(0) == "+") {
            EXPECT_EQ(dlg.m_btnCorrect.GetWindowText(), "Stop");
            dlg.SendCommand(IDC_CORRECT);
            pressed = true;
        }
    };
    dlg.SendCommand(IDC_CORRECT);

    EXPECT_TRUE(TakeBoxes().empty());  // no "Finish Correcting!" after a stop
    EXPECT_EQ(ReadFileBytes(paths[0]), corrected);
    EXPECT_EQ(ReadFileBytes(paths[1]), corrected);  // both its values
    const int nLater = LaterFiles(paths, 1, MakeExifJpeg(40, 30, 1, 1), corrected, 1 + nWindow);
    EXPECT_EQ(Status(), "Stopped after " + std::to_string(2 + nLater) + " of " + std::to_string(nFiles)
                            + " files: " + std::to_string(2 + nLater) + " corrected");
    EXPECT_NE(dlg.m_btnCorrect.GetWindowText(), "Stop");
    EXPECT_TRUE(dlg.m_btnCorrect.IsWindowEnabled());
}

TEST_F(Run, NoCommandStartsInsideARunningOne)
{
    // A run over files where one warns (its "JPEG Error" box) and one is not
    // a JPEG (two boxes without an owner). While each box is up the user
    // selects another file and tries every command: nothing of it may run.
    std::vector<std::string> paths;
    std::vector<Bytes> after;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "f" + std::to_string(i) + ".jpg";
        if (i == 3) {
            paths.push_back(List(name, kPng));
            after.push_back(kPng);
        } else if (i == 5) {
            paths.push_back(List(name, StrayBytes(50 + i, 20 + i, 1, 1)));
            after.push_back(StrayBytes(50 + i, 20 + i, 50 + i, 20 + i));
        } else {
            paths.push_back(List(name, MakeExifJpeg(50 + i, 20 + i, 1, 1)));
            after.push_back(MakeExifJpeg(50 + i, 20 + i, 50 + i, 20 + i));
        }
    }
    const std::string dropped = dir.Write("dropped.jpg", MakeExifJpeg(9, 9, 1, 1));
    platform::DroppedFiles drop;
    drop.paths = {dropped};
    ui.AnswerOpenFiles(IDOK, dropped);
    int tries = 0;
    ui.onBox = [&](const RecordedBox& box) {
        if (box.caption != "JPEG Error" && box.caption != "JPEG Fatal Error")
            return;
        ++tries;
        EXPECT_FALSE(dlg.m_btnCheck.IsWindowEnabled());
        EXPECT_FALSE(dlg.m_btnDeleteAll.IsWindowEnabled());
        EXPECT_FALSE(dlg.m_btnAddFile.IsWindowEnabled());
        dlg.m_lstFiles.SetCurSel(0);
        dlg.SendCommand(IDC_FILE_LIST, LBN_SELCHANGE);
        dlg.SendCommand(IDC_CHECK);
        dlg.SendCommand(IDC_ADD_FILE);
        platform::Event event;
        event.kind = platform::EventKind::DropFiles;
        event.drop = &drop;
        dlg.Dispatch(event);
        dlg.OnVKeyToItem(VK_DELETE, &dlg.m_lstFiles, 0);
        dlg.SendCommand(IDC_DELETE_ALL);
        EXPECT_EQ(dlg.m_lstFiles.GetCount(), 8);
    };
    dlg.SendCommand(IDC_CORRECT);

    EXPECT_EQ(tries, 2);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ReadFileBytes(paths[i]), after[i]) << paths[i];  // each its own size, or none
    std::vector<std::string> texts;
    for (const RecordedBox& box : TakeBoxes()) {
        texts.push_back(box.caption + ": " + box.text);
        // With no window active just after another box, the warning is still
        // owned by the dialog, which it keeps blocked while it is up.
        if (box.caption == "JPEG Error") {
            EXPECT_EQ(box.owner, kMain);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "JPEG Fatal Error: Not a JPEG file: starts with 0x89 0x50", "Error: Setjmp error!",
                         "JPEG Error: Corrupt JPEG data: 3 extraneous bytes before marker 0xc0",
                         platform::GetAppDisplayName() + ": Finish Correcting!"}));
    EXPECT_EQ(ui.openFileRequests.size(), 0u);
    EXPECT_EQ(ReadFileBytes(dropped), MakeExifJpeg(9, 9, 1, 1));
    // The selection made meanwhile turns Check on once the run is over.
    EXPECT_TRUE(dlg.m_btnCheck.IsWindowEnabled());
    EXPECT_TRUE(dlg.m_btnAddFile.IsWindowEnabled());
}

TEST_F(Run, ExitDuringABoxStopsTheRunThenEnds)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(List("f" + std::to_string(i) + ".jpg", i == 1 ? kPng : MakeExifJpeg(30, 20, 1, 1)));
    ui.onBox = [&](const RecordedBox& box) {
        if (box.caption == "JPEG Fatal Error") {
            dlg.SendCommand(IDCANCEL);  // Exit
            EXPECT_TRUE(ui.endModalResults.empty());  // not while the run goes on
        }
    };
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(ui.endModalResults, std::vector<int>{IDCANCEL});
    EXPECT_EQ(ReadFileBytes(paths[0]), MakeExifJpeg(30, 20, 30, 20));
    LaterFiles(paths, 1, MakeExifJpeg(30, 20, 1, 1), MakeExifJpeg(30, 20, 30, 20));
    for (const RecordedBox& box : TakeBoxes())
        EXPECT_NE(box.text, "Finish Correcting!");
}

// The end of the session (a signal, a logout) while each kind of box is up:
// the box closes as Escape would and none shows after it, the files in hand
// finish whole, what was written is flushed, and the dialog ends.
enum class BoxUp { JpegInCorrect, JpegInCheck, FileError, FinishCorrecting, CheckNumbers, About };

class SessionEndsUnderABox : public Run, public ::testing::WithParamInterface<BoxUp> {
protected:
    void EndSession()
    {
        ended = true;
        platform::Event event;
        event.kind = platform::EventKind::EndSession;
        event.ending = TRUE;
        dlg.Dispatch(event);
    }
    bool ended = false;
};

TEST_P(SessionEndsUnderABox, TheBoxClosesTheFilesFinishWholeTheDialogEnds)
{
    const BoxUp kind = GetParam();
    const Bytes stale = MakeExifJpeg(30, 20, 1, 1);
    const Bytes right = MakeExifJpeg(30, 20, 30, 20);
    const bool jpeg = kind == BoxUp::JpegInCorrect || kind == BoxUp::JpegInCheck;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(List("f" + std::to_string(i) + ".jpg", i == 1 && jpeg ? kPng : stale));
    if (kind == BoxUp::FileError)
        std::remove(paths[1].c_str());
    int flushes = 0;
    platform::SetFlushedHook([&](long error) { flushes += error == 0; });
    std::size_t boxesBefore = 0;
    ui.onBox = [&](const RecordedBox& box) {
        const bool up = kind == BoxUp::JpegInCorrect || kind == BoxUp::JpegInCheck ? box.caption == "JPEG Fatal Error"
                      : kind == BoxUp::FinishCorrecting                          ? box.text == "Finish Correcting!"
                                                                                 : true;
        if (up && !ended) {
            boxesBefore = ui.boxes.size();
            EndSession();
        }
    };
    ui.onModal = [&](CDialog& dialog) {
        if (&dialog != &dlg)
            EndSession();
    };
    switch (kind) {
    case BoxUp::JpegInCorrect:
    case BoxUp::FileError:
    case BoxUp::FinishCorrecting: dlg.SendCommand(IDC_CORRECT); break;
    case BoxUp::JpegInCheck:
    case BoxUp::CheckNumbers:
        dlg.m_lstFiles.SetCurSel(1);
        dlg.SendCommand(IDC_FILE_LIST, LBN_SELCHANGE);
        dlg.SendCommand(IDC_CHECK);
        break;
    case BoxUp::About: dlg.OnSysCommand(IDM_ABOUTBOX, 0); break;
    }
    platform::SetFlushedHook(nullptr);

    ASSERT_TRUE(ended);
    EXPECT_EQ(ui.closeBoxesCalls, 1);
    EXPECT_EQ(ui.endModalResults, std::vector<int>{IDCANCEL});
    EXPECT_FALSE(dlg.IsRunning());
    // None after the one the end came under ("Setjmp error!", Check's numbers, ...).
    EXPECT_EQ(ui.boxes.size(), boxesBefore);
    EXPECT_EQ(platform::ShowMessageBox(kMain, "later", nullptr, MB_OK), IDOK);
    EXPECT_EQ(ui.boxes.size(), boxesBefore);
    switch (kind) {
    case BoxUp::JpegInCorrect:
    case BoxUp::FileError:
        EXPECT_EQ(ReadFileBytes(paths[0]), right);
        LaterFiles(paths, 1, stale, right);
        EXPECT_GE(flushes, 1);
        break;
    case BoxUp::FinishCorrecting:
        for (const std::string& path : paths)
            EXPECT_EQ(ReadFileBytes(path), right) << path;
        EXPECT_GE(flushes, 1);
        break;
    default:
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(ReadFileBytes(paths[i]), i == 1 && jpeg ? kPng : stale) << paths[i];
        }
        break;
    }
}

std::string BoxUpName(const ::testing::TestParamInfo<BoxUp>& info)
{
    static const char* const names[] = {"JpegInCorrect", "JpegInCheck", "FileError",
                                        "FinishCorrecting", "CheckNumbers", "About"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachKind, SessionEndsUnderABox,
                         ::testing::Values(BoxUp::JpegInCorrect, BoxUp::JpegInCheck, BoxUp::FileError,
                                           BoxUp::FinishCorrecting, BoxUp::CheckNumbers, BoxUp::About),
                         BoxUpName);

// A box that throws (memory, the backend) leaves the run by an exception:
// nothing new starts while it unwinds, the workers are joined before what
// they use goes, every file is whole, and the framework reports it; the
// dialog then runs again.
TEST_F(Run, ABoxThatThrowsEndsTheRunWithEveryFileWhole)
{
    const std::size_t nFiles = RunWindow(kDefaultJobs) + 4;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < nFiles; ++i)
        paths.push_back(List("f" + std::to_string(1000 + i) + ".jpg", i == 1 ? kPng : MakeExifJpeg(30, 20, 1, 1)));
    bool thrown = false;
    ui.onBox = [&](const RecordedBox& box) {
        if (box.caption == "JPEG Fatal Error" && !thrown) {
            thrown = true;
            throw std::runtime_error("the box failed");
        }
    };
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_TRUE(dlg.m_btnCorrect.IsWindowEnabled());
    EXPECT_EQ(ReadFileBytes(paths[0]), MakeExifJpeg(30, 20, 30, 20));
    std::size_t nCorrected = 0;
    for (std::size_t i = 2; i < nFiles; ++i) {
        const Bytes bytes = ReadFileBytes(paths[i]);
        EXPECT_TRUE(bytes == MakeExifJpeg(30, 20, 1, 1) || bytes == MakeExifJpeg(30, 20, 30, 20)) << paths[i];
        nCorrected += bytes == MakeExifJpeg(30, 20, 30, 20) ? 1 : 0;
    }
    EXPECT_LT(nCorrected, RunWindow(kDefaultJobs));  // those beyond the window were never started
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));  // the framework's report

    ui.onBox = nullptr;
    dlg.SendCommand(IDC_CORRECT);
    for (std::size_t i = 0; i < nFiles; ++i) {
        if (i != 1) {
            EXPECT_EQ(ReadFileBytes(paths[i]), MakeExifJpeg(30, 20, 30, 20)) << paths[i];
        }
    }
}

TEST_F(Run, EscapeStopsARunAndOnlyThenClosesTheDialog)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(List("f" + std::to_string(i) + ".jpg", MakeExifJpeg(30, 20, 1, 1)));
    std::atomic<bool> writing{false}, pressed{false};
    BeforeWriting hook(paths[0], [&] {
        writing = true;
        while (!pressed)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ui.onPump = [&] {
        if (writing && !pressed) {
            EXPECT_TRUE(Stop());
            pressed = true;
        }
    };
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_TRUE(ui.endModalResults.empty());
    EXPECT_EQ(ReadFileBytes(paths[0]), MakeExifJpeg(30, 20, 30, 20));
    LaterFiles(paths, 0, MakeExifJpeg(30, 20, 1, 1), MakeExifJpeg(30, 20, 30, 20));
    // With no run, Escape is the dialog's own again: it closes it.
    EXPECT_FALSE(Stop());
}

TEST_F(Run, ALongRunShowsItsProgressAShortOneDoesNot)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(List("f" + std::to_string(i) + ".jpg", MakeExifJpeg(30, 20, 1, 1)));
    std::vector<std::string> seen;
    std::atomic<bool> barShown{false}, firstTwoShown{false};
    ui.onPump = [&] {
        if (seen.empty() || seen.back() != Status())
            seen.push_back(Status());
        if (dlg.m_prgRun.IsWindowVisible())
            barShown = true;
        if (Mark(0) == "+" && Mark(1) == "+")
            firstTwoShown = true;
    };
    dlg.SendCommand(IDC_CORRECT);
    for (const std::string& status : seen)
        EXPECT_EQ(status.find("Correcting"), std::string::npos) << status;
    EXPECT_FALSE(barShown);

    // The third file takes half a second to open for writing, once the two
    // before it are reported: it is still being opened when the bar shows.
    seen.clear();
    dlg.m_lstFiles.ResetContent();  // no marks of the first run
    for (int i = 0; i < 4; ++i)
        paths[static_cast<std::size_t>(i)] = List("g" + std::to_string(i) + ".jpg", MakeExifJpeg(30, 20, 1, 1));
    firstTwoShown = false;
    BeforeWriting slow(paths[2], [&] {
        while (!firstTwoShown)
            std::this_thread::yield();
        clock.Advance(std::chrono::milliseconds(500));
        while (!barShown)
            std::this_thread::yield();
    });
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Correcting 3 of 4: " + paths[2]), seen.end());
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(dlg.m_prgRun.IsWindowVisible());
    EXPECT_EQ(Status(), "4 files: 4 corrected");
}

// The library's boxes name no file; in a long run the status line names the
// one they are about, however recently it was redrawn.
TEST_F(Run, ABoxInALongRunHasItsFileOnTheStatusLine)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(List("f" + std::to_string(i) + ".jpg", MakeExifJpeg(30, 20, 1, 1)));
    const std::string png = List("f3.jpg", kPng);
    BeforeWriting slow(paths[1], [this] { clock.Advance(std::chrono::milliseconds(500)); });
    std::vector<std::string> atBox;
    ui.onBox = [&](const RecordedBox&) { atBox.push_back(Status()); };
    dlg.SendCommand(IDC_CORRECT);
    ASSERT_EQ(atBox.size(), 3u);  // the library's two, then "Finish Correcting!"
    EXPECT_EQ(atBox[0], "Correcting 4 of 4: " + png);
    EXPECT_EQ(atBox[1], "Correcting 4 of 4: " + png);
}

TEST_F(Run, OnlineOnlyFilesAreReportedAndPassedOver)
{
    const Bytes stale = MakeExifJpeg(30, 20, 1, 1);
    const std::string online = List("a-online.jpg", stale);
    const std::string local = List("b-local.jpg", stale);
    platform::SetAttributesHook(
        [online](const char* path) { return online == path ? platform::kAttributeRecallOnDataAccess : 0u; });

    // Check says it was not opened, instead of four zeros.
    dlg.m_lstFiles.SetCurSel(0);
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box(
                               online + " is online only and was not opened, so that it is not downloaded.",
                               MB_OK | MB_ICONINFORMATION)});
    EXPECT_EQ(Mark(0), "~");

    dlg.SendCommand(IDC_CORRECT);
    platform::SetAttributesHook(nullptr);
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
    EXPECT_EQ(Outcome(0), "Not measured: online only");
    EXPECT_EQ(Status(), "2 files: 1 corrected, 1 online only");
    EXPECT_EQ(ReadFileBytes(online), stale);
    EXPECT_EQ(ReadFileBytes(local), MakeExifJpeg(30, 20, 30, 20));
    // F8 finds it: the user may want to download it and run again.
    dlg.m_lstFiles.SetCurSel(1);
    dlg.PreTranslateKey(VK_F8, FALSE);
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 0);
}

// The noun agrees with a count of one.
TEST_F(Run, OneFileIsOneFile)
{
    List("a.jpg", MakeExifJpeg(64, 32, 1, 1));
    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes().back(), Box("Finish Correcting!"));
    EXPECT_EQ(Status(), "1 file: 1 corrected");
    List("b.jpg", MakeExifJpeg(64, 32, 1, 1));
    dlg.SendCommand(IDC_CORRECT);
    TakeBoxes();
    EXPECT_EQ(Status(), "2 files: 1 corrected, 1 right");
}

TEST(GroupDigits, InThrees)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},           {7, "7"},           {701, "701"},         {1000, "1,000"},
        {20000, "20,000"},  {200000, "200,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(GroupDigits(n), text) << n;
}
