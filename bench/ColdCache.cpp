#include "ColdCache.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
const char kDropCaches[] = "/proc/sys/vm/drop_caches";
}

bool CanDropCaches() { return access(kDropCaches, W_OK) == 0; }

bool DropCaches()
{
    sync();  // dirty pages cannot be dropped until they are written
    const int fd = open(kDropCaches, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = write(fd, "3", 1) == 1;
    close(fd);
    return ok;
}
