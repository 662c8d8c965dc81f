// What a path names, and the JPEG files under a folder: the file layer's part
// in adding a dropped folder and in the command line's -r.
#pragma once

#include "platform/files/File.h"
#include "platform/files/FileException.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class PathKind { Missing, File, Folder, Other };

// Follows links; Other is anything neither a regular file nor a folder.
PathKind GetPathKind(const std::string& path);
// Whether the path's last part is a link (on Windows a symbolic link or
// junction), not followed.
bool IsLink(const std::string& path);

// What makes the file at path the same file under any name (links followed),
// as an open of it would find; false when it cannot be had. Opens nothing
// for reading or writing.
bool GetPathIdentity(const std::string& path, CFileIdentity& identity);

// What a walk under a folder meets: each JPEG file, each link to a JPEG file
// that it passes over, and each folder it cannot read (cause and system error
// as a failed open would carry them). Each returns false to end the walk
// there.
struct JpegWalk {
    std::function<bool(const std::string& file)> found;
    // Where set, takes the files instead of found, with their identity as
    // listed where the listing gave it: the file opened later must be that
    // one, or the path was redirected since.
    std::function<bool(const std::string& file, const CFileIdentity* listed)> foundListed;
    std::function<bool(const std::string& link)> link;
    std::function<bool(const CFileException& folder)> unreadable;
};

// Hands over the full path of every regular file under folder, at any depth,
// whose name ends in ".jpg" or ".jpeg" in any letter case, in the byte order
// of the paths (as `LC_ALL=C sort` orders them), holding one folder's names
// at a time. The folder itself is read whatever it is reached through; below
// it, links are taken only when followLinks is set, as find -L does (and
// chmod -R, chown -R and du pass over links met inside the walk): a link to
// a file then goes to walk.link, a link to a folder is not read. No folder is
// read twice, so a link that loops ends there. False when the walk was ended
// by a callback.
//
// Each folder below is identified as listed and must be that folder when it
// is read: one swapped for a link since goes to walk.link (unless
// followLinks), never read. walked, when given, holds the folders read
// across several walks (device and inode), so that a folder reached again
// by another argument (a bind mount, a link given too) is read once.
using WalkedFolders = std::set<std::pair<std::uint64_t, std::uint64_t>>;
bool WalkJpegFiles(const std::string& folder, bool followLinks, const JpegWalk& walk,
                   WalkedFolders* walked = nullptr);

// Test seam: runs between a walk's listing and its reaching each folder and
// file listed, with its path. Test-only: the programs never set it.
void SetWalkHook(std::function<void(const std::string& path)> hook);

// The same, the files appended to files; folders that cannot be read are
// passed over.
void FindJpegFiles(const std::string& folder, std::vector<std::string>& files, bool followLinks = false);

// The name test of the walk.
bool IsJpegName(const std::string& name);

}  // namespace platform
