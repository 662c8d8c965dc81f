// The benchmark's batch: copies of one noise-filled colour JPEG whose Exif
// dimensions disagree with its frame, so that every file needs correcting.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct Batch {
    std::vector<std::string> paths;
    std::size_t fileSize = 0;
    int width = 0, height = 0;
    // Where the two value fields lie, and the bytes the correction writes there.
    std::size_t widthField = 0, heightField = 0;
    unsigned char widthValue[4] = {}, heightValue[4] = {};
};

// Writes count copies into folder (created if missing) and returns them.
Batch MakeBatch(const std::string& folder, int count, int width, int height);

// Puts back the first bytes of every file, where the correction writes, so the
// next run finds them all needing correction again. Throws on failure.
void RestoreBatch(const Batch& batch);
