/*
 * Lets a test act inside modal windows, whose nested event loops block the code that opened them.
 * WhenShown is the base: it polls the top-level windows on a timer, and the dialog, message box
 * and file dialog helpers are WhenShown with a different match. Such a watch must be set before
 * the call that opens the window, since that call returns when the window closes. The remaining
 * helpers work at once on a window already open, except ShowFolder, which waits for a listing, and
 * ArmWatchdog, whose timer is shared by its callers.
 */
#include "UiScript.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace uitest {

QTimer* WhenShown(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action)
{
    // Owned by the application, so that a watch for a window that never
    // came (a run stopped before its last box) goes with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, match, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && match(widget)) {
                // Stopped before the action runs: an action that opens another modal window runs a
                // nested loop, where a live timer would tick again and act twice on this window.
                // deleteLater keeps the timer, and the captures in use here, alive until control
                // is back in the outer loop. After that the pointer WhenShown returned is
                // dangling.
                timer->stop();
                timer->deleteLater();
                action(widget);
                return;
            }
        }
    });
    timer->start();
    return timer;
}

QWidget* DialogWindowOf(unsigned templateId)
{
    const QString name = QStringLiteral("dialog_%1").arg(templateId);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == name)
            return widget;
    return nullptr;
}

void WhenDialogShown(unsigned templateId, std::function<void(QWidget*)> action)
{
    const QString name = QStringLiteral("dialog_%1").arg(templateId);
    WhenShown([name](QWidget* w) { return w->objectName() == name; }, std::move(action));
}

void WhenBoxShown(std::function<void(QMessageBox*)> action)
{
    WhenShown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
              [action](QWidget* w) { action(static_cast<QMessageBox*>(w)); });
}

bool CentredIn(const QRect& inner, const QRect& outer, int slack)
{
    // Left gap minus right gap, so an odd pixel left over gives 1 or -1: inner 10..88 in outer
    // 0..99 has gaps 10 and 11, dx = -1, which a slack of 1 accepts.
    const int dx = (inner.left() - outer.left()) - (outer.right() - inner.right());
    const int dy = (inner.top() - outer.top()) - (outer.bottom() - inner.bottom());
    return dx >= -slack && dx <= slack && dy >= -slack && dy <= slack;
}

QList<QWidget*> TabOrder(QWidget* window)
{
    QList<QWidget*> order;
    QWidget* widget = window;
    // The focus chain is a ring, so the walk ends on coming back to the window. Nested widgets are
    // skipped, but hidden or disabled children are still listed.
    do {
        widget = widget->nextInFocusChain();
        if (widget->parentWidget() == window && (widget->focusPolicy() & Qt::TabFocus))
            order.push_back(widget);
    } while (widget != window);
    return order;
}

void AnswerFileDialog(const std::string& folder, const QStringList& names, bool accept)
{
    WhenShown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
              [=](QWidget* w) {
                  auto* dialog = static_cast<QFileDialog*>(w);
                  dialog->setDirectory(QString::fromStdString(folder));
                  QStringList quoted;
                  for (const QString& name : names)
                      quoted << QLatin1Char('"') + name + QLatin1Char('"');
                  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                  // A lone name is typed bare; several become "a.jpg" "b.jpg", the form the dialog
                  // splits into separate files.
                  edit->setText(names.size() == 1 ? names.first() : quoted.join(QLatin1Char(' ')));
                  QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
              });
}

void WhenFileDialogShown(std::function<void(QFileDialog*)> action)
{
    WhenShown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
              [action](QWidget* w) { action(static_cast<QFileDialog*>(w)); });
}

bool ShowFolder(QFileDialog* dialog, const std::string& folder, int rows)
{
    dialog->setDirectory(QString::fromStdString(folder));
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // The dialog's model fills in the background, so events must run while waiting, here for up to
    // 20 seconds.
    return view && QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == rows; }, 20000);
}

void PressOpen(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Open)->click();
}

bool DropUrls(QWidget* window, const QPoint& pos, const QList<QUrl>& urls)
{
    QWidget* target = window->childAt(pos);
    QPoint at = pos;
    if (!target)
        target = window;
    while (target != window && !target->acceptDrops())
        target = target->parentWidget();
    // Event positions are relative to the widget receiving them, which may now be an ancestor of
    // the one hit.
    at = target->mapFrom(window, pos);
    if (!target->acceptDrops())
        return false;
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
}

void Dismiss(QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }

void ArmWatchdog(int seconds)
{
    static QTimer* watchdog = nullptr;
    if (!watchdog) {
        watchdog = new QTimer;
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, [] {
            std::fprintf(stderr, "a window stayed open: aborting the widget tests\n");
            std::abort();
        });
    }
    // Starting a running timer restarts it, so each call replaces the time left: 60 seconds armed
    // again after 50 end at 110. It fires from nested loops too, but needs some event loop
    // running.
    watchdog->start(seconds * 1000);
}

}  // namespace uitest
