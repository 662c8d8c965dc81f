// The dialog shell's own logic without widgets: the system menu and system
// commands, painting while minimised, and the help command's route.
#include "app/AboutDlg.h"
#include "app/ExifToolDlg.h"
#include "platform/Gdi.h"
#include "platform/Menu.h"
#include "platform/WinApp.h"
#include "res/resource.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

namespace {

// These are made-up handle values, distinct and non-null, and nothing lies behind them. The
// overrides below only compare, store or return them, so a check can tell which handle reached
// which call.
platform::WindowHandle const kMain = reinterpret_cast<platform::WindowHandle>(0x1000);
platform::MenuHandle const kSysMenu = reinterpret_cast<platform::MenuHandle>(0x2000);
platform::DcHandle const kDc = reinterpret_cast<platform::DcHandle>(0x3000);
platform::IconHandle const kIcon = reinterpret_cast<platform::IconHandle>(0x4000);

// Records the window services the dialog code asks for.
class ShellUi : public RecordingUi {
public:
    // Template id and owner are noted before the base class runs the dialog, and the base class's
    // result goes back to the caller unchanged.
    int RunModal(CDialog& dialog, platform::WindowHandle owner) override
    {
        modal.push_back({dialog.GetTemplateId(), owner});
        return RecordingUi::RunModal(dialog, owner);
    }
    // Only kMain has a system menu, and only while hasSystemMenu is set. A caller gets null in the
    // other cases, as it would from a window without one.
    platform::MenuHandle SystemMenu(platform::WindowHandle window, BOOL) override
    {
        return window == kMain && hasSystemMenu ? kSysMenu : nullptr;
    }
    BOOL AppendMenuItem(platform::MenuHandle menu, UINT flags, UINT id, const char* text) override
    {
        // push_back returns void, so void() is the matching empty branch. An item for another menu
        // is dropped though TRUE is returned, and a null text is stored as "" because std::string
        // cannot be built from null.
        menu == kSysMenu ? menuItems.push_back({flags, id, text ? text : ""}) : void();
        return TRUE;
    }
    // A single id yields kIcon, so finding kIcon in the dialog proves that IDR_MAINFRAME was the
    // resource asked for.
    platform::IconHandle LoadIconResource(UINT id) override { return id == IDR_MAINFRAME ? kIcon : nullptr; }
    platform::IconHandle SetWindowIcon(platform::WindowHandle, platform::IconHandle icon, BOOL big) override
    {
        icons.push_back({icon, big});
        return nullptr;
    }
    BOOL IsMinimized(platform::WindowHandle) override { return minimized; }
    platform::Rect ClientRect(platform::WindowHandle) override { return client; }
    // Icons measure 32 by 32 here. The expected positions in the painting test are worked out from
    // this number.
    int SystemMetric(int index) override { return index == SM_CXICON || index == SM_CYICON ? 32 : 0; }
    std::intptr_t Send(platform::WindowHandle, UINT message, std::uintptr_t wParam, std::intptr_t) override
    {
        sent.push_back({message, wParam});
        return 1;
    }
    // painting is 1 between BeginPaint and EndPaint and back at 0 once they are paired, which lets
    // DrawIconAt see whether it was called in between.
    platform::DcHandle BeginPaint(platform::WindowHandle) override
    {
        ++painting;
        return kDc;
    }
    void EndPaint(platform::WindowHandle, platform::DcHandle) override { --painting; }
    BOOL DrawIconAt(platform::DcHandle dc, int x, int y, platform::IconHandle icon) override
    {
        // The first field is true only for the right icon, drawn on the context BeginPaint gave,
        // while exactly one paint is open.
        drawn.push_back({dc == kDc && painting == 1 && icon == kIcon, x, y});
        return TRUE;
    }
    void DefaultSysCommand(platform::WindowHandle, UINT id, std::intptr_t lParam) override
    {
        defaults.push_back({id, lParam});
    }
    void DefaultPaint(platform::WindowHandle) override { ++defaultPaints; }
    void ShowHelp(const std::string& file, UINT topic) override { help.push_back({file, topic}); }

    struct Modal { UINT templateId; platform::WindowHandle owner; };
    struct Item { UINT flags; UINT id; std::string text; };
    struct Icon { platform::IconHandle icon; BOOL big; };
    struct Message { UINT message; std::uintptr_t wParam; };
    struct Draw { bool inContext; int x, y; };
    struct Default { UINT id; std::intptr_t lParam; };
    struct Help { std::string file; UINT topic; };

