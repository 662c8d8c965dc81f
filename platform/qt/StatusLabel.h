// A one-line label that shows as much of its text as fits, and the whole
// text as its tooltip when it is cut: the status line of a dialog. A path it
// holds is shortened in its middle, keeping the file name and the words
// around it whole; a text with a shorter wording shows that one where the
// whole does not fit; any other text is cut at its end.
#pragma once

#include <QFrame>
#include <QString>

namespace platform::qt {

class StatusLabel : public QFrame {
public:
    explicit StatusLabel(QWidget* parent) : QFrame(parent) {}
    void SetFullText(const QString& text, const QString& path = QString(), const QString& shorter = QString());
    const QString& FullText() const { return m_text; }
    // What it draws at its present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTip();
    QString m_text;
    QString m_path;
    QString m_shorter;
};

}  // namespace platform::qt
