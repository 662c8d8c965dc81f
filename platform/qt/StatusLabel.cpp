/*
 * Keeps the strings whole and works out the visible wording at each paint, so it follows the
 * current width. The tooltip is stored instead, and so is refreshed on both new text and a resize.
 */
#include "platform/qt/StatusLabel.h"

#include "platform/ElidePath.h"

#include <QPainter>

namespace platform::qt {

void StatusLabel::SetFullText(const QString& text, const QString& path, const QString& shorter)
{
    if (text == m_text && path == m_path && shorter == m_shorter)
        return;
    m_text = text;
    m_path = path;
    m_shorter = shorter;
    UpdateTip();
    update();
}

void StatusLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

QString StatusLabel::ShownText() const
{
    const QFontMetrics metrics = fontMetrics();
    return QString::fromStdString(
        ElideLine(m_text.toStdString(), m_path.toStdString(), m_shorter.toStdString(), contentsRect().width(),
                  [&metrics](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); }));
}

void StatusLabel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    UpdateTip();
}

void StatusLabel::UpdateTip()
{
    // Text exactly as wide as the area counts as fitting: 200 pixels in 200 gives no tooltip, 201
    // does. An empty string clears an earlier one.
    const bool cut = fontMetrics().horizontalAdvance(m_text) > contentsRect().width();
    setToolTip(cut ? m_text : QString());
}

}  // namespace platform::qt
