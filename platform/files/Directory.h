// What a path names, and the JPEG files under a folder: the file layer's part
// in adding a dropped folder and in the command line's -r.
#pragma once

#include "platform/files/File.h"
#include "platform/files/FileException.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class PathKind { Missing, File, Folder, Other };

// Follows links; Other is anything neither a regular file nor a folder.
PathKind GetPathKind(const std::string& path);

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
bool WalkJpegFiles(const std::string& folder, bool followLinks, const JpegWalk& walk);

// The same, the files appended to files; folders that cannot be read are
// passed over.
void FindJpegFiles(const std::string& folder, std::vector<std::string>& files, bool followLinks = false);

// The name test of the walk.
bool IsJpegName(const std::string& name);

}  // namespace platform
