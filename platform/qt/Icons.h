// The program's icons: shared, loaded once and never destroyed.
#pragma once

#include "platform/Ui.h"

#include <QIcon>
#include <QImage>
#include <QList>

namespace platform::qt {

// The icon size of the system metrics SM_CXICON and SM_CYICON.
constexpr int kIconSize = 32;

IconHandle LoadIcon(UINT id);  // null for an unknown id
QIcon* IconFromHandle(IconHandle icon);
// Every image of an .ico file's bytes, through Qt's ICO reader.
QList<QImage> ImagesFromIco(const QByteArray& data);

}  // namespace platform::qt
