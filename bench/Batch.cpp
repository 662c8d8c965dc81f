#include "Batch.h"

#include "support/JpegMaker.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

// The Exif block lies in the APP1 segment right after SOI, well inside this.
constexpr std::size_t kHead = 4096;
Bytes g_head;

}  // namespace

Batch MakeBatch(const std::string& folder, int count, int width, int height)
{
    JpegOptions options;
    options.components = 3;
    options.noise = true;
    options.quality = 92;
    const Bytes file = MakeJpeg(width, height,
                                ExifPayload(DimensionsTiff(true, static_cast<std::uint32_t>(width) * 2,
                                                           static_cast<std::uint32_t>(height) * 2, kLong)),
                                options);
    g_head.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(kHead, file.size())));

    std::filesystem::create_directories(folder);
    Batch batch;
    batch.fileSize = file.size();
    batch.width = width;
    batch.height = height;
    // The layout of DimensionsTiff: the Exif IFD's two entries, big-endian LONGs.
    batch.widthField = TiffOffset(file) + 48;
    batch.heightField = TiffOffset(file) + 60;
    for (int i = 0; i < 4; ++i) {
        batch.widthValue[i] = static_cast<unsigned char>(static_cast<unsigned>(width) >> (24 - 8 * i));
        batch.heightValue[i] = static_cast<unsigned char>(static_cast<unsigned>(height) >> (24 - 8 * i));
    }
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
    for (const std::string& path : batch.paths) {
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0 || pwrite(fd, g_head.data(), g_head.size(), 0) != static_cast<ssize_t>(g_head.size()))
            throw std::runtime_error("cannot restore " + path);
        close(fd);
    }
}
