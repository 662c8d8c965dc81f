/*
 * Builds a dialog's window from its template and turns what Qt delivers into commands and events
 * for the CDialog behind it. The constructor sets up only the frame; BuildControls must run before
 * FocusFirstTabStop or any key routing, as these walk m_controls. RunLoop blocks in a nested event
 * loop until End stores the result and quits it. Keys reach HandleKey through the event filter on
 * the controls or through keyPressEvent. The window does not close itself: the close box, Escape
 * and Qt's own reject are put to the dialog, by default as IDCANCEL.
 */
#include "platform/qt/DialogWindow.h"

#include "platform/ErrorReport.h"
#include "platform/Menu.h"
#include "platform/WinApp.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Handles.h"
#include "platform/qt/Icons.h"
#include "platform/qt/Peers.h"
#include "platform/qt/StatusLabel.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>

namespace platform::qt {

namespace {

// Window and control styles of the templates.
constexpr std::uint32_t kVisible = 0x10000000;
constexpr std::uint32_t kDisabled = 0x08000000;
constexpr std::uint32_t kSysMenu = 0x00080000;
constexpr std::uint32_t kThickFrame = 0x00040000;
constexpr std::uint32_t kMinimizeBox = 0x00020000;
constexpr std::uint32_t kMaximizeBox = 0x00010000;
// The same bit as kMaximizeBox: it means a tab stop in a control's style and a maximize box in the
// window's, so it must be tested against the right one of the two.
constexpr std::uint32_t kTabStop = 0x00010000;
constexpr std::uint32_t kVScroll = 0x00200000;
constexpr std::uint32_t kCentringFlags = 0x00000001 | 0x00000800 | 0x00001000;  // absalign, center, centermouse
constexpr std::uint32_t kButtonTypeMask = 0x0000000F;
constexpr std::uint32_t kDefPushButton = 0x00000001;
// The masked bits hold a number, not flags. An icon's 3 contains the bits of both centre (1) and
// right (2), so a type has to be compared for equality.
constexpr std::uint32_t kStaticTypeMask = 0x0000001F;
constexpr std::uint32_t kStaticIcon = 0x00000003;
constexpr std::uint32_t kStaticCenter = 0x00000001;
constexpr std::uint32_t kStaticRight = 0x00000002;
constexpr std::uint32_t kNoPrefix = 0x00000080;
constexpr std::uint32_t kEndEllipsis = 0x00004000;
constexpr int kNoId = 0xFFFF;  // a static without an id of its own

Qt::WindowFlags FlagsFor(std::uint32_t style)
{
    // CustomizeWindowHint switches off the title-bar buttons Qt would add by default, so that only
    // those the template's style asks for appear.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & kSysMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & kMinimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & kMaximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// A static's text: '&' marks an access key unless SS_NOPREFIX, "&&" is one '&'.
QString StaticText(const char* text, std::uint32_t style)
{
    const QString raw = QString::fromUtf8(text);
    if (style & kNoPrefix)
        return raw;
    QString shown;
    for (int i = 0; i < raw.size(); ++i) {
        // Skips the '&' and takes the next character unread: "&File" gives "File" and "A&&B" gives
        // "A&B". An '&' at the very end has nothing to mark and is kept.
        if (raw[i] == QLatin1Char('&') && i + 1 < raw.size())
            ++i;
        shown += raw[i];
    }
    return shown;
}

// The local files among dropped URLs; a web address or another host's file
// is nothing the tool can correct.
std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        // isLocalFile looks only at the scheme, so a file on another host would pass without the
        // host test. The path is taken with path(), because toLocalFile would put a host such as
        // "localhost" in front of it.
        const QString host = url.host();
        if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost")))
            continue;
        paths.push_back(url.path().toStdString());  // UTF-8, as every path at the seam
    }
    return paths;
}

}  // namespace

