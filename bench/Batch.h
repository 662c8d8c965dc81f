// The benchmark's batch: copies of one noise-filled colour JPEG whose Exif
// dimensions disagree with its frame, so that every file needs correcting.
// A camera's file carries a camera's Exif block (maker note, thumbnail) of
// about 29 KB before its frame; a small one a plain block of 100 bytes, as
// a resizer leaves it.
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
    // The files' first bytes as made, which RestoreBatch puts back.
    std::vector<unsigned char> head;
};

// Writes count copies, img0000.jpg on, into folder (created if missing)
// and returns them. Beside them, .batch-head holds the head that
// RestoreFolder puts back.
Batch MakeBatch(const std::string& folder, int count, int width, int height, bool camera);

// Puts back the first bytes of every file, where the correction writes, so the
// next run finds them all needing correction again. Throws on failure.
void RestoreBatch(const Batch& batch);

// The same for the img*.jpg files of a folder that MakeBatch wrote; the
// number of files restored.
std::size_t RestoreFolder(const std::string& folder);
