#include "platform/qt/QtUi.h"

#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Menu.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Handles.h"
#include "platform/qt/Icons.h"
#include "platform/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace platform::qt {

namespace {

// Room in a title bar besides its text: an icon, the buttons and margins.
constexpr int kTitleBarButtons = 160;

QMessageBox::Icon BoxIcon(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

QtUi::QtUi() = default;

QtUi::~QtUi() = default;

QWidget* QtUi::FindWindow(WindowHandle window) const
{
    if (!window)
        return nullptr;
    for (const QPointer<QWidget>& live : m_windows)
        if (live && Handle(live) == window)
            return live;
    return nullptr;
}

DialogWindow* QtUi::FindDialogWindow(WindowHandle window) const
{
    for (DialogWindow* dialog : m_dialogs)
        if (Handle(dialog) == window)
            return dialog;
    return nullptr;
}

int QtUi::RunNested(QDialog& window, QWidget* owner)
{
    // Window-modal to its owner; without an owner nothing is blocked.
    window.setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
    m_windows.emplace_back(&window);
    int result = 0;
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, [&](int code) {
        result = code;
        loop.quit();
    });
    // A box over the active dialog takes the keyboard at once (Return
    // closes it). A window manager may hold back the activation of a window
    // that comes with no input just before it, as at the end of a long run:
    // it is asked for again once the window is up.
    const bool takeOver = owner && (owner->isActiveWindow() || !QApplication::activeWindow());
    window.show();
    window.raise();
    window.activateWindow();
    if (takeOver) {
        QTimer::singleShot(100, &window, [&window] {
            if (window.isVisible() && !window.isActiveWindow()) {
                window.raise();
                window.activateWindow();
            }
        });
    }
    loop.exec();
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), &window), m_windows.end());
    return result;
}

int QtUi::MessageBox(WindowHandle owner, const char* text, const char* caption, UINT flags)
{
    QWidget* ownerWidget = FindWindow(owner);
    QMessageBox box(ownerWidget);
    box.setWindowTitle(QString::fromUtf8(caption));
    // The text keeps its CR LF; the box shows one line break for it.
    box.setText(QString::fromUtf8(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(BoxIcon(flags));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // As wide as its caption, with the title bar's buttons beside it: a
    // window manager cuts a title that does not fit ("qu...le"). Window
    // managers draw titles in bold, mostly.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont title = box.font();
        title.setBold(true);
        const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    // System-modal: kept above every other window, as such a box is.
    if (flags & MB_SYSTEMMODAL)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    RunNested(box, ownerWidget);
    return IDOK;
}

void QtUi::CloseBoxes()
{
    // The innermost first, each as Escape closes it: a box by its Escape
    // button, a dialog of the program by its Cancel command, the open-file
    // dialog rejected. The main dialog is the caller's to end.
    const std::vector<QPointer<QWidget>> windows = m_windows;
    const CWnd* main = AfxGetMainWnd();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QWidget* window = *it;
        if (!window)
            continue;
        if (DialogWindow* dialog = FindDialogWindow(Handle(window))) {
            if (&dialog->Dialog() != main && !dialog->Ended())
                dialog->Dialog().SendCommand(IDCANCEL);
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->reject();
        } else if (auto* other = qobject_cast<QDialog*>(window)) {
            other->reject();
        }
    }
}

WindowHandle QtUi::GetActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    return FindWindow(Handle(active)) ? Handle(active) : nullptr;
}

int QtUi::RunModal(CDialog& dialog, WindowHandle owner)
{
    const DialogTemplate* source = FindDialogTemplate(dialog.GetTemplateId());
    if (!source)
        return -1;
    QWidget* ownerWidget = FindWindow(owner);
    DialogWindow window(dialog, *source, ownerWidget);
    m_dialogs.push_back(&window);
    m_windows.emplace_back(&window);

    // Whatever happens, the dialog object ends unbound from the window.
    struct Cleanup {
        QtUi& ui;
        DialogWindow& window;
        ~Cleanup()
        {
            window.DetachControls();
            window.Dialog().m_hWnd = nullptr;
            ui.m_dialogs.erase(std::remove(ui.m_dialogs.begin(), ui.m_dialogs.end(), &window),
                               ui.m_dialogs.end());
            ui.m_windows.erase(std::remove(ui.m_windows.begin(), ui.m_windows.end(), &window),
                               ui.m_windows.end());
        }
    } cleanup{*this, window};

    dialog.m_hWnd = Handle(&window);
    window.BuildControls();
    const BOOL focusFirst = dialog.OnInitDialog();
    if (!window.Ended()) {
        if (focusFirst)
            window.FocusFirstTabStop();
        window.Place();
        window.show();
        window.raise();
        window.activateWindow();
        window.RunLoop();
    }
    return window.Result();
}

