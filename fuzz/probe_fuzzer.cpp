// The frame-size probe over arbitrary bytes, read through the image's small
// blocks and through the library's own stdio source: both give the same
// result, sizes and messages. At most one warning is reported, and it comes
// first; a failure reports one fatal error and leaves the out-parameters
// alone; a success stores a size the library allows and reports no fatal.
#include "Oracle.h"

#include "exif/ExifImage.h"
#include "jpeg/JpegProbe.h"

#include <cstdio>

namespace {

FILE* OpenBytes(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int32_t width = -7;
    std::int32_t height = -9;
    std::vector<JpegMessage> messages;
    const CExifImage image(std::vector<unsigned char>(data, data + size), 64, 2);
    const int result = ProbeJpegSize(image, &width, &height, messages);

    FILE* stream = OpenBytes(data, size);
    FUZZ_CHECK(stream != nullptr);
    std::int32_t streamWidth = -7;
    std::int32_t streamHeight = -9;
    std::vector<JpegMessage> streamMessages;
    const int streamResult = ProbeJpegSize(stream, &streamWidth, &streamHeight, streamMessages);
    std::fclose(stream);
    FUZZ_CHECK(result == streamResult, result, streamResult);
    FUZZ_CHECK(width == streamWidth && height == streamHeight, width, streamWidth);
    FUZZ_CHECK(messages == streamMessages, static_cast<long>(messages.size()),
               static_cast<long>(streamMessages.size()));

    int warnings = 0;
    int fatals = 0;
    for (const JpegMessage& message : messages) {
        if (message.kind == JpegMessage::Warning) {
            FUZZ_CHECK(fatals == 0);  // warnings come first
            ++warnings;
        } else {
            ++fatals;
        }
        FUZZ_CHECK(!message.text.empty());
    }
    FUZZ_CHECK(warnings <= 1, warnings);

    if (result == 0) {
        FUZZ_CHECK(width == -7 && height == -9, width, height);
        FUZZ_CHECK(fatals == 1, fatals);
    } else {
        FUZZ_CHECK(result == 1, result);
        FUZZ_CHECK(width >= 1 && width <= 65500, width);
        FUZZ_CHECK(height >= 1 && height <= 65500, height);
        FUZZ_CHECK(fatals == 0, fatals);
    }
    return 0;
}
