// The frame-size probe over arbitrary bytes, its boxes recorded: a probe shows
// at most one warning; a failure shows "JPEG Fatal Error" then "Setjmp error!"
// and leaves the out-parameters alone; a success stores a size the library
// allows and shows no failure box.
#include "Oracle.h"

#include "jpeg/JpegProbe.h"
#include "support/RecordingUi.h"

#include <cstdio>

namespace {

platform::WindowHandle ActiveWindow() { return reinterpret_cast<platform::WindowHandle>(0x1000); }

FILE* OpenBytes(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RecordingUi* ui = [] {
        auto* r = new RecordingUi;
        r->activeWindow = ActiveWindow();
        return r;
    }();
    ui->boxes.clear();

    FILE* stream = OpenBytes(data, size);
    FUZZ_CHECK(stream != nullptr);
    std::int32_t width = -7;
    std::int32_t height = -9;
    const int result = ProbeJpegSize(stream, &width, &height);
    std::fclose(stream);

    int warnings = 0;
    int fatals = 0;
    int setjmps = 0;
    for (const RecordedBox& box : ui->boxes) {
        if (box.caption == "JPEG Error") {
            FUZZ_CHECK(box.owner == ActiveWindow() && box.flags == MB_OK);
            FUZZ_CHECK(fatals == 0 && setjmps == 0);  // warnings come first
            ++warnings;
        } else if (box.caption == "JPEG Fatal Error") {
            FUZZ_CHECK(box.owner == nullptr && box.flags == (MB_OK | MB_ICONERROR));
            ++fatals;
        } else {
            FUZZ_CHECK(box.caption == "Error" && box.text == "Setjmp error!");
            FUZZ_CHECK(box.owner == nullptr && box.flags == MB_OK && fatals == 1);
            ++setjmps;
        }
    }
    FUZZ_CHECK(warnings <= 1, warnings);

    if (result == 0) {
        FUZZ_CHECK(width == -7 && height == -9, width, height);
        FUZZ_CHECK(fatals == 1 && setjmps == 1, fatals, setjmps);
    } else {
        FUZZ_CHECK(result == 1, result);
        FUZZ_CHECK(width >= 1 && width <= 65500, width);
        FUZZ_CHECK(height >= 1 && height <= 65500, height);
        FUZZ_CHECK(fatals == 0 && setjmps == 0, fatals, setjmps);
    }
    return 0;
}