    bool hasSystemMenu = true;
    bool minimized = false;
    platform::Rect client;
    int painting = 0;
    int defaultPaints = 0;
    std::vector<Modal> modal;
    std::vector<Item> menuItems;
    std::vector<Icon> icons;
    std::vector<Message> sent;
    std::vector<Draw> drawn;
    std::vector<Default> defaults;
    std::vector<Help> help;
};

class Shell : public ::testing::Test {
protected:
    // No window is created. The handle is set by hand so that calls made for the dialog carry
    // kMain.
    Shell() { dlg.m_hWnd = kMain; }
    // ui has to stay declared before dlg: members are built in this order, and the first test
    // expects the dialog to hold kIcon before OnInitDialog has run.
    ShellUi ui;
    CExifToolDlg dlg;
};

// An application whose own command table routes ID_HELP to CWinApp::OnHelp and nothing else, so
// another command offered to it must come back unhandled.
class TestApp : public CWinApp {
public:
    const platform::AppCommandMap* GetMessageMap() const override { return &s_map; }
    static const platform::AppCommandEntry s_entries[];
    static const platform::AppCommandMap s_map;
};
const platform::AppCommandEntry TestApp::s_entries[] = {ON_APP_COMMAND(ID_HELP, &CWinApp::OnHelp)};
const platform::AppCommandMap TestApp::s_map = {nullptr, TestApp::s_entries, 1};

}  // namespace

TEST_F(Shell, InitialisationAppendsTheAboutAndUndoItemsAndSetsBothIcons)
{
    EXPECT_EQ(dlg.m_hIcon, kIcon);
    EXPECT_EQ(dlg.OnInitDialog(), TRUE);
    // The order counts as well as the number: a separator first, then About, then Undo.
    ASSERT_EQ(ui.menuItems.size(), 3u);
    EXPECT_EQ(ui.menuItems[0].flags, MF_SEPARATOR);
    EXPECT_EQ(ui.menuItems[1].flags, MF_STRING);
    EXPECT_EQ(ui.menuItems[1].id, 0x0010u);
    EXPECT_EQ(ui.menuItems[1].text, "關於 Quorvale(&A)...");
    EXPECT_EQ(ui.menuItems[2].flags, MF_STRING);
    EXPECT_EQ(ui.menuItems[2].id, 0x0020u);
    EXPECT_EQ(ui.menuItems[2].text, "復原上次修正(&U)");
    ASSERT_EQ(ui.icons.size(), 2u);
    EXPECT_EQ(ui.icons[0].icon, kIcon);
    EXPECT_EQ(ui.icons[0].big, TRUE);
    EXPECT_EQ(ui.icons[1].icon, kIcon);
    EXPECT_EQ(ui.icons[1].big, FALSE);
    EXPECT_FALSE(dlg.m_btnCheck.IsWindowEnabled());

    // Without a system menu nothing is appended and nothing is reported.
    ShellUi bare;
    // A second recorder and dialog keep these results apart from the first ones. The window is
    // kMain again, so the flag alone makes SystemMenu return null.
    bare.hasSystemMenu = false;
    CExifToolDlg other;
    other.m_hWnd = kMain;
    other.OnInitDialog();
    EXPECT_TRUE(bare.menuItems.empty());
    EXPECT_TRUE(bare.boxes.empty());
}

TEST_F(Shell, SystemCommandsOfTheAboutRangeOpenTheAboutBoxAndOthersGoToThePlatform)
{
    struct Case {
        std::uint32_t id;
        bool about;
    };
    // The ids are matched by the bits of 0xFFF0 alone. 0x12340015 & 0xFFF0 is 0x0010, so it opens
    // the About box; 0x000F and 0xFFFF0000 both give 0 and go to the platform.
    const Case cases[] = {
        {0x0010, true},     {0x0011, true},  {0x001F, true},  {0xFFFF0010, true}, {0x12340015, true},
        {0x000F, false},    {0x0030, false}, {0xF060, false}, {0xF020, false},    {0x10010, true},
        {0xFFFF0000, false},
    };
    for (const Case& c : cases) {
        // The recorder only ever appends, so both lists are emptied to make the counts below
        // belong to this case.
        ui.modal.clear();
        ui.defaults.clear();
        platform::Event e;
        e.kind = platform::EventKind::SysCommand;
        e.sysCommand = c.id;
        // 77 is an arbitrary marker that must arrive unchanged in DefaultSysCommand.
        e.lParam = 77;
        EXPECT_TRUE(dlg.Dispatch(e));
        if (c.about) {
            ASSERT_EQ(ui.modal.size(), 1u) << std::hex << c.id;
            EXPECT_EQ(ui.modal[0].templateId, static_cast<UINT>(IDD_ABOUTBOX));
            EXPECT_TRUE(ui.defaults.empty()) << std::hex << c.id;
        } else {
            EXPECT_TRUE(ui.modal.empty()) << std::hex << c.id;
            ASSERT_EQ(ui.defaults.size(), 1u) << std::hex << c.id;
            // The platform gets the id whole, with the bits that the comparison leaves out still
            // in it.
            EXPECT_EQ(ui.defaults[0].id, c.id);
            EXPECT_EQ(ui.defaults[0].lParam, 77);
        }
    }
}

