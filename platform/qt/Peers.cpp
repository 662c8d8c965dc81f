/*
 * Carries state both ways between control objects and Qt widgets. A control's change notice
 * reaches its peer, which sets the widget; a selection or Delete key in the list view goes from
 * the peer to the dialog, a selection being stored in the list box first. The list model keeps a
 * row count but no items, so each insertion or deletion must be reported to it for count and list
 * to agree. One flag in the list peer tells selection changes made by code from the user's.
 * Widgets are held by QPointer, so notices that arrive after a widget is gone do nothing.
 */
#include "platform/qt/Peers.h"

#include "platform/Dialog.h"
#include "platform/ElidePath.h"
#include "platform/ErrorReport.h"
#include "platform/qt/Handles.h"

#include "platform/qt/StatusLabel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QString>
#include <QToolTip>

#include <algorithm>

namespace platform::qt {

// A virtual call in a destructor stays in this class: ListPeer's override does not run here, as
// its members are already destroyed.
WidgetPeer::~WidgetPeer() { Detach(); }

void WidgetPeer::Attached(CWnd* control)
{
    m_control = control;
    control->m_hWnd = Handle(m_widget);
}

void WidgetPeer::EnabledChanged(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

std::string WidgetPeer::InitialText() const
{
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        text = button->text();
    else if (auto* label = dynamic_cast<StatusLabel*>(m_widget.data()))
        text = label->FullText();
    return text.toStdString();
}

// Asks isHidden, not isVisible: a child of a window not yet shown is never visible, but counts as
// hidden only when it was hidden explicitly.
bool WidgetPeer::InitiallyVisible() const { return m_widget && !m_widget->isHidden(); }

void WidgetPeer::TextChanged(const std::string& text)
{
    const QString qtext = QString::fromUtf8(text.c_str());
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        button->setText(qtext);
    else if (auto* label = dynamic_cast<StatusLabel*>(m_widget.data())) {
        // With no control bound, or one that is not a CStatic, the cast gives null and the label
        // gets empty strings for both extras.
        const auto* line = dynamic_cast<const CStatic*>(m_control);
        label->SetFullText(qtext, line ? QString::fromStdString(line->GetPathInText()) : QString(),
                           line ? QString::fromStdString(line->GetShorterText()) : QString());
    }
}

void WidgetPeer::ToolTipChanged(const std::string& text)
{
    if (m_widget)
        m_widget->setToolTip(QString::fromStdString(text));
}

void WidgetPeer::FocusRequested()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void WidgetPeer::VisibilityChanged(bool visible)
{
    if (m_widget)
        m_widget->setVisible(visible);
}

void WidgetPeer::ProgressChanged(int lower, int upper, int position)
{
    if (auto* bar = qobject_cast<QProgressBar*>(m_widget)) {
        // The range spans at least one step, because Qt shows 0 to 0 as a busy bar. The position
        // is clamped, because Qt ignores a value out of range: with 0 to 10, position 12 shows as
        // 10.
        bar->setRange(lower, upper > lower ? upper : lower + 1);
        bar->setValue(position < lower ? lower : position > upper ? upper : position);
    }
}

void WidgetPeer::Detach()
{
    if (!m_control)
        return;
    // The member is cleared before the control is called, so a nested or second Detach, such as
    // the destructor's, returns at the check above.
    CWnd* control = m_control;
    m_control = nullptr;
    control->m_hWnd = nullptr;
    control->AttachControl(control->GetDlgCtrlID(), nullptr);
}

// Only the root has rows. The count is the one last announced to the view, not the list's own,
// which may already have changed.
int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Called from the view's drawing: a copy that fails draws nothing.
    return RunQuietly(
        [&]() -> QVariant {
            if (!index.isValid() || index.row() >= m_rows || !m_list)
                return {};
            std::string text;
            if (role == Qt::DisplayRole) {
                if (m_list->GetText(index.row(), text) == LB_ERR)
                    return {};
            } else if (role == MarkRole) {
                text = m_list->GetItemMark(index.row());
            } else if (role == Qt::ToolTipRole) {
                text = m_list->GetItemTip(index.row());
            } else {
                return {};
            }
            return QString::fromUtf8(text.c_str());
        },
        QVariant());
}

// List and count change together between begin and end, so the view never pairs one list with the
// other's count. A null list has no rows.
void ListModel::Show(const CListBox* list)
{
    beginResetModel();
    m_list = list;
    m_rows = list ? list->GetCount() : 0;
    endResetModel();
}

// The row may run from 0 to the present count: with three rows, 3 appends. Deleted takes only rows
// that exist.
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

void ListModel::Changed(int row)
{
    // These are the three roles that data answers; a row outside the count is ignored.
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row), index(row), {Qt::DisplayRole, MarkRole, Qt::ToolTipRole});
}

