// The real program end to end: its own entry point (platform/qt/Main.cpp,
// built in as QuorvaleMain) and application object, on the offscreen
// platform. Files come in through the real open-file dialog, by a drop and
// as the program's arguments, "ExifTag Correct" is clicked, Exit ends the
// program, and the files' bytes are compared whole.
#include "UiScript.h"

#include "app/ExifToolDlg.h"
#include "engine/WriteSeam.h"
#include "platform/WinApp.h"
#include "platform/WinTypes.h"

#include "res/resource.h"
#include "support/JpegMaker.h"
#include "support/TempDir.h"
#include "support/TestStateFolder.h"

#include <QCoreApplication>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

int QuorvaleMain(int argc, char* argv[]);

namespace {

struct Session {
    void (*drive)(QWidget*) = nullptr;
    std::string folder;
    std::vector<std::string> boxes;  // the texts of the boxes shown, in order
    int listed = -1;                 // items after adding
    bool ran = false;
};
Session* g_session = nullptr;

void Click(QWidget* w, int id) { QTest::mouseClick(uitest::Control<QPushButton>(w, id), Qt::LeftButton); }

// Presses "ExifTag Correct", noting and dismissing each box, then Exit.
void CorrectAndExit(QWidget* w)
{
    uitest::WhenBoxShown([](QMessageBox* box) {
        g_session->boxes.push_back(box->text().toStdString());
        uitest::Dismiss(box);
    });
    Click(w, IDC_CORRECT);
    g_session->ran = true;
    Click(w, IDCANCEL);
}

// What a user does, from the moment the program's dialog shows.
void AddAndCorrect(QWidget* w)
{
    Session& s = *g_session;
    uitest::AnswerFileDialog(s.folder, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    Click(w, IDC_ADD_FILE);
    QListView* list = uitest::Control<QListView>(w, IDC_FILE_LIST);
    uitest::DropUrls(w, list->geometry().center(),
                     {QUrl::fromLocalFile(QString::fromStdString(s.folder + "/more"))});
    s.listed = list->model()->rowCount();
    CorrectAndExit(w);
}

// Runs as the program's QApplication is made, before the program shows anything.
void ArmSession()
{
    UseTestStateFolder();  // its corrections' journals go there, not into the user's folder
    if (!g_session)
        return;
    uitest::ArmWatchdog(60);
    uitest::WhenDialogShown(IDD_MAIN_DIALOG, g_session->drive);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ArmSession)

TEST(Program, AddsByDialogAndDropThenCorrects)
{
    TempDir dir;
    std::filesystem::create_directories(std::filesystem::u8path(dir.path() + "/more/deeper"));
    const Bytes wrongA = MakeExifJpeg(64, 48, 1, 1);
    const Bytes wrongC = MakeExifJpeg(40, 30, 100, 100, false);
    const Bytes rightB = MakeExifJpeg(32, 16, 32, 16);
    const std::string a = dir.Write("a.jpg", wrongA);
    const std::string b = dir.Write("b.jpg", rightB);
    const std::string c = dir.Write("more/deeper/c.JPEG", wrongC);
    const std::string notes = dir.Write("more/notes.txt", Bytes{'n', 'o'});

    Session session;
    session.drive = AddAndCorrect;
    session.folder = dir.path();
    g_session = &session;
    std::string name = "quorvale";
    char* argv[] = {name.data(), nullptr};
    const int exitCode = QuorvaleMain(1, argv);
    g_session = nullptr;

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(session.ran);
    EXPECT_EQ(session.listed, 3);
    EXPECT_EQ(session.boxes, std::vector<std::string>{"Finish Correcting!"});
    EXPECT_EQ(ReadFileBytes(a), MakeExifJpeg(64, 48, 64, 48));
    EXPECT_EQ(ReadFileBytes(b), rightB);
    EXPECT_EQ(ReadFileBytes(c), MakeExifJpeg(40, 30, 40, 30, false));
    EXPECT_EQ(ReadFileBytes(notes), (Bytes{'n', 'o'}));
}

namespace {

// What the user does when the program starts with files: count them, correct them.
void CorrectWhatIsListed(QWidget* w)
{
    g_session->listed = uitest::Control<QListView>(w, IDC_FILE_LIST)->model()->rowCount();
    CorrectAndExit(w);
}

}  // namespace

// Arguments as a file manager passes them, with Qt's own options among them:
// files, a folder, a name that is not UTF-8, and a name of nothing, which the
// run reaches last. The user's locale is English: the program says so in English.
TEST(Program, StartsWithItsArgumentsListed)
{
    const QByteArray before = qgetenv("LC_ALL");
    const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8");
    struct Restore {
        const QByteArray& value;
        bool set;
        ~Restore()
        {
            if (set)
                qputenv("LC_ALL", value);
            else
                qunsetenv("LC_ALL");
        }
    } restore{before, wasSet};
    TempDir dir;
    std::filesystem::create_directories(std::filesystem::u8path(dir.path() + "/more"));
    const std::string a = dir.Write("a.jpg", MakeExifJpeg(64, 48, 1, 1));
    const std::string notUtf8 = dir.Write("a\xff.jpg", MakeExifJpeg(8, 8, 1, 1));
    const std::string c = dir.Write("more/c.JPEG", MakeExifJpeg(40, 30, 100, 100, false));
    const std::string chinese = dir.Write("相片.jpg", MakeExifJpeg(32, 16, 1, 1));
    const std::string missing = dir.path() + "/龍.jpg";

    Session session;
    session.drive = CorrectWhatIsListed;
    g_session = &session;
    std::vector<std::string> args = {"quorvale", a, "-platform", "offscreen", dir.path() + "/more", notUtf8,
                                     chinese, missing};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int exitCode = QuorvaleMain(static_cast<int>(args.size()), argv.data());
    g_session = nullptr;

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(session.ran);
    EXPECT_EQ(session.listed, 5);
    EXPECT_EQ(session.boxes, std::vector<std::string>{missing + " was not found."});
    EXPECT_EQ(ReadFileBytes(a), MakeExifJpeg(64, 48, 64, 48));
    EXPECT_EQ(ReadFileBytes(notUtf8), MakeExifJpeg(8, 8, 8, 8));
    EXPECT_EQ(ReadFileBytes(c), MakeExifJpeg(40, 30, 40, 30, false));
    EXPECT_EQ(ReadFileBytes(chinese), MakeExifJpeg(32, 16, 32, 16));
}

namespace {

// Clicks "ExifTag Correct" and nothing else: a signal during the run must
// stop it and end the program.
void CorrectOnly(QWidget* w)
{
    uitest::WhenBoxShown([](QMessageBox* box) {
        g_session->boxes.push_back(box->text().toStdString());
        uitest::Dismiss(box);
    });
    Click(w, IDC_CORRECT);
    g_session->ran = true;
}

}  // namespace

// Ctrl+C in the terminal that started the program, the SIGTERM of a logout
// or a service stop, and the SIGHUP of a terminal that goes, each sent while
// the run holds a file between its two values: the file is finished whole,
// no other is begun, and the program ends without "Finish Correcting!".
TEST(Program, EverySignalStopsTheRunBetweenFilesAndEndsTheProgram)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const Bytes stale = FarApartJpeg(1, 1);
        const std::string a = dir.Write("a.jpg", stale);
        const std::string b = dir.Write("b.jpg", stale);
        std::signal(sig, SIG_DFL);  // as a program started from a terminal has it
        std::atomic<bool> raised{false};
        engine::SetBetweenValuesHook([&](const char*) {
            if (raised.exchange(true))
                return;
            kill(getpid(), sig);
            auto* dlg = dynamic_cast<CExifToolDlg*>(AfxGetMainWnd());
            for (int waited = 0; dlg && !dlg->IsStopping() && waited < 10000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        Session session;
        session.drive = CorrectOnly;
        g_session = &session;
        std::vector<std::string> args = {"quorvale", a, b};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        QuorvaleMain(static_cast<int>(args.size()), argv.data());
        g_session = nullptr;
        engine::SetBetweenValuesHook(nullptr);

        EXPECT_TRUE(raised);
        EXPECT_TRUE(session.ran);
        EXPECT_EQ(session.boxes, std::vector<std::string>{});
        // Both were under way at once: the one held is finished whole, the
        // other whole or not begun.
        int nCorrected = 0;
        for (const std::string& path : {a, b}) {
            const Bytes now = ReadFileBytes(path);
            if (now == FarApartJpeg(40, 30))
                ++nCorrected;
            else
                EXPECT_EQ(now, stale) << path;
        }
        EXPECT_GE(nCorrected, 1);
    }
}

namespace {

// Clicks "ExifTag Correct"; at the first box the signal comes, and the box is
// left for the program to close. A box after it is noted and dismissed.
int g_signal = 0;
QPointer<QTimer> g_later;  // looks for a box after it, until the program has ended
void CorrectThenSignalUnderTheBox(QWidget* w)
{
    uitest::WhenBoxShown([](QMessageBox* box) {
        g_session->boxes.push_back(box->text().toStdString());
        g_later = uitest::WhenShown([](QWidget* window) { return qobject_cast<QMessageBox*>(window) != nullptr; },
                                    [](QWidget* window) {
                                        auto* later = static_cast<QMessageBox*>(window);
                                        g_session->boxes.push_back("after: " + later->text().toStdString());
                                        uitest::Dismiss(later);
                                    });
        kill(getpid(), g_signal);
    });
    Click(w, IDC_CORRECT);
    g_session->ran = true;
}

}  // namespace

// A signal (a logout, a service stop, a terminal that goes, Ctrl+C) while a
// box is up, at the end of a run ("Finish Correcting!") and in the middle of
// one (the JPEG library's): the box closes by itself, no other shows, the
// files are whole and the program ends.
TEST(Program, EverySignalUnderABoxClosesItAndEndsTheProgram)
{
    for (const bool midRun : {false, true}) {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::to_string(sig) + (midRun ? " mid-run" : " at the end"));
            TempDir dir;
            const Bytes stale = MakeExifJpeg(30, 20, 1, 1);
            const Bytes right = MakeExifJpeg(30, 20, 30, 20);
            const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
            std::vector<std::string> files;
            for (int i = 0; i < 4; ++i)
                files.push_back(dir.Write("f" + std::to_string(i) + ".jpg", midRun && i == 1 ? png : stale));
            std::signal(sig, SIG_DFL);
            g_signal = sig;
            Session session;
            session.drive = CorrectThenSignalUnderTheBox;
            g_session = &session;
            std::vector<std::string> args = {"quorvale"};
            args.insert(args.end(), files.begin(), files.end());
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            QuorvaleMain(static_cast<int>(args.size()), argv.data());
            delete g_later;
            g_session = nullptr;

            EXPECT_TRUE(session.ran);
            ASSERT_EQ(session.boxes.size(), 1u);
            EXPECT_EQ(session.boxes[0], midRun ? "Not a JPEG file: starts with 0x89 0x50" : "Finish Correcting!");
            EXPECT_EQ(ReadFileBytes(files[0]), right);
            for (std::size_t i = 1; i < files.size(); ++i) {
                const Bytes now = ReadFileBytes(files[i]);
                if (midRun && i == 1)
                    EXPECT_EQ(now, png);
                else if (midRun)
                    EXPECT_TRUE(now == stale || now == right) << files[i];  // whole, done or not begun
                else
                    EXPECT_EQ(now, right) << files[i];
            }
        }
    }
}
