// Empties the page cache (and the dentry and inode caches) so that the next
// pass reads from the disk. Needs root; false, doing nothing, without it.
#pragma once

bool CanDropCaches();
bool DropCaches();
