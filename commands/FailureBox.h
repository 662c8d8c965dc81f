// The dialog's side of a failure that ends a command: the text of its box,
// and the box, made from the failure's value.
#pragma once

#include "engine/Failure.h"
#include "platform/Ui.h"

#include <string>

// The text of the box the framework shows for the failure.
std::string DescribeFailure(const Failure& failure);

// The box, owned by owner, as the framework reports what escapes a handler:
// a file error with its cause's message and the error icon; memory running
// out with its own text, the warning icon, system-modal. A box that cannot be
// shown is left out.
void ShowFailureBox(platform::WindowHandle owner, const Failure& failure) noexcept;
