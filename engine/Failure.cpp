/*
 * Turns the exception being handled into a Failure value that outlives the catch block.
 * CurrentFailure rethrows it to sort it by type, and a file exception goes through OfFile, which
 * takes over its cause, system error and path. HeldOpen and Changed then only compare that stored
 * cause.
 */
#include "engine/Failure.h"

#include "platform/files/FileException.h"

#include <exception>
#include <new>

Failure Failure::OfFile(int fileCause, long systemError, std::string fileName)
{
    Failure failure;
    failure.kind = Kind::File;
    failure.cause = fileCause;
    failure.osError = systemError;
    failure.path = std::move(fileName);
    return failure;
}

bool Failure::HeldOpen() const { return IsFile(CFileException::sharingViolation); }

bool Failure::Changed() const { return IsFile(CFileException::changedSinceMeasured); }

Failure Failure::OfFile(const CFileException& e) { return OfFile(e.m_cause, e.m_lOsError, e.m_strFileName); }

Failure CurrentFailure() noexcept
{
    Failure failure;
    try {
        try {
            throw;
        } catch (const CFileException& e) {
            failure = Failure::OfFile(e);
        } catch (const std::bad_alloc&) {
            failure.kind = Failure::Kind::Memory;
        } catch (const std::exception& e) {
            // Set before the text is copied: if the copy throws, the outer catch finds Other and
            // leaves it.
            failure.kind = Failure::Kind::Other;
            failure.detail = e.what();
        } catch (...) {
            failure.kind = Failure::Kind::Other;
        }
    } catch (...) {
        // No room for the name or the text: the kind stands alone.
        if (failure.kind == Failure::Kind::None)
            failure.kind = Failure::Kind::Memory;
    }
    return failure;
}
