#include "platform/qt/StatusLabel.h"

#include <QPainter>

namespace platform::qt {

void StatusLabel::SetFullText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    UpdateTip();
    update();
}

void StatusLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
}

void StatusLabel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    UpdateTip();
}

void StatusLabel::UpdateTip()
{
    const bool cut = fontMetrics().horizontalAdvance(m_text) > contentsRect().width();
    setToolTip(cut ? m_text : QString());
}

}  // namespace platform::qt
