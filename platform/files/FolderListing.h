// One folder's listing, which each file layer reads in its own way, for the
// walk in Directory.cpp that both share.
#pragma once

#include "platform/files/Directory.h"
#include "platform/files/FileException.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::listing {

struct Entry {
    std::string name;  // UTF-8
    bool folder = false;
    bool link = false;  // reached through a link (a junction on Windows)
    // Device and inode (volume and file index) as listed, of the link's
    // target for a link; not known where the file system's listing does not
    // number its files as their opens do.
    bool identified = false;
    CFileIdentity identity;
};

// Device (volume) and inode (file index) of the folders read so far.
using FolderIds = WalkedFolders;

// Reads the folder at path: its subfolders, and its regular files whose name
// IsJpegName takes, links looked through. A folder already in seen (or, on
// Windows, one reached through a link whose identity cannot be had) gives no
// entries. listed, when not null, is the folder as its parent's listing
// identified it: a folder opened that is another (swapped for a link since)
// gives no entries and sets swapped. False, with error set, when the folder
// cannot be read.
bool ReadFolder(const std::string& path, bool viaLink, const Entry* listed, FolderIds& seen,
                std::vector<Entry>& entries, CFileException& error, bool& swapped);

}  // namespace platform::listing
