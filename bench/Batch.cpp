/*
 * Builds a folder of identical JPEG files whose Exif sizes are twice the frame's, and puts them
 * back after a run has corrected them. Restoring rewrites just the first bytes of each file, which
 * hold both value fields. RestoreBatch takes those bytes from the Batch in memory; RestoreFolder
 * reads them from the file MakeBatch left in the folder, so it needs nothing but the path.
 */
#include "Batch.h"

#include "support/JpegMaker.h"
#include "support/RealLayouts.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

// The value fields lie well inside this; the correction writes nothing else.
constexpr std::size_t kHead = 4096;
// The name must not start with "img", or RestoreFolder would count it among the pictures if it
// also ended in .jpg.
const char kHeadName[] = "/.batch-head";

void WriteHead(const std::string& path, const Bytes& head)
{
    // Opened without O_CREAT or O_TRUNC: a missing file is an error, and the bytes after the head
    // stay as they are. A short write counts as a failure too.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || pwrite(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
        throw std::runtime_error("cannot restore " + path);
    close(fd);
}

}  // namespace

Batch MakeBatch(const std::string& folder, int count, int width, int height, bool camera)
{
    JpegOptions options;
    options.components = 3;
    options.noise = true;
    options.quality = 92;
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    const ExifBlock exif = camera ? CameraExif(true, w * 2, h * 2, 20000)
                                  : ExifBlock{DimensionsTiff(true, w * 2, h * 2, kLong), 48, 60};
    const Bytes file = MakeJpeg(width, height, ExifPayload(exif.tiff), options);

    std::filesystem::create_directories(folder);
    Batch batch;
    // A file shorter than kHead is taken whole, so the head may be smaller than 4096 bytes.
    batch.head.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(kHead, file.size())));
    batch.fileSize = file.size();
    batch.width = width;
    batch.height = height;
    batch.widthField = TiffOffset(file) + exif.widthField;
    batch.heightField = TiffOffset(file) + exif.heightField;
    // Each field is 4 bytes long: in a 4096-byte head one at 4092 just fits, one at 4093 throws.
    if (batch.heightField + 4 > batch.head.size() || batch.widthField + 4 > batch.head.size())
        throw std::logic_error("the value fields lie beyond the restored head");
    // The frame's true sizes, highest byte first: 4000 becomes 00 00 0F A0.
    for (int i = 0; i < 4; ++i) {
        batch.widthValue[i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        batch.heightValue[i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    WriteFileBytes(folder + kHeadName, batch.head);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%04d.jpg", i);
        batch.paths.push_back(folder + name);
        WriteFileBytes(batch.paths.back(), file);
    }
    return batch;
}

void RestoreBatch(const Batch& batch)
{
    for (const std::string& path : batch.paths)
        WriteHead(path, batch.head);
}

// Returns how many files were restored. The one head goes over each matching file, so the folder
// must hold a single batch.
std::size_t RestoreFolder(const std::string& folder)
{
    const Bytes head = ReadFileBytes(folder + kHeadName);
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, 3, "img") == 0 && entry.path().extension() == ".jpg") {
            WriteHead(entry.path().string(), head);
            ++n;
        }
    }
    return n;
}