void QtUi::EndModal(CDialog& dialog, int result)
{
    for (DialogWindow* window : m_dialogs)
        if (&window->Dialog() == &dialog)
            window->End(result);
}

MenuHandle QtUi::SystemMenu(WindowHandle window, BOOL revert)
{
    DialogWindow* dialog = FindDialogWindow(window);
    if (!dialog || !dialog->HasSystemMenu())
        return nullptr;
    if (revert) {
        dialog->MenuItems().items.clear();
        return nullptr;
    }
    return reinterpret_cast<MenuHandle>(&dialog->MenuItems());
}

BOOL QtUi::AppendMenuItem(MenuHandle menu, UINT flags, UINT id, const char* text)
{
    for (DialogWindow* dialog : m_dialogs) {
        if (reinterpret_cast<MenuHandle>(&dialog->MenuItems()) != menu)
            continue;
        const bool separator = (flags & MF_SEPARATOR) != 0;
        dialog->MenuItems().items.push_back({separator, id, separator || !text ? "" : text});
        return TRUE;
    }
    return FALSE;
}

IconHandle QtUi::LoadIconResource(UINT id) { return LoadIcon(id); }

IconHandle QtUi::SetWindowIcon(WindowHandle window, IconHandle icon, BOOL big)
{
    QWidget* widget = FindWindow(window);
    QIcon* qicon = IconFromHandle(icon);
    if (!widget)
        return nullptr;
    // One window icon carries both sizes; the big one is set first.
    const QVariant key = widget->property(big ? "quorvaleBigIcon" : "quorvaleSmallIcon");
    const auto previous = reinterpret_cast<IconHandle>(key.value<quintptr>());
    widget->setProperty(big ? "quorvaleBigIcon" : "quorvaleSmallIcon",
                        QVariant::fromValue(reinterpret_cast<quintptr>(icon)));
    if (qicon && (big || widget->windowIcon().isNull()))
        widget->setWindowIcon(*qicon);
    return previous;
}

BOOL QtUi::IsMinimized(WindowHandle window)
{
    QWidget* widget = FindWindow(window);
    return widget && widget->isMinimized() ? TRUE : FALSE;
}

Rect QtUi::ClientRect(WindowHandle window)
{
    QWidget* widget = FindWindow(window);
    if (!widget)
        return {};
    return {0, 0, widget->width(), widget->height()};
}

int QtUi::SystemMetric(int index)
{
    return (index == SM_CXICON || index == SM_CYICON) ? kIconSize : 0;
}

std::intptr_t QtUi::Send(WindowHandle window, UINT message, std::uintptr_t wParam, std::intptr_t)
{
    QWidget* widget = FindWindow(window);
    if (message == WM_ICONERASEBKGND && widget && wParam) {
        reinterpret_cast<QPainter*>(wParam)->fillRect(widget->rect(), widget->palette().window());
        return 1;
    }
    return 0;
}

DcHandle QtUi::BeginPaint(WindowHandle window)
{
    DialogWindow* dialog = FindDialogWindow(window);
    return dialog ? reinterpret_cast<DcHandle>(dialog->BeginPaintContext()) : nullptr;
}

void QtUi::EndPaint(WindowHandle window, DcHandle)
{
    if (DialogWindow* dialog = FindDialogWindow(window))
        dialog->EndPaintContext();
}

BOOL QtUi::DrawIconAt(DcHandle dc, int x, int y, IconHandle icon)
{
    QIcon* qicon = IconFromHandle(icon);
    if (!dc || !qicon)
        return FALSE;
    reinterpret_cast<QPainter*>(dc)->drawPixmap(x, y, qicon->pixmap(kIconSize, kIconSize));
    return TRUE;
}

void QtUi::DefaultSysCommand(WindowHandle window, UINT id, std::intptr_t)
{
    if (DialogWindow* dialog = FindDialogWindow(window))
        dialog->DefaultSysCommand(id);
}

void QtUi::PumpEvents(int maxWaitMs)
{
    // Waits for the next event, a wake, or the timer, whichever comes
    // first, then handles whatever else is already there.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(maxWaitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUi::Wake()
{
    // The dispatcher of the thread the windows live on; safe from any thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
}

void QtUi::SetCaption(WindowHandle window, const char* text)
{
    if (QWidget* widget = FindWindow(window))
        widget->setWindowTitle(QString::fromUtf8(text));
}

void QtUi::AcceptDropFiles(WindowHandle window, BOOL accept)
{
    if (DialogWindow* dialog = FindDialogWindow(window))
        dialog->setAcceptDrops(accept != FALSE);
}

}  // namespace platform::qt