// The dialog and the template are kept by reference and must outlive the window; the destructor
// still calls into the dialog.
DialogWindow::DialogWindow(CDialog& dialog, const DialogTemplate& source, QWidget* owner)
    : QDialog(owner, FlagsFor(source.style)), m_dialog(dialog), m_template(source)
{
    setObjectName(QStringLiteral("dialog_%1").arg(source.id));
    setWindowTitle(QString::fromUtf8(source.caption));
    setSizeGripEnabled(false);
    // The font has to be set before the units are measured, as the client size and later the
    // controls' rectangles are scaled from font().
    setFont(DialogFont(QString::fromUtf8(source.face), source.pointSize));
    const BaseUnits units = MeasureBaseUnits(font());
    const QRect client = DluToPixels(0, 0, source.cx, source.cy, units);
    if (source.style & kThickFrame)
        resize(client.size());
    else
        setFixedSize(client.size());
    setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
}

// The dialog was handed bare pointers to the peers that m_peers owns, so it has to let go of them
// before the members are destroyed.
DialogWindow::~DialogWindow() { DetachControls(); }

bool DialogWindow::HasSystemMenu() const { return (m_template.style & kSysMenu) != 0; }

// Picks the widget by the template's class name, ignoring case; a name that matches none of the
// tests ends up as a plain label. A peer made here is the last entry of m_peers on return, which
// is how BuildControls finds out whether this widget has one. Plain labels and icons get none.
QWidget* DialogWindow::CreateControl(const ControlTemplate& control)
{
    const QString cls = QString::fromLatin1(control.cls);
    QWidget* widget = nullptr;
    if (cls.compare(QLatin1String("Button"), Qt::CaseInsensitive) == 0) {
        auto* button = new QPushButton(QString::fromUtf8(control.text), this);
        // Enter is the dialog's to route; a button is only drawn as default.
        button->setAutoDefault(false);
        button->setDefault((control.style & kButtonTypeMask) == kDefPushButton);
        const UINT id = static_cast<UINT>(control.id);
        connect(button, &QPushButton::clicked, this, [this, id] { m_dialog.SendCommand(id); });
        m_peers.push_back(std::make_unique<WidgetPeer>(button));
        widget = button;
    } else if (cls.compare(QLatin1String("ListBox"), Qt::CaseInsensitive) == 0) {
        auto* list = new ListView(this);
        list->setVerticalScrollBarPolicy((control.style & kVScroll) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
        m_peers.push_back(std::make_unique<ListPeer>(list, m_dialog, control.id));
        widget = list;
    } else if (cls.compare(QLatin1String("msctls_progress32"), Qt::CaseInsensitive) == 0) {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        m_peers.push_back(std::make_unique<WidgetPeer>(bar));
        widget = bar;
    } else if ((control.style & kStaticTypeMask) != kStaticIcon && (control.style & kEndEllipsis)) {
        // A status line: one line, cut with an ellipsis, its text set by the dialog.
        auto* label = new StatusLabel(this);
        label->SetFullText(StaticText(control.text, control.style));
        // The mask makes an id of -1 match as well as 0xFFFF. Without an id of its own the line
        // cannot be looked up, so it gets no peer.
        if ((control.id & 0xFFFF) != kNoId)
            m_peers.push_back(std::make_unique<WidgetPeer>(label));
        widget = label;
    } else {
        auto* label = new QLabel(this);
        const std::uint32_t type = control.style & kStaticTypeMask;
        if (type == kStaticIcon) {
            // An id without an icon gives a null handle, and the label then stays empty.
            if (const QIcon* icon = IconFromHandle(LoadIcon(control.icon)))
                label->setPixmap(icon->pixmap(kIconSize, kIconSize));
        } else {
            label->setText(StaticText(control.text, control.style));
            // Left to itself, a QLabel guesses whether its text is rich text and would interpret
            // anything that looks like markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            const Qt::Alignment horizontal = type == kStaticCenter ? Qt::AlignHCenter
                                             : type == kStaticRight ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
            label->setAlignment(horizontal | Qt::AlignTop);
        }
        widget = label;
    }
    widget->setObjectName(QStringLiteral("control_%1").arg(control.id));
    return widget;
}

void DialogWindow::BuildControls()
{
    // Measured from the same font as in the constructor, so the controls and the client area are
    // scaled alike.
    const BaseUnits units = MeasureBaseUnits(font());
    QWidget* previous = nullptr;
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = CreateControl(control);
        QRect rect = DluToPixels(control.x, control.y, control.cx, control.cy, units);
        // An icon static takes the icon's own size.
        if ((control.style & kStaticTypeMask) == kStaticIcon &&
            QString::fromLatin1(control.cls).compare(QLatin1String("Static"), Qt::CaseInsensitive) == 0)
            rect.setSize({kIconSize, kIconSize});
        widget->setGeometry(rect);
        const bool isStatic = qobject_cast<QLabel*>(widget) != nullptr
                              || dynamic_cast<StatusLabel*>(widget) != nullptr
                              || qobject_cast<QProgressBar*>(widget) != nullptr;
        // A control without the tab-stop style can still take the focus by a click but is passed
        // over by Tab; statics and progress bars take no focus at all.
        widget->setFocusPolicy(isStatic ? Qt::NoFocus
                                        : (control.style & kTabStop) ? Qt::StrongFocus
                                                                     : Qt::ClickFocus);
        widget->setEnabled(!(control.style & kDisabled));
        widget->setVisible(control.style & kVisible);
        // Lets the window see a key before the focused control does; otherwise a list or button
        // could use up Enter or Escape itself.
        widget->installEventFilter(this);
        // Chains the controls in template order: for A, B and C the calls are (A, B) and then (B,
        // C).
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
        // Added for every control, with or without a peer, so that m_controls[i] and
        // m_template.controls[i] describe the same one. FocusFirstTabStop and PressEnter depend on
        // the shared index.
        m_controls.push_back(widget);
        // Buttons, lists, progress bars and statics with an id can be bound to control objects.
        if (!m_peers.empty() && m_peers.back()->Widget() == widget)
            m_dialog.RegisterPeer(control.id, m_peers.back().get());
    }
}

