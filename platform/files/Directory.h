// What a path names, and the JPEG files under a folder: the file layer's part
// in adding a dropped folder.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class PathKind { Missing, File, Folder, Other };

// Follows links; Other is anything neither a regular file nor a folder.
PathKind GetPathKind(const std::string& path);

// Appends the full path of every regular file under folder, at any depth,
// whose name ends in ".jpg" or ".jpeg" in any letter case. Links are
// followed, but no folder is read twice, so a link that loops ends there.
// Folders that cannot be read are passed over.
void FindJpegFiles(const std::string& folder, std::vector<std::string>& files);

// The name test of FindJpegFiles.
bool IsJpegName(const std::string& name);

}  // namespace platform
