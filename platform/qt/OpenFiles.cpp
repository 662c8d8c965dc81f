// The open-file dialog: Qt's own, not the desktop's, so it behaves the same
// everywhere and keeps no history (see Startup.cpp).
#include "platform/qt/FileAnswer.h"
#include "platform/qt/QtUi.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>

#include <exception>
#include <limits>

namespace platform::qt {

namespace {

// Answers what the user chose, typed or pasted, and reads a typed pattern
// as a filter of the view, as the Windows dialog does.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(QWidget* parent, bool mustExist) : QFileDialog(parent), m_mustExist(mustExist)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        if (QLineEdit* field = NameField()) {
            // The field holds every chosen name, however many; by default it
            // would cut a long selection or paste short.
            field->setMaxLength(std::numeric_limits<int>::max());
            connect(field, &QLineEdit::textChanged, this, [this] { KeepOpenOn(); });
        }
    }

    const QStringList& Chosen() const { return m_chosen; }
    // What accept() threw inside Qt's event delivery, to be thrown again once
    // the dialog is over.
    std::exception_ptr Failure() const { return m_failure; }

protected:
    void accept() override
    {
        try {
            Accept();
        } catch (...) {
            m_failure = std::current_exception();
            QDialog::reject();
        }
    }

    void Accept()
    {
        const QStringList typed = TypedPaths();
        if (!typed.isEmpty() && FilterView(typed))
            return;
        QStringList chosen = selectedFiles();
        // The view selects typed names only once it has listed them, which
        // lags while a folder loads: when all it holds was typed, the field
        // is the answer. Otherwise the user chose in the view (a folder
        // among files, say), and the view is.
        const QSet<QString> typedSet(typed.begin(), typed.end());
        bool fromField = !typed.isEmpty();
        for (const QString& file : chosen)
            fromField = fromField && typedSet.contains(QDir::cleanPath(file));
        if (fromField)
            chosen = typed;
        if (m_mustExist || chosen.isEmpty() || (chosen.size() == 1 && QFileInfo(chosen.first()).isDir())) {
            QFileDialog::accept();  // checks the names, or opens the folder
            m_chosen = selectedFiles();
            return;
        }
        m_chosen = chosen;
        QDialog::accept();
    }

    void showEvent(QShowEvent* event) override
    {
        // Qt turns Open off while a typed name is not in the view (not yet
        // listed, filtered out, or a pattern); the answer is read from the
        // field, so Open stays on whenever it holds a name. The button is
        // made anew with the accept mode, so it is found only now.
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            m_open = buttons->button(QDialogButtonBox::Open);
        if (m_open)
            m_open->installEventFilter(this);
        QFileDialog::showEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_open && event->type() == QEvent::EnabledChange)
            KeepOpenOn();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void KeepOpenOn()
    {
        const QLineEdit* field = NameField();
        if (m_open && !m_open->isEnabled() && field && !field->text().trimmed().isEmpty())
            m_open->setEnabled(true);
    }

    QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // The field's names as full paths, relative ones in the folder shown.
    QStringList TypedPaths() const
    {
        QStringList paths;
        const QLineEdit* field = NameField();
        if (!field)
            return paths;
        const QDir folder = directory();
        for (const std::string& name : TypedNames(field->text().toStdString()))
            paths << QDir::cleanPath(folder.absoluteFilePath(QString::fromStdString(name)));
        return paths;
    }

    // Typed patterns (*.jpeg) become the view's filter, in their folder.
    bool FilterView(const QStringList& typed)
    {
        QStringList patterns;
        QString folder;
        for (const QString& path : typed) {
            const QFileInfo info(path);
            if (!IsNamePattern(info.fileName().toStdString()))
                return false;
            patterns << info.fileName();
            folder = info.path();
        }
        if (folder != QDir::cleanPath(directory().absolutePath()))
            setDirectory(folder);
        if (auto* model = findChild<QFileSystemModel*>())
            model->setNameFilters(patterns);
        return true;
    }

    bool m_mustExist;
    QPointer<QPushButton> m_open;
    QStringList m_chosen;
    std::exception_ptr m_failure;
};

}  // namespace

int QtUi::OpenFiles(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset)
{
    QWidget* owner = FindWindow(request.owner);
    OpenFileDialog dialog(owner, (request.flags & OFN_FILEMUSTEXIST) != 0);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                              : QFileDialog::ExistingFile);
    // The filter's label, with its pattern in brackets unless it shows it
    // already; matched ignoring letter case.
    const QString label = QString::fromUtf8(request.filterLabel);
    const QString pattern = QString::fromUtf8(request.filterPattern);
    if (!pattern.isEmpty()) {
        const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
        dialog.setNameFilter(label.contains(shown, Qt::CaseInsensitive) ? label
                                                                        : label + QLatin1Char(' ') + shown);
    }
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    const int result = RunNested(dialog, owner);
    if (dialog.Failure())
        std::rethrow_exception(dialog.Failure());
    if (result != QDialog::Accepted)
        return IDCANCEL;

    // Paths cross the seam in UTF-8, as Qt 6 hands them to Linux's file calls.
    std::vector<std::string> paths;
    for (const QString& file : dialog.Chosen())
        paths.push_back(file.toStdString());
    return LayOutOpenFileAnswer(paths, answer, fileOffset) ? IDOK : IDCANCEL;
}

}  // namespace platform::qt
