// Runs a check as a user that permission bits really stop. Tests run as root
// in CI, and root ignores them, so a read-only file is only read-only to a
// child process that has dropped to the unprivileged user "nobody".
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Runs body in a child process and returns what it returned, with a note
// when the child did not end normally (a signal that killed it, say).
std::string RunInChild(const std::function<std::string()>& body);

// POSIX: RunInChild with writes past limit bytes refused (EFBIG), as a full disk
// refuses them, and SIGXFSZ left at its default, as in a program that never
// touched it: the file layer must keep it from ending the process.
std::string RunWithFileSizeLimit(std::size_t limit, const std::function<std::string()>& body);

// Runs body (in a child as nobody when we are root) and returns what it
// returned: an empty string for success, else a description of the failure.
std::string RunUnprivileged(const std::function<std::string()>& body);

// Lets the unprivileged user reach folder and read (writable: also write) file.
void ShareFolder(const std::string& folder);
void ShareFile(const std::string& file, bool writable);
