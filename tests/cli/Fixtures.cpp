/*
 * Builds the table of named sample files for the command-line tests, from well-formed JPEGs with
 * right or stale Exif sizes to damaged, empty and non-JPEG input. Most entries come straight from
 * the JPEG makers; a few are derived here by cutting or extending bytes.
 */
#include "cli/Fixtures.h"

#include "support/HostileFiles.h"
#include "support/JpegMaker.h"

#include <algorithm>

// Puts two zero bytes before the first FF C0 pair after the two-byte start marker. The search
// looks at raw bytes, not segments, so that pair must not occur earlier, in the Exif data for
// instance. Without a match the copy comes back unchanged.
Bytes JunkBeforeFrame(const Bytes& jpeg)
{
    Bytes out = jpeg;
    for (std::size_t i = 2; i + 1 < out.size(); ++i) {
        if (out[i] == 0xFF && out[i + 1] == 0xC0) {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), {0x00, 0x00});
            // Needed for more than speed: the pair has moved two bytes on and would be found again
            // without end.
            break;
        }
    }
    return out;
}

const std::vector<Fixture>& CliFixtures()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Fixture> fixtures = [] {
        JpegOptions jfif;
        jfif.jfif = true;
        const Bytes stale = MakeExifJpeg(64, 48, 1600, 1200);
        Bytes cut(stale.begin(), stale.begin() + 40);  // inside the Exif block, before the frame
        Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        png.resize(100);
        // Six bytes of anything, then a bare TIFF block: no frame, Exif sizes all the same.
        Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
        const Bytes tiff = DimensionsTiff(true, 300, 200);
        gif.insert(gif.end(), tiff.begin(), tiff.end());
        return std::vector<Fixture>{
            {"a-right.jpg", MakeExifJpeg(64, 48, 64, 48)},
            {"b-stale.jpg", stale},
            {"c-stale-ii-short.jpg", MakeExifJpeg(64, 48, 1600, 1200, false, kShort)},
            {"d-height-only.jpg", MakeExifJpeg(64, 48, 64, 1)},
            {"e-no-exif.jpg", MakeJpeg(30, 20)},
            {"f-jfif.jpg", MakeJpeg(30, 20, {}, jfif)},
            {"g-width-only.jpg", MakeJpeg(30, 20, ExifPayload(BuildTiff(true, {}, {{0xA002, kLong, 1, 5}})))},
            {"h-png.jpg", png},
            {"i-junk-before-frame.jpg", JunkBeforeFrame(stale)},
            {"j-cut-before-frame.jpg", cut},
            {"k-empty.jpg", {}},
            {"l-overlapping.jpg", OverlappingFieldsJpeg()},
            {"m-exif-ifd-is-ifd0.jpg", ExifIfdIsIfd0Jpeg()},
            {"n-exif-ifd-cut.jpg", ExifIfdCutAtEndJpeg()},
            {"o-gif-with-exif.jpg", gif},
        };
    }();
    return fixtures;
}
