/*
 * Builds small JPEGs whose Exif block carries a chosen resolution, unit, orientation and pixel
 * size, and tables them with the results expected for each. DensityTiff lays out the TIFF block
 * from a DensityCase, and MakeDensityJpeg wraps it round a colour frame of the case's frame size.
 * DensityCases passes its rows through Declared or Stale, which fill in the expected fields from
 * the inputs, so a row states only what goes into the file.
 */
#include "support/DensityFiles.h"

#include "support/JpegMaker.h"

Bytes DensityTiff(const DensityCase& c)
{
    // Entries are added in ascending tag order, as TIFF asks of an IFD; a new entry has to keep
    // that order and be counted in nEntries.
    std::vector<TiffEntry> ifd0;
    if (c.orientation)
        ifd0.push_back({0x0112, kShort, 1, c.orientation});
    // The count is needed before the list is complete, because the resolution entries point past
    // the IFD's end. The 3 stands for the two resolutions and the Exif pointer.
    const std::size_t nEntries = ifd0.size() + 3 + (c.unit ? 1 : 0);
    // Header 8, entry count 2, 12 for each entry, next-IFD offset 4. With a unit and no
    // orientation there are four entries, so the rationals start at 8 + 2 + 48 + 4 = 62 and the
    // Exif IFD at 78.
    const std::uint32_t data = static_cast<std::uint32_t>(8 + 2 + 12 * nEntries + 4);
    // The value is an offset whatever resolutionType says, so a case with a wrong type or count
    // still points at the same rationals.
    ifd0.push_back({0x011A, c.resolutionType, c.resolutionCount, data});
    ifd0.push_back({0x011B, c.resolutionType, c.resolutionCount, data + 8});
    if (c.unit)
        ifd0.push_back({0x0128, c.unitType, 1, c.unit});
    const std::uint32_t exifIfd = data + 16;
    ifd0.push_back({0x8769, kLong, 1, exifIfd});

    ByteWriter w(c.bigEndian);
    w.str(c.bigEndian ? "MM" : "II").u16(42).u32(8);
    w.u16(static_cast<std::uint16_t>(ifd0.size()));
    for (const TiffEntry& e : ifd0)
        PutEntry(w, e);
    w.u32(0);
    // These 16 bytes must directly follow IFD0's next-IFD offset, as data and exifIfd were
    // computed from that layout.
    w.u32(c.xNum).u32(c.xDen).u32(c.yNum).u32(c.yDen);
    w.u16(2);
    PutEntry(w, {0xA002, c.sizeType, 1, c.exifWidth});
    PutEntry(w, {0xA003, c.sizeType, 1, c.exifHeight});
    w.u32(0);
    return w.bytes();
}

Bytes MakeDensityJpeg(const DensityCase& c) { return MakeDensityJpeg(c, c.exifWidth, c.exifHeight); }

Bytes MakeDensityJpeg(const DensityCase& c, std::uint32_t exifWidth, std::uint32_t exifHeight)
{
    // Works on a copy, so the shared table keeps its values. The density stays that of the case,
    // and the expected fields are not adjusted to the new sizes.
    DensityCase sized = c;
    sized.exifWidth = exifWidth;
    sized.exifHeight = exifHeight;
    JpegOptions options;
    options.components = 3;
    return MakeJpeg(c.frameWidth, c.frameHeight, ExifPayload(DensityTiff(sized)), options);
}