TEST_F(Shell, TheAboutBoxIsOwnedByTheMainWindow)
{
    TestApp app;
    app.m_pMainWnd = &dlg;
    dlg.OnSysCommand(IDM_ABOUTBOX, 0);
    ASSERT_EQ(ui.modal.size(), 1u);
    EXPECT_EQ(ui.modal[0].owner, kMain);

    // The main dialog itself, started as the main window, has no owner.
    dlg.m_hWnd = nullptr;
    // An active window is on offer, so the null owner below shows that it was not taken as a
    // substitute.
    ui.activeWindow = reinterpret_cast<platform::WindowHandle>(0x5000);
    dlg.DoModal();
    ASSERT_EQ(ui.modal.size(), 2u);
    EXPECT_EQ(ui.modal[1].owner, nullptr);
}

TEST_F(Shell, PaintingWhileMinimisedCentresTheIcon)
{
    struct Case {
        int width, height, x, y;
    };
    // Each position is (size - 32 + 1) / 2 in integer arithmetic. 36 gives 5 / 2 = 2 and 311 gives
    // 280 / 2 = 140. An area smaller than the icon gives a negative start, rounded towards zero:
    // 20 gives -11 / 2 = -5, while 31 gives 0.
    const Case cases[] = {{36, 36, 2, 2}, {33, 33, 1, 1}, {32, 32, 0, 0}, {20, 31, -5, 0}, {482, 311, 225, 140}};
    ui.minimized = true;
    for (const Case& c : cases) {
        ui.drawn.clear();
        ui.sent.clear();
        ui.client = {0, 0, c.width, c.height};
        platform::Event e;
        e.kind = platform::EventKind::Paint;
        EXPECT_TRUE(dlg.Dispatch(e));
        ASSERT_EQ(ui.sent.size(), 1u);
        EXPECT_EQ(ui.sent[0].message, static_cast<UINT>(WM_ICONERASEBKGND));
        // The erase message carries the paint context in wParam, so it has to be sent after
        // BeginPaint.
        EXPECT_EQ(ui.sent[0].wParam, reinterpret_cast<std::uintptr_t>(kDc));
        ASSERT_EQ(ui.drawn.size(), 1u);
        EXPECT_TRUE(ui.drawn[0].inContext);
        EXPECT_EQ(ui.drawn[0].x, c.x) << c.width;
        EXPECT_EQ(ui.drawn[0].y, c.y) << c.height;
        // Back at 0, the counter shows that EndPaint was called for this paint.
        EXPECT_EQ(ui.painting, 0);
    }
    EXPECT_EQ(ui.defaultPaints, 0);

    // Restored, the dialog draws no icon itself and hands the paint to the platform once.
    ui.minimized = false;
    ui.drawn.clear();
    dlg.OnPaint();
    EXPECT_TRUE(ui.drawn.empty());
    EXPECT_EQ(ui.defaultPaints, 1);

    platform::Event query;
    query.kind = platform::EventKind::QueryDragIcon;
    EXPECT_TRUE(dlg.Dispatch(query));
    // The answer to a drag icon query travels back in the event itself.
    EXPECT_EQ(query.icon, kIcon);
}

TEST_F(Shell, HelpGoesToTheApplicationWithTheDialogsTopic)
{
    EXPECT_FALSE(dlg.SendCommand(ID_HELP));  // no dialog table routes it
    TestApp app;
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP, dlg.GetTemplateId()));
    CAboutDlg about;
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP, about.GetTemplateId()));
    // IDOK is not in the application's table, so it is refused and adds no third entry to ui.help.
    EXPECT_FALSE(app.OnCmdMsg(IDOK, dlg.GetTemplateId()));
    ASSERT_EQ(ui.help.size(), 2u);
    EXPECT_EQ(ui.help[0].file, platform::GetAppDisplayName() + ".HLP");
    // The two topics differ because the template id is passed along with the command; the same
    // handler serves both dialogs.
    EXPECT_EQ(ui.help[0].topic, 0x20066u);
    EXPECT_EQ(ui.help[1].topic, 0x20064u);
}
