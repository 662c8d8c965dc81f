// The dialog's side of a failure that ends a command: the text of its box,
// and the exception a handler throws for the dialog framework to report.
#pragma once

#include "engine/Failure.h"

#include <string>

// The text of the box the framework shows for the failure.
std::string DescribeFailure(const Failure& failure);

// Ends the handler with the failure: the framework around it shows the box
// (a file error with its cause's message, memory running out with its own).
[[noreturn]] void ThrowFailure(const Failure& failure);
