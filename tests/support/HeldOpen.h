// Another program holding a file open in a way that excludes the tool's
// exclusive open, while it reads. On POSIX a shared flock; on Windows a
// handle that lets others read and write, which a share-mode-0 open still
// conflicts with.
#pragma once

#include <cstdint>
#include <string>

class HeldOpen {
public:
    explicit HeldOpen(const std::string& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool ok() const { return m_ok; }

private:
    std::intptr_t m_handle = -1;
    bool m_ok = false;
};
