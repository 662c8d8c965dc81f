// The dialog's journal of each correction and Undo Last Correction, through
// the recording backend: the files put back byte for byte and marked, a file
// changed since the run left alone, a journal that cannot be written
// stopping the run before any file is written, and the state folder's
// journals: their names, the newest, and the old ones removed by the time
// their names hold (against a given now, never the machine's clock).
#include "commands/RunJournal.h"
#include "platform/files/Paths.h"
#include "platform/files/StateFolder.h"
#include "res/resource.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"
#include "support/TestStateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

std::vector<std::string> JournalsIn(const std::string& folder) { return platform::ListJournals(folder); }

}  // namespace

class UndoLast : public DialogTest {
protected:
    std::string Status() const { return dlg.m_stcStatus.GetWindowText(); }
    std::string Outcome(int index) const { return dlg.m_outcomes.Describe(dlg.m_lstFiles.GetItemData(index)); }
    std::string Mark(int index) const { return dlg.m_lstFiles.GetItemMark(index); }
    void Correct() { dlg.SendCommand(IDC_CORRECT); }
    void Undo() { dlg.OnSysCommand(IDM_UNDO_LAST, 0); }

    StateFolderScope state;
    LanguageScope english{ResLanguage::English};
};

TEST_F(UndoLast, PutsBackTheLastCorrectionAndMarksEachItem)
{
    const Bytes staleA = MakeExifJpeg(64, 32, 1600, 1200, true);
    const Bytes staleB = MakeExifJpeg(48, 40, 1, 1, false);
    const Bytes staleC = MakeExifJpeg(40, 30, 7, 7);
    const Bytes right = MakeExifJpeg(32, 16, 32, 16);
    const std::string a = List("a.jpg", staleA);
    const std::string b = List("b.jpg", staleB);
    const std::string c = List("c.jpg", staleC);
    const std::string r = List("r.jpg", right);

    Correct();
    EXPECT_EQ(TakeBoxes(), std::vector<RecordedBox>{Box("Finish Correcting!")});
    ASSERT_EQ(ReadFileBytes(a), MakeExifJpeg(64, 32, 64, 32, true));
    const std::vector<std::string> journals = JournalsIn(state.JournalFolder());
    ASSERT_EQ(journals.size(), 1u);
    std::int64_t started = 0;
    EXPECT_TRUE(platform::JournalNameTime(journals[0], started));
    // Its first line names the program and the machine, as quorvale-cli's do.
    {
        std::ifstream in(state.JournalFolder() + "/" + journals[0]);
        std::string header;
        std::getline(in, header);
        EXPECT_NE(header.find("\"program\":\"quorvale\""), std::string::npos) << header;
        EXPECT_NE(header.find("\"host\":\"" + platform::HostName() + "\""), std::string::npos) << header;
        EXPECT_FALSE(platform::HostName().empty());
    }

    // c's item is gone from the list: its file is put back and counted.
    dlg.m_lstFiles.DeleteString(2);
    Undo();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(ReadFileBytes(a), staleA);
    EXPECT_EQ(ReadFileBytes(b), staleB);
    EXPECT_EQ(ReadFileBytes(c), staleC);
    EXPECT_EQ(ReadFileBytes(r), right);
    EXPECT_EQ(Status(), "3 files: 3 undone, 1 not in the list");
    EXPECT_EQ(Mark(0), "<");
    EXPECT_EQ(Outcome(0), "Undone: the values before the correction are back");
    EXPECT_EQ(Mark(1), "<");
    EXPECT_EQ(Mark(2), "=");  // r: not in the journal, keeps the correction's outcome
    {
        LanguageScope chinese{ResLanguage::TraditionalChinese};
        EXPECT_EQ(Outcome(0), "已復原: 已放回修正前的數值");
    }

    // Again: nothing to put back, nothing written, every file as before.
    Undo();
    EXPECT_EQ(ReadFileBytes(a), staleA);
    EXPECT_EQ(Status(), "3 files: 3 as before, 1 not in the list");
    EXPECT_EQ(Outcome(1), "Undone: already as before the correction");
    // Undoing made no journal of its own: the last correction is still the last.
    EXPECT_EQ(JournalsIn(state.JournalFolder()), journals);
}

TEST_F(UndoLast, AFileChangedSinceTheRunIsNotWrittenAndIsMarked)
{
    const Bytes stale = MakeExifJpeg(64, 32, 1, 1);
    const std::string a = List("a.jpg", stale);
    const std::string b = List("b.jpg", stale);
    Correct();
    TakeBoxes();
    // b's sizes edited by another program since: same file, same length,
    // neither the old values nor the ones written.
    const Bytes edited = MakeExifJpeg(64, 32, 2, 2);
    WriteFileBytes(b, edited);

    Undo();
    EXPECT_EQ(ReadFileBytes(a), stale);
    EXPECT_EQ(ReadFileBytes(b), edited);
    EXPECT_EQ(Mark(0), "<");
    EXPECT_EQ(Mark(1), "#");
    EXPECT_EQ(Outcome(1), "Not undone: the file changed since the correction");
    EXPECT_EQ(Status(), "2 files: 1 undone, 1 changed since");

    // F8 finds it as a problem.
    dlg.m_lstFiles.SetCurSel(-1);
    dlg.PreTranslateKey(VK_F8, FALSE);
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 1);
}

