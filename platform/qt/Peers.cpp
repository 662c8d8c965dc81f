#include "platform/qt/Peers.h"

#include "platform/Dialog.h"
#include "platform/qt/QtUi.h"

#include <QEvent>
#include <QString>

namespace platform::qt {

WidgetPeer::~WidgetPeer() { Detach(); }

void WidgetPeer::Attached(CWnd* control)
{
    m_control = control;
    control->m_hWnd = QtUi::Handle(m_widget);
}

void WidgetPeer::EnabledChanged(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void WidgetPeer::Detach()
{
    if (!m_control)
        return;
    CWnd* control = m_control;
    m_control = nullptr;
    control->m_hWnd = nullptr;
    control->AttachControl(control->GetDlgCtrlID(), nullptr);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount({}))
        return {};
    return QString::fromLocal8Bit(m_items[static_cast<std::size_t>(index.row())].c_str());
}

void ListModel::Sync(const std::vector<std::string>& items)
{
    if (items == m_items)
        return;
    // One item added, the common change: insert it so the view keeps its place.
    if (items.size() == m_items.size() + 1) {
        std::size_t at = 0;
        while (at < m_items.size() && m_items[at] == items[at])
            ++at;
        if (std::equal(m_items.begin() + static_cast<std::ptrdiff_t>(at), m_items.end(),
                       items.begin() + static_cast<std::ptrdiff_t>(at) + 1)) {
            beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
            m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), items[at]);
            endInsertRows();
            return;
        }
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

ListView::ListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);  // clipped, as the classic list shows a long path
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list has no context menu of its own, and a right click on it does
    // not reach the dialog's.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags == QItemSelectionModel::NoUpdate && event && event->type() != QEvent::KeyPress)
        return flags;
    // Control+click and control+arrow select as a plain click or arrow does.
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

ListPeer::ListPeer(ListView* view, CDialog& dialog, int id)
    : WidgetPeer(view), m_view(view), m_model(new ListModel), m_dialog(dialog), m_id(id)
{
    m_model->setParent(view);
    view->setModel(m_model);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { UserSelected(); });
}

void ListPeer::Attached(CWnd* control)
{
    WidgetPeer::Attached(control);
    if (CListBox* list = dynamic_cast<CListBox*>(control))
        m_list = list;
}

void ListPeer::ContentChanged()
{
    if (!m_view || !m_model)
        return;
    m_syncing = true;
    m_model->Sync(m_list->Items());
    const int selected = m_list->GetCurSel();
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selected >= 0 && selected < m_model->rowCount({})) {
        const QModelIndex index = m_model->index(selected);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selection->clearSelection();
    }
    m_syncing = false;
}

void ListPeer::UserSelected()
{
    if (m_syncing || !m_view)
        return;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    m_syncing = true;
    m_list->SetCurSel(rows.first().row());
    m_syncing = false;
    m_dialog.SendCommand(static_cast<UINT>(m_id), LBN_SELCHANGE);
}

}  // namespace platform::qt
