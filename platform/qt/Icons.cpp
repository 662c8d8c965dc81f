/*
 * Decodes the images of an icon file and hands out the program's icon as an opaque handle.
 * LoadIcon decodes the compiled-in bytes on the first request and keeps the QIcon in a map, so
 * later calls return the same pointer, which IconFromHandle casts back; callers must not delete
 * it.
 */
#include "platform/qt/Icons.h"

#include "res/resource.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

#include <map>

// res/quorvale.ico, compiled in (IconData.cpp.in).
extern const unsigned char kIcon128Data[];
extern const std::size_t kIcon128Size;

namespace platform::qt {

QList<QImage> ImagesFromIco(const QByteArray& data)
{
    QList<QImage> images;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            images.push_back(image);
    }
    return images;
}

IconHandle LoadIcon(UINT id)
{
    // Held for the whole process, as the handles are shared.
    static auto* icons = new std::map<UINT, QIcon*>;
    auto found = icons->find(id);
    if (found != icons->end())
        return reinterpret_cast<IconHandle>(found->second);
    if (id != IDR_MAINFRAME)
        return nullptr;
    // Wraps the bytes without copying them, which works because the compiled-in array lives as
    // long as the process.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(kIcon128Data),
                                                    static_cast<qsizetype>(kIcon128Size));
    // Each image is added as a pixmap of its own, so QIcon can pick the size that fits.
    auto* icon = new QIcon;
    for (const QImage& image : ImagesFromIco(data))
        icon->addPixmap(QPixmap::fromImage(image));
    (*icons)[id] = icon;
    return reinterpret_cast<IconHandle>(icon);
}

QIcon* IconFromHandle(IconHandle icon) { return reinterpret_cast<QIcon*>(icon); }

}  // namespace platform::qt
