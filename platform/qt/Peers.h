// Widgets that mirror the control objects bound to them: a push button's
// enabled state, a list box's items and selection. A user's selection in the
// list goes back to its CListBox before LBN_SELCHANGE is dispatched, and a
// key pressed in the list is offered to the dialog first.
#pragma once

#include "platform/Controls.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <functional>

class CDialog;

namespace platform::qt {

// Binds a widget to the control object that DDX_Control attaches to it.
class WidgetPeer : public ControlPeer {
public:
    explicit WidgetPeer(QWidget* widget) : m_widget(widget) {}
    ~WidgetPeer() override;
    void Attached(CWnd* control) override;
    void EnabledChanged(bool enabled) override;
    std::string InitialText() const override;
    bool InitiallyVisible() const override;
    void TextChanged(const std::string& text) override;
    void ToolTipChanged(const std::string& text) override;
    void FocusRequested() override;
    void VisibilityChanged(bool visible) override;
    void ProgressChanged(int lower, int upper, int position) override;
    // The window goes away: the control object lives on alone.
    virtual void Detach();
    QWidget* Widget() const { return m_widget; }

protected:
    QPointer<QWidget> m_widget;
    CWnd* m_control = nullptr;
};

// The items of a list box as a model. It reads them from the list itself and
// keeps only their count, which follows the list's change notices, so that
// the view sees each change between its begin and its end.
class ListModel : public QAbstractListModel {
public:
    // The mark beside an item's path, for the delegate to draw.
    static constexpr int MarkRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Show(const CListBox* list);  // the whole list anew
    void Inserted(int row);
    void Deleted(int row);
    void Changed(int row);

private:
    const CListBox* m_list = nullptr;
    int m_rows = 0;
};

// Rows as tall as the font's glyphs reach, underscores and descenders
// included, with the item's mark in a narrow column before its path, which
// is shortened in its middle when it does not fit; the tooltip shows the item's outcome and, when the list cuts the path off, the
// whole path.
class ListItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static int RowHeight(const QFontMetrics& metrics);
    // The width of the column the marks are drawn in.
    static int MarkWidth(const QFontMetrics& metrics);
};

// A single-selection list as the classic list box behaves: a click or a key
// always selects, nothing but emptying the list clears the selection.
class ListView : public QListView {
public:
    explicit ListView(QWidget* parent);
    // Sees each key first; true when it was taken care of.
    void SetKeyHandler(std::function<bool(QKeyEvent*)> handler) { m_keyHandler = std::move(handler); }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool(QKeyEvent*)> m_keyHandler;
};

class ListPeer : public WidgetPeer {
public:
    ListPeer(ListView* view, CDialog& dialog, int id);
    void Attached(CWnd* control) override;
    void Detach() override;
    void ItemInserted(int index) override;
    void ItemDeleted(int index) override;
    void ItemsReset() override;
    void SelectionChanged(int index) override;
    void RedrawChanged(bool redraw) override;
    void ItemChanged(int index) override;

private:
    void UserSelected();
    bool KeyPressed(QKeyEvent* event);

    QPointer<ListView> m_view;
    QPointer<ListModel> m_model;  // a child of the view
    CDialog& m_dialog;
    int m_id;
    CListBox m_ownList;           // the store while no CListBox is bound
    CListBox* m_list = &m_ownList;
    bool m_syncing = false;
};

}  // namespace platform::qt
