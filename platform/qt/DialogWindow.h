// The window of one CDialog in a modal run: built from its template, it turns
// clicks, keys, the close box, paint requests, the system-menu stand-in and
// dropped files into events of the dialog's tables.
#pragma once

#include "platform/Dialog.h"
#include "platform/qt/DialogTemplates.h"

#include <QDialog>
#include <QPainter>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace platform::qt {

class WidgetPeer;

// Items appended to a window's system menu. A Linux window manager's menu
// cannot be extended, so they are offered in the dialog's context menu.
struct SystemMenuItems {
    struct Item {
        bool separator;
        UINT id;
        std::string text;
    };
    std::vector<Item> items;
};

class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog& dialog, const DialogTemplate& source, QWidget* owner);
    ~DialogWindow() override;

    CDialog& Dialog() const { return m_dialog; }
    const DialogTemplate& Template() const { return m_template; }
    bool HasSystemMenu() const;
    SystemMenuItems& MenuItems() { return m_menu; }

    // Creates the controls and registers their peers with the dialog.
    void BuildControls();
    void FocusFirstTabStop();
    // Centres the window over its owner, or in the work area.
    void Place();
    // Runs until End; returns at once if it has ended already.
    void RunLoop();
    void End(int result);
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    // Unbinds the control objects before the window goes away.
    void DetachControls();

    void ShowSystemMenu(const QPoint& globalPos);
    void DispatchSysCommand(UINT id, std::intptr_t lParam);
    // What the system menu's command does when the dialog handles it not:
    // closing cancels, minimizing and restoring act on the window.
    void DefaultSysCommand(UINT id);

    // The paint context, open only while a paint request is dispatched.
    QPainter* BeginPaintContext();
    void EndPaintContext();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;
    void accept() override;

private:
    // target: the control the key went to.
    bool HandleKey(QKeyEvent* event, QWidget* target);
    bool GuardedKey(QKeyEvent* event, QWidget* target);
    void PressEnter(QWidget* target);
    void RouteHelp();
    QWidget* CreateControl(const ControlTemplate& control);

    CDialog& m_dialog;
    const DialogTemplate& m_template;
    std::vector<std::unique_ptr<WidgetPeer>> m_peers;
    std::vector<QWidget*> m_controls;  // in tab order
    SystemMenuItems m_menu;
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_result = IDCANCEL;
    bool m_painting = false;
    std::optional<QPainter> m_painter;
};

}  // namespace platform::qt
