// How the Qt backend names a window to the seam: by the widget's address.
// Its own header, so that the windows and peers that name themselves need
// nothing of QtUi, which builds them.
#pragma once

#include "platform/Ui.h"

class QWidget;

namespace platform::qt {

inline WindowHandle Handle(QWidget* widget) { return reinterpret_cast<WindowHandle>(widget); }

}  // namespace platform::qt
