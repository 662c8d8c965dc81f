// Widgets that mirror the control objects bound to them: a push button's
// enabled state, a list box's items and selection. A user's selection in the
// list goes back to its CListBox before LBN_SELCHANGE is dispatched.
#pragma once

#include "platform/Controls.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <string>
#include <vector>

class CDialog;

namespace platform::qt {

// Binds a widget to the control object that DDX_Control attaches to it.
class WidgetPeer : public ControlPeer {
public:
    explicit WidgetPeer(QWidget* widget) : m_widget(widget) {}
    ~WidgetPeer() override;
    void Attached(CWnd* control) override;
    void EnabledChanged(bool enabled) override;
    void Detach();  // the window goes away: the control object lives on alone
    QWidget* Widget() const { return m_widget; }

protected:
    QPointer<QWidget> m_widget;
    CWnd* m_control = nullptr;
};

// The list's items as a model; holds its own copy so that the view always
// sees a consistent list between change notifications.
class ListModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Sync(const std::vector<std::string>& items);

private:
    std::vector<std::string> m_items;
};

// A single-selection list as the classic list box behaves: a click or a key
// always selects, nothing but emptying the list clears the selection.
class ListView : public QListView {
public:
    explicit ListView(QWidget* parent);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

class ListPeer : public WidgetPeer {
public:
    ListPeer(ListView* view, CDialog& dialog, int id);
    void Attached(CWnd* control) override;
    void ContentChanged() override;

private:
    void UserSelected();

    QPointer<ListView> m_view;
    QPointer<ListModel> m_model;  // a child of the view
    CDialog& m_dialog;
    int m_id;
    CListBox m_ownList;           // the store while no CListBox is bound
    CListBox* m_list = &m_ownList;
    bool m_syncing = false;
};

}  // namespace platform::qt