// Room for two capitals and two pixels: an X 8 pixels wide gives 18. Painting, size hint and
// tooltip all depend on this one width.
int ListItemDelegate::MarkWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QLatin1Char('X')) * 2 + 2;
}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // The row's background and selection across the whole width, the mark in
    // its column, then the path after it as the base draws text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    const int markWidth = MarkWidth(opt.fontMetrics);
    const QString mark = index.data(ListModel::MarkRole).toString();
    if (!mark.isEmpty()) {
        painter->save();
        QFont bold = opt.font;
        bold.setBold(true);
        painter->setFont(bold);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(opt.rect.left(), opt.rect.top(), markWidth, opt.rect.height()),
                          Qt::AlignCenter, mark);
        painter->restore();
    }
    // The path after it, shortened in its middle when it does not fit: the
    // file name stays readable on every row. The item's text stays whole.
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    // Moving the left edge keeps the right one, so a 200 pixel row with an 18 pixel mark column
    // leaves 182. The style may paint a background in this rectangle, which must not cover the
    // mark.
    text.rect.setLeft(option.rect.left() + markWidth);
    if (style) {
        // The inset Qt's common style leaves on each side of item text. With a margin of 3, a
        // rectangle of 182 leaves 176 pixels for the path.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QFontMetrics& metrics = text.fontMetrics;
        const std::string shown = ElidePath(
            text.text.toStdString(), text.rect.width() - 2 * margin,
            [&metrics](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); });
        text.text = QString::fromStdString(shown);
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, widget);
    } else {
        // The base fills in the text from the index again, so a path shortened beforehand would be
        // lost; here only the moved rectangle takes effect.
        QStyledItemDelegate::paint(painter, text, index);
    }
}

int ListItemDelegate::RowHeight(const QFontMetrics& metrics)
{
    // Underscores and descenders may reach below the font's stated descent.
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("_gjpqy|\u00C5\u00C9\u76F8"));
    // Heights are measured from the baseline with y growing downwards, so the ascent is negated.
    // With ascent 12, descent 3 and ink from -13 to 4, the height is 4 + 13 + 1 + 2 = 20; the 1 is
    // there because a QRect's bottom is inclusive.
    const int top = std::min(-metrics.ascent(), ink.top());
    const int bottom = std::max(metrics.descent(), ink.bottom());
    return bottom - top + 1 + 2;  // and a pixel of room above and below
}

// The width is that of the whole path plus the mark column, not of the shortened text; helpEvent
// relies on this to tell whether the path fits.
QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), RowHeight(option.fontMetrics)));
    size.setWidth(size.width() + MarkWidth(option.fontMetrics));
    return size;
}

bool ListItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The item's outcome; and a path that the list cuts off, whole.
    QStringList lines;
    if (sizeHint(option, index).width() > view->viewport()->width())
        lines << index.data(Qt::DisplayRole).toString();
    const QString outcome = index.data(Qt::ToolTipRole).toString();
    if (!outcome.isEmpty())
        lines << outcome;
    // With nothing to tell, an earlier row's tip is taken down. The event counts as handled either
    // way, so the base shows no tip of its own.
    if (!lines.isEmpty()) {
        QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), view->viewport(),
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
    // The view may take one item's size for all, which suits rows whose height comes from the
    // font. Widths differ, so helpEvent measures its own item.
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);  // clipped, as the classic list shows a long path
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new ListItemDelegate(this));
    // The list has no context menu of its own, and a right click on it does
    // not reach the dialog's.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    // A click below the last row leaves the selection as it is.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    // Events for which Qt wants no change keep that answer, except key presses: control+arrow
    // would otherwise move the caret without selecting.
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
    // setModel makes a new selection model, so the connection must come after it. Both handlers
    // capture the peer, which must outlive their use by the view.
    view->setModel(m_model);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { UserSelected(); });
    view->SetKeyHandler([this](QKeyEvent* event) { return KeyPressed(event); });
}

void ListPeer::Attached(CWnd* control)
{
    // The model is not switched here: it reads its former list until ItemsReset shows it the new
    // one.
    WidgetPeer::Attached(control);
    if (CListBox* list = dynamic_cast<CListBox*>(control))
        m_list = list;
}

void ListPeer::Detach()
{
    WidgetPeer::Detach();
    // Falls back to the peer's own list, so that neither peer nor model keeps a pointer to a list
    // box that may be destroyed next.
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
    // Removing the selected row makes Qt change the selection; the flag keeps UserSelected from
    // reporting that as the user's choice.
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
    // A model reset drops the view's selection, so it is set again from the list.
    SelectionChanged(m_list->GetCurSel());
}

void ListPeer::SelectionChanged(int index)
{
    if (!m_view || !m_model)
        return;
    const bool wasSyncing = m_syncing;  // also called while a user's selection is taken over
    m_syncing = true;
    QItemSelectionModel* selection = m_view->selectionModel();
    // Moves the caret along with the selection. An index out of range, such as -1 for none, clears
    // the selection but leaves the caret.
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

void ListPeer::ItemChanged(int index)
{
    if (m_model)
        m_model->Changed(index);
}

void ListPeer::UserSelected()
{
    if (m_syncing || !m_view)
        return;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    m_syncing = true;
    // The list box is updated before the command is sent, so a handler that asks for the current
    // selection gets the new row.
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
    // In the Windows protocol -2 means the dialog did all that the key calls for. Only then does
    // the view skip the key; with any other result it handles the key itself.
    return m_dialog.Dispatch(key) && key.keyResult == -2;
}

}  // namespace platform::qt
