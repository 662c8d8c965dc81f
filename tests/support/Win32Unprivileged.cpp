// Windows: the read-only attribute stops every user, so the check runs in
// this process, and "not writable" is that attribute.
#include "support/Unprivileged.h"

#include <filesystem>

std::string RunUnprivileged(const std::function<std::string()>& body) { return body(); }

void ShareFolder(const std::string&) {}

void ShareFile(const std::string& file, bool writable)
{
    namespace fs = std::filesystem;
    fs::permissions(fs::u8path(file), fs::perms::owner_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
}