TEST_F(UndoLast, AJournalThatCannotBeWrittenStopsTheRunBeforeAnyFileIsWritten)
{
    const Bytes stale = MakeExifJpeg(64, 32, 1, 1);
    std::vector<std::string> paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        paths.push_back(List(name, stale));
    // The state folder's place is taken by a file: no folder, no journal.
    const std::string blocker = dir.Write("state-is-a-file", Bytes{'x'});
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", blocker.c_str());
#else
    setenv("XDG_STATE_HOME", blocker.c_str(), 1);
#endif

    Correct();
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("The journal of this correction could not be written", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    for (const std::string& path : paths)
        EXPECT_EQ(ReadFileBytes(path), stale) << path;
    EXPECT_EQ(Mark(0), "X");
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 0);
}

TEST_F(UndoLast, ARunThatWritesNothingLeavesNoJournalAndThereIsNothingToUndo)
{
    List("r.jpg", MakeExifJpeg(32, 16, 32, 16));
    Correct();
    TakeBoxes();
    EXPECT_TRUE(JournalsIn(state.JournalFolder()).empty());
    Undo();
    EXPECT_EQ(Status(), "No correction to undo.");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST(StateFolder, JournalNamesSortAsTheirTimesAndTheNewestIsTheLast)
{
    const std::string sep(1, platform::kPathSeparator);
    StateFolderScope state;
    const std::string folder = platform::JournalFolder();
    EXPECT_EQ(folder, state.JournalFolder());
    // 2026-12-18 02:40:12.123456 UTC, and times around it.
    const std::int64_t t = 1797561612123456;
    EXPECT_EQ(platform::JournalName(t), "20261218T024012.123456Z.jsonl");
    EXPECT_EQ(platform::JournalName(0), "19700101T000000.000000Z.jsonl");
    for (std::int64_t micros : {std::int64_t(0), t, t + 1, std::int64_t(951782400000000) /* 2000-02-29 */}) {
        std::int64_t back = -1;
        EXPECT_TRUE(platform::JournalNameTime(platform::JournalName(micros), back));
        EXPECT_EQ(back, micros);
    }
    std::int64_t ignored = 0;
    for (const char* name : {"notes.txt", "20261218T024012.123456Z.json", "20261318T024012.123456Z.jsonl",
                             "2026121xT024012.123456Z.jsonl", "20261218T024012.123456Z.jsonl~"})
        EXPECT_FALSE(platform::JournalNameTime(name, ignored)) << name;

    EXPECT_EQ(platform::LastJournal(folder), "");
    for (std::int64_t micros : {t, t - std::int64_t(86400000000), t + 5})
        WriteFileBytes(folder + sep + platform::JournalName(micros), Bytes{'{', '}', '\n'});
    EXPECT_EQ(platform::LastJournal(folder), folder + sep + platform::JournalName(t + 5));
    // Two runs in one microsecond: the second takes the next free one.
    EXPECT_EQ(platform::FreeJournalPath(folder, t), folder + sep + platform::JournalName(t + 1));
}

TEST(StateFolder, JournalsOlderThanThirtyDaysAreRemovedAtStart)
{
    const std::string sep(1, platform::kPathSeparator);
    StateFolderScope state;
    const std::string folder = platform::JournalFolder();
    const std::int64_t day = 86400LL * 1000000;
    const std::int64_t now = 1797561612123456;
    const std::string old = folder + sep + platform::JournalName(now - 31 * day);
    const std::string edge = folder + sep + platform::JournalName(now - 30 * day - 1);
    const std::string kept = folder + sep + platform::JournalName(now - 29 * day);
    const std::string other = folder + "/19700101-notes.jsonl";  // not a journal's name: not ours to remove
    for (const std::string& path : {old, edge, kept, other})
        WriteFileBytes(path, Bytes{'\n'});

    RemoveOldJournals(now);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(old)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(edge)));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(kept)));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(other)));
}

#ifndef _WIN32
TEST(StateFolder, ARelativeXdgStateHomeIsIgnoredForTheHomeFolder)
{
    StateFolderScope state;
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", state.Base().c_str(), 1);
    setenv("XDG_STATE_HOME", "relative/state", 1);
    const std::string folder = platform::JournalFolder();
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(folder, state.Base() + "/.local/state/quorvale");
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
#endif
