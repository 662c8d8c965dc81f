// Build tool: writes each image of an .ico file as <folder>/<size>.png, for
// the icon theme that the desktop entry names.
#include "platform/qt/Icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICO FOLDER\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QList<QImage> images = platform::qt::ImagesFromIco(file.readAll());
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    int written = 0;
    for (const QImage& image : images) {
        const QString name =
            QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(image.width());
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        ++written;
    }
    return written > 0 ? 0 : 1;
}
