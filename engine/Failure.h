// What ended a per-file job, told once, where it was caught, and then read
// by every front end as a value: the command line words it, the dialog shows
// it in a box and keeps it beside the item.
#pragma once

#include <cstdint>
#include <string>

class CFileException;

struct Failure {
    enum class Kind : std::uint8_t {
        None,    // nothing failed
        File,    // a file operation failed (CFileException)
        Memory,  // memory ran out
        Other,   // anything else: a fault of the program's own
    };
    Kind kind = Kind::None;
    int cause = 0;      // for File: the file layer's cause (CFileException::Cause)
    long osError = 0;   // for File: the system's error code; 0 where the file layer raised the cause itself
    std::string path;   // for File: the file the error names; empty where it names none
    std::string detail; // for Other: what the exception said, if anything

    explicit operator bool() const { return kind != Kind::None; }
    bool IsFile(int fileCause) const { return kind == Kind::File && cause == fileCause; }
    // The file was found held open by another opener, as the system told.
    bool HeldOpen() const;
    // The file was not as it was measured, and nothing was written into it.
    bool Changed() const;

    static Failure OfFile(int fileCause, long systemError, std::string fileName);
    static Failure OfFile(const CFileException& e);
};

// The exception being handled, as a value; call it only inside a catch block.
Failure CurrentFailure() noexcept;
