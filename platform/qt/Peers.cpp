#include "platform/qt/Peers.h"

#include "platform/Dialog.h"
#include "platform/ErrorReport.h"
#include "platform/qt/QtUi.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QString>
#include <QToolTip>

#include <algorithm>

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

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Called from the view's drawing: a copy that fails draws nothing.
    return RunQuietly(
        [&]() -> QVariant {
            std::string text;
            if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows || !m_list ||
                m_list->GetText(index.row(), text) == LB_ERR)
                return {};
            return QString::fromUtf8(text.c_str());
        },
        QVariant());
}

void ListModel::Show(const CListBox* list)
{
    beginResetModel();
    m_list = list;
    m_rows = list ? list->GetCount() : 0;
    endResetModel();
}

void ListModel::Inserted(int row)
{
    beginInsertRows({}, row, row);
    ++m_rows;
    endInsertRows();
}

void ListModel::Deleted(int row)
{
    beginRemoveRows({}, row, row);
    --m_rows;
    endRemoveRows();
}

int ListItemDelegate::RowHeight(const QFontMetrics& metrics)
{
    // Underscores and descenders may reach below the font's stated descent.
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("_gjpqy|\u00C5\u00C9\u76F8"));
    const int top = std::min(-metrics.ascent(), ink.top());
    const int bottom = std::max(metrics.descent(), ink.bottom());
    return bottom - top + 1 + 2;  // and a pixel of room above and below
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), RowHeight(option.fontMetrics)));
    return size;
}

bool ListItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Only a path that the list cuts off needs to be shown whole.
    if (QStyledItemDelegate::sizeHint(option, index).width() > view->viewport()->width()) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                           view->visualRect(index));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

ListView::ListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);  // clipped, as the classic list shows a long path
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ListItemDelegate(this));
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

void ListView::keyPressEvent(QKeyEvent* event)
{
    if (m_keyHandler && m_keyHandler(event)) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

ListPeer::ListPeer(ListView* view, CDialog& dialog, int id)
    : WidgetPeer(view), m_view(view), m_model(new ListModel), m_dialog(dialog), m_id(id)
{
    m_model->setParent(view);
    m_model->Show(m_list);
    view->setModel(m_model);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { UserSelected(); });
    view->SetKeyHandler([this](QKeyEvent* event) { return KeyPressed(event); });
}

void ListPeer::Attached(CWnd* control)
{
    WidgetPeer::Attached(control);
    if (CListBox* list = dynamic_cast<CListBox*>(control))
        m_list = list;
}

void ListPeer::Detach()
{
    WidgetPeer::Detach();
    m_list = &m_ownList;
    if (m_model)
        m_model->Show(m_list);
}

void ListPeer::ItemInserted(int index)
{
    if (!m_model)
        return;
    m_syncing = true;
    m_model->Inserted(index);
    m_syncing = false;
}

void ListPeer::ItemDeleted(int index)
{
    if (!m_model)
        return;
    m_syncing = true;
    m_model->Deleted(index);
    m_syncing = false;
}

void ListPeer::ItemsReset()
{
    if (!m_model)
        return;
    m_syncing = true;
    m_model->Show(m_list);
    m_syncing = false;
    SelectionChanged(m_list->GetCurSel());
}

void ListPeer::SelectionChanged(int index)
{
    if (!m_view || !m_model)
        return;
    const bool wasSyncing = m_syncing;  // also called while a user's selection is taken over
    m_syncing = true;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (index >= 0 && index < m_model->rowCount({}))
        selection->setCurrentIndex(m_model->index(index),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->clearSelection();
    m_syncing = wasSyncing;
}

void ListPeer::RedrawChanged(bool redraw)
{
    if (m_view)
        m_view->setUpdatesEnabled(redraw);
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

bool ListPeer::KeyPressed(QKeyEvent* event)
{
    // A Windows list box hands its dialog each key by its virtual key; the
    // dialog's table knows only Delete.
    if (event->key() != Qt::Key_Delete || !m_view)
        return false;
    Event key;
    key.kind = EventKind::VKeyToItem;
    key.key = VK_DELETE;
    key.listBox = m_list;
    const QModelIndex caret = m_view->currentIndex();
    key.caretIndex = caret.isValid() ? static_cast<UINT>(caret.row()) : 0;
    return m_dialog.Dispatch(key) && key.keyResult == -2;
}

}  // namespace platform::qt