void DialogWindow::FocusFirstTabStop()
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* widget = m_controls[i];
        // isHidden reports whether the control itself is hidden, so this also works before the
        // window is shown, when isVisible would be false for every child.
        if ((m_template.controls[i].style & kTabStop) && widget->isEnabled() &&
            !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogWindow::Place()
{
    const QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame's size is known only once shown: take the owner's as the estimate.
    QSize frame = size();
    // Adds the width and height of the owner's decorations: a 410 x 330 frame around a 400 x 300
    // client area adds 10 x 30.
    if (owner)
        frame += owner->frameGeometry().size() - owner->geometry().size();

    QPoint topLeft;
    if (m_template.x == 0 && m_template.y == 0 && !(m_template.style & kCentringFlags)) {
        // A hidden or minimized owner gives no useful place to centre over, so the work area is
        // used instead.
        const bool overOwner = owner && owner->isVisible() && !owner->isMinimized();
        const QRect reference = overOwner ? owner->frameGeometry() : work;
        topLeft = reference.topLeft() + QPoint((reference.width() - frame.width()) / 2,
                                               (reference.height() - frame.height()) / 2);
    } else {
        // A position in the template counts from the work area's corner, not the screen's, so a
        // panel at the top or left is not covered.
        const QRect at = DluToPixels(m_template.x, m_template.y, 0, 0, MeasureBaseUnits(font()));
        topLeft = work.topLeft() + at.topLeft();
    }
    // Kept inside the work area.
    topLeft.setX(qMax(work.left(), qMin(topLeft.x(), work.right() + 1 - frame.width())));
    // QRect's bottom() is top + height - 1, hence the + 1: with a work area of 0 to 767 and a
    // frame 300 high, the lowest top is 468. qMax comes last, so a window taller than the work
    // area keeps its title bar in view.
    topLeft.setY(qMax(work.top(), qMin(topLeft.y(), work.bottom() + 1 - frame.height())));
    move(topLeft);
}

void DialogWindow::RunLoop()
{
    // The dialog may have ended before its loop starts; no quit would come any more, and exec
    // would wait for ever.
    if (m_ended)
        return;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop lives on this stack frame, so a later End must not find a pointer to it.
    m_loop = nullptr;
}

// Stores the result and hides the window, but quit only asks the loop to stop: the handler that
// called End still runs to its end before RunLoop returns, so the window must exist until then.
void DialogWindow::End(int result)
{
    m_result = result;
    m_ended = true;
    hide();
    if (m_loop)
        m_loop->quit();
}

// Runs again from the destructor after an explicit call, since the peers stay in m_peers; both
// steps have to bear being repeated.
void DialogWindow::DetachControls()
{
    for (const std::unique_ptr<WidgetPeer>& peer : m_peers)
        peer->Detach();
    m_dialog.ClearPeers();
}

void DialogWindow::ShowSystemMenu(const QPoint& globalPos)
{
    if (!HasSystemMenu() || m_menu.items.empty())
        return;
    QMenu menu(this);
    for (const SystemMenuItems::Item& item : m_menu.items) {
        if (item.separator)
            menu.addSeparator();
        else
            menu.addAction(QString::fromUtf8(item.text.c_str()))->setData(item.id);
    }
    // exec blocks until the menu closes and returns null when nothing was chosen, in which case no
    // command is sent. The command's id travels in the action's data.
    if (QAction* chosen = menu.exec(globalPos))
        DispatchSysCommand(chosen->data().toUInt(), 0);
}

void DialogWindow::DispatchSysCommand(UINT id, std::intptr_t lParam)
{
    Event event;
    event.kind = EventKind::SysCommand;
    event.sysCommand = id;
    event.lParam = lParam;
    // The dialog is asked first; the default action follows only when it reports the command as
    // not handled.
    if (!m_dialog.Dispatch(event))
        DefaultSysCommand(id);
}

void DialogWindow::DefaultSysCommand(UINT id)
{
    // The low four bits of a system command are the platform's own.
    constexpr UINT kSysCommandMask = 0xFFF0;
    // Masking makes 0xF063 count as 0xF060, which is SC_CLOSE. Ids of appended menu items that
    // match no case do nothing here.
    switch (id & kSysCommandMask) {
    case SC_CLOSE:
        m_dialog.SendCommand(IDCANCEL);  // closing a dialog cancels it
        break;
    case SC_MINIMIZE:
        showMinimized();
        break;
    case SC_RESTORE:
        showNormal();
        break;
    default:
        break;
    }
}

// Returns null outside a paint request, because Qt allows painting on a widget only during its
// paintEvent. Repeated calls within one request share the same painter, and none is opened if the
// dialog draws nothing.
QPainter* DialogWindow::BeginPaintContext()
{
    if (!m_painting)
        return nullptr;
    if (!m_painter)
        m_painter.emplace(this);
    return &*m_painter;
}

void DialogWindow::EndPaintContext() { m_painter.reset(); }

void DialogWindow::paintEvent(QPaintEvent*)
{
    m_painting = true;
    Event event;
    event.kind = EventKind::Paint;
    m_dialog.Dispatch(event);  // unhandled: the background is already drawn
    // A painter must be gone before paintEvent returns; this ends one that the handler left open.
    m_painter.reset();
    m_painting = false;
}

// The handlers below run inside Qt's event delivery: what they throw is
// reported or dropped here, and never unwinds into Qt.

void DialogWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no move or drop events for a drag that was refused on entry, so the test is made
    // here already and repeated for each move.
    if (RunQuietly([&] { return !LocalFiles(event->mimeData()).empty(); }, false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DialogWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (RunQuietly([&] { return !LocalFiles(event->mimeData()).empty(); }, false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DialogWindow::dropEvent(QDropEvent* event)
{
    RunGuarded(Handle(this), [&] {
        // The event carries only a pointer to this local, so the dialog's handler has to take the
        // paths it needs before it returns.
        DroppedFiles files;
        files.paths = LocalFiles(event->mimeData());
        if (files.paths.empty()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        Event dropped;
        dropped.kind = EventKind::DropFiles;
        dropped.drop = &files;
        m_dialog.Dispatch(dropped);
    });
}

void DialogWindow::PressEnter(QWidget* target)
{
    // A focused push button is pressed; elsewhere Enter is the default
    // button's command, or IDOK when the dialog has none.
    if (auto* button = qobject_cast<QPushButton*>(target)) {
        if (button->isEnabled())
            button->click();
        // Returns for a disabled button too, so that Enter on it does not fall through to the
        // default button.
        return;
    }
    UINT id = IDOK;
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(m_controls[i]); button && button->isDefault())
            id = static_cast<UINT>(m_template.controls[i].id);
    m_dialog.SendCommand(id);
}

void DialogWindow::RouteHelp()
{
    // Not in the dialog's tables: the application's command table has ID_HELP.
    if (m_dialog.SendCommand(ID_HELP))
        return;
    if (CWinApp* app = AfxGetApp())
        app->OnCmdMsg(ID_HELP, m_dialog.GetTemplateId());
}

bool DialogWindow::HandleKey(QKeyEvent* event, QWidget* target)
{
    // Drops other bits such as KeypadModifier, which would make the comparisons with NoModifier
    // and ShiftModifier below fail.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The dialog sees the keys it asks for before the platform handles them.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        UINT vk = 0;
        if (event->key() == Qt::Key_Escape)
            vk = VK_ESCAPE;
        else if (event->key() == Qt::Key_F8)
            vk = VK_F8;
        // When the dialog declines the key, Escape goes on to cancel below and F8 is left to Qt.
        if (vk != 0 && m_dialog.TranslateKey(vk, (modifiers & Qt::ShiftModifier) != 0))
            return true;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        m_dialog.SendCommand(IDCANCEL);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter acts like Enter; with Ctrl, Alt or Meta the key is passed on.
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        PressEnter(target);
        return true;
    case Qt::Key_F1:
        if (modifiers != Qt::NoModifier)
            return false;
        RouteHelp();
        return true;
    case Qt::Key_Menu:
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            return false;
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    default:
        return false;
    }
}

bool DialogWindow::GuardedKey(QKeyEvent* event, QWidget* target)
{
    // A key taken care of stays taken care of when what it started fails.
    bool handled = false;
    RunGuarded(Handle(this), [&] { handled = HandleKey(event, target); });
    return handled;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the control. A declined key goes on to the control and, if
    // that ignores it, up to this window's keyPressEvent, so HandleKey can see the same key twice.
    if (event->type() == QEvent::KeyPress &&
        GuardedKey(static_cast<QKeyEvent*>(event), qobject_cast<QWidget*>(watched)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    // A declined key goes to QWidget's handler, passing over QDialog's, which would act on Escape
    // and Enter by itself.
    if (GuardedKey(event, focusWidget()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // A request from the keyboard has no mouse position to use, so the menu opens at the client
    // area's corner, as it does in HandleKey.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : mapToGlobal(QPoint(0, 0));
    RunGuarded(Handle(this), [&] { ShowSystemMenu(at); });
    event->accept();
}

// Clearing the state brings another WindowStateChange, but by then neither bit is set, so it does
// not repeat.
void DialogWindow::changeEvent(QEvent* event)
{
    // A fixed frame is never maximised nor full screen, whatever a window
    // manager offers: its size hints say it cannot grow, and a state the
    // window does not show would only confuse the manager's buttons.
    if (event->type() == QEvent::WindowStateChange && !(m_template.style & kThickFrame)
        && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    QDialog::changeEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The close box is the system menu's Close command.
    event->ignore();
    // The event stays ignored, so Qt leaves the window open; hiding it is left to End.
    DispatchSysCommand(SC_CLOSE, 0);
}

// QDialog's own reject and accept would hide the window and set a result without asking the
// dialog, so both become commands.
void DialogWindow::reject() { m_dialog.SendCommand(IDCANCEL); }

void DialogWindow::accept() { m_dialog.SendCommand(IDOK); }

}  // namespace platform::qt
