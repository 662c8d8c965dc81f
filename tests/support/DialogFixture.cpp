/*
 * Defines the one handle that DialogTest gives its dialog and expects as its boxes' owner.
 */
#include "support/DialogFixture.h"

platform::WindowHandle const DialogTest::kMain = reinterpret_cast<platform::WindowHandle>(0x5150);