namespace {

// A case the rule declares (shown at the Exif sizes, or turned) and one it
// does not (shown at the frame size).
DensityCase Declared(DensityCase c, bool turned = false)
{
    // Orientation 6 turns the picture by a quarter, so 300 x 200 in Exif is shown as 200 x 300.
    // Chromium is taken to agree here; DensityCases corrects the centimetre rows afterwards.
    c.declared = true;
    c.shownWidth = static_cast<int>(turned ? c.exifHeight : c.exifWidth);
    c.shownHeight = static_cast<int>(turned ? c.exifWidth : c.exifHeight);
    c.chromiumWidth = c.shownWidth;
    c.chromiumHeight = c.shownHeight;
    return c;
}

DensityCase Stale(DensityCase c)
{
    // Otherwise the shown size stays 0 x 0 and declared stays false, so only the Chromium size is
    // filled in.
    if (c.exifWidth == static_cast<std::uint32_t>(c.frameWidth)
        && c.exifHeight == static_cast<std::uint32_t>(c.frameHeight)) {
        c.shownWidth = c.frameWidth;  // right: shown at its frame size, declared or not
        c.shownHeight = c.frameHeight;
    }
    c.chromiumWidth = c.frameWidth;
    c.chromiumHeight = c.frameHeight;
    return c;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid.
const std::vector<DensityCase>& DensityCases()
{
    constexpr bool MM = true;
    constexpr bool II = false;
    // 144 dpi is 7200/127 pixels a centimetre exactly.
    static const std::vector<DensityCase> cases = [] {
        // A declared row has Exif sizes equal to frame x 72 / dpi on each axis, halves rounded up:
        // 601 x 72 / 144 is 300.5, so 301 is declared and 300 is not. After the name come frame
        // size, Exif size, byte order, size type, the X and Y rationals, unit and orientation;
        // resolution type, resolution count and unit type may follow.
        std::vector<DensityCase> v = {
            Declared({"2x-144dpi-mm-long", 600, 400, 300, 200, MM, kLong, 144, 1, 144, 1, 2, 0}),
            Declared({"2x-144dpi-ii-short", 600, 400, 300, 200, II, kShort, 144, 1, 144, 1, 2, 0}),
            Declared({"2.67x-192dpi-mm-short", 640, 480, 240, 180, MM, kShort, 192, 1, 192, 1, 2, 0}),
            Declared({"1.33x-96dpi-ii-long", 600, 400, 450, 300, II, kLong, 96, 1, 96, 1, 2, 0}),
            Declared({"0.5x-36dpi-mm-long", 600, 400, 1200, 800, MM, kLong, 36, 1, 36, 1, 2, 0}),
            Declared({"2x1x-144x72dpi-ii-short", 600, 400, 300, 400, II, kShort, 144, 1, 72, 1, 2, 0}),
            Declared({"halves-up-601x401", 601, 401, 301, 201, MM, kLong, 144, 1, 144, 1, 2, 0}),
            Stale({"halves-down-601x401", 601, 401, 300, 200, II, kLong, 144, 1, 144, 1, 2, 0}),
            Stale({"one-axis-only", 600, 400, 300, 400, MM, kLong, 144, 1, 144, 1, 2, 0}),
            Stale({"no-unit", 600, 400, 300, 200, II, kShort, 144, 1, 144, 1, 0, 0}),
            Stale({"unit-1-none", 600, 400, 300, 200, MM, kShort, 144, 1, 144, 1, 1, 0}),
            Stale({"zero-denominator", 600, 400, 300, 200, II, kLong, 144, 0, 144, 1, 2, 0}),
            Stale({"zero-resolution", 600, 400, 300, 200, MM, kLong, 144, 1, 0, 1, 2, 0}),
            Stale({"resolution-as-long", 600, 400, 300, 200, MM, kLong, 144, 1, 144, 1, 2, 0, kLong}),
            Stale({"resolution-two-values", 600, 400, 300, 200, II, kLong, 144, 1, 144, 1, 2, 0, kRational, 2}),
            Stale({"unit-as-long", 600, 400, 300, 200, MM, kShort, 144, 1, 144, 1, 2, 0, kRational, 1, kLong}),
            // Sizes, but not of the two types browsers read them from.
            Stale({"sizes-as-sshort", 600, 400, 300, 200, MM, 8, 144, 1, 144, 1, 2, 0}),
            Stale({"sizes-as-slong", 600, 400, 300, 200, II, 9, 144, 1, 144, 1, 2, 0}),
            Declared({"orientation-6", 600, 400, 300, 200, MM, kLong, 144, 1, 144, 1, 2, 6}, true),
            Declared({"orientation-3", 600, 400, 300, 200, II, kShort, 144, 1, 144, 1, 2, 3}),
            Declared({"2x-rational-1440000-10000", 600, 400, 300, 200, II, kLong, 1440000, 10000, 1440000, 10000, 2,
                      0}),
            Stale({"stale-72dpi-camera", 600, 400, 1600, 1200, MM, kLong, 72, 1, 72, 1, 2, 1}),
            Stale({"right-144dpi", 600, 400, 600, 400, MM, kShort, 144, 1, 144, 1, 2, 0}),
            Stale({"stale-144dpi-other-size", 600, 400, 320, 240, II, kLong, 144, 1, 144, 1, 2, 0}),
            // 720/7 dpi: 605 x 72 x 7 / 720 is 423.5 exactly, which a
            // resolution taken as a float could miss.
            Declared({"tie-720-7dpi-exact", 605, 405, 424, 284, II, kShort, 720, 7, 720, 7, 2, 0}),
            Stale({"tie-720-7dpi-down", 605, 405, 423, 283, MM, kLong, 720, 7, 720, 7, 2, 0}),
            // Centimetres: declared here (Firefox takes them); Chromium shows
            // the frame size.
            Declared({"cm-144dpi-mm-long", 600, 400, 300, 200, MM, kLong, 7200, 127, 7200, 127, 3, 0}),
            Declared({"cm-57-per-cm-ii-short", 600, 400, 298, 199, II, kShort, 57, 1, 57, 1, 3, 0}),
        };
        // Has to run after the rows are built, since Declared has set the Chromium size to the
        // shown size.
        for (DensityCase& c : v) {
            if (c.unit == 3) {
                c.chromiumWidth = c.frameWidth;
                c.chromiumHeight = c.frameHeight;
            }
        }
        return v;
    }();
    return cases;
}
