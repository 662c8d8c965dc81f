// A one-line label that shows as much of its text as fits, with an ellipsis
// at the end, and the whole text as its tooltip when it is cut: the status
// line of a dialog, which may hold a long path.
#pragma once

#include <QFrame>
#include <QString>

namespace platform::qt {

class StatusLabel : public QFrame {
public:
    explicit StatusLabel(QWidget* parent) : QFrame(parent) {}
    void SetFullText(const QString& text);
    const QString& FullText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTip();
    QString m_text;
};

}  // namespace platform::qt
