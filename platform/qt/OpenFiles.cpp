// The open-file dialog: Qt's own, not the desktop's, so it behaves the same
// everywhere and keeps no history (see Startup.cpp).
#include "platform/qt/FileAnswer.h"
#include "platform/qt/QtUi.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace platform::qt {

namespace {

// Without OFN_FILEMUSTEXIST a typed name that names no file is an answer too.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(QWidget* parent, bool mustExist) : QFileDialog(parent), m_mustExist(mustExist) {}

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (m_mustExist || files.isEmpty() || (files.size() == 1 && QFileInfo(files.first()).isDir())) {
            QFileDialog::accept();  // checks the names, or opens the folder
            return;
        }
        QDialog::accept();
    }

private:
    bool m_mustExist;
};

constexpr std::uint32_t kFileMustExist = 0x00001000;  // OFN_FILEMUSTEXIST

}  // namespace

int QtUi::OpenFiles(const OpenFileRequest& request, char* buffer, std::size_t size,
                    std::uint16_t* fileOffset)
{
    QWidget* owner = FindWindow(request.owner);
    OpenFileDialog dialog(owner, (request.flags & kFileMustExist) != 0);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                              : QFileDialog::ExistingFile);
    // The filter's label, with its pattern in brackets unless it shows it
    // already; matched ignoring letter case.
    const QString label = QString::fromLocal8Bit(request.filterLabel);
    const QString pattern = QString::fromLocal8Bit(request.filterPattern);
    if (!pattern.isEmpty()) {
        const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
        dialog.setNameFilter(label.contains(shown, Qt::CaseInsensitive) ? label
                                                                        : label + QLatin1Char(' ') + shown);
    }
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    if (RunNested(dialog, owner) != QDialog::Accepted)
        return IDCANCEL;

    std::vector<std::string> paths;
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(file).toStdString());
    return LayOutOpenFileAnswer(paths, buffer, size, fileOffset) ? IDOK : IDCANCEL;
}

}  // namespace platform::qt
