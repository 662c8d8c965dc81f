// The dimension lookup over a file made of arbitrary bytes, read through an
// image of small blocks of which few are held, so that block edges, eviction
// and keeping all come into play. Each position it records must close a
// whole 12-byte entry inside the image that carries the tag asked for and the
// value recorded; after the file is let go, the bytes the correction reads
// again (the signature, the byte-order mark, both entries) must still be
// there and unchanged, and the blocks held must stay few.
#include "Oracle.h"

#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "exif/ExifImage.h"
#include "exif/ExifSegments.h"

#include <memory>

namespace {

constexpr std::size_t kBlock = 64, kHeld = 3;

void CheckRecorded(const std::uint8_t* file, std::size_t size, const oracle::Layout& layout, int nEnd,
                   std::uint16_t wTag, std::int32_t nValue)
{
    if (nEnd == 0) {
        FUZZ_CHECK(nValue == 0, nValue);  // nothing recorded, the reset value stands
        return;
    }
    const std::uint8_t* image = file + 6;
    FUZZ_CHECK(nEnd >= 12, nEnd);
    FUZZ_CHECK(static_cast<std::size_t>(nEnd) + 6 <= size, nEnd, static_cast<long>(size));
    FUZZ_CHECK(layout.valid);
    const std::size_t entry = static_cast<std::size_t>(nEnd) - 12;
    FUZZ_CHECK(oracle::Get(image, entry, 2, layout.big) == wTag, nEnd);
    const auto type = static_cast<std::uint16_t>(oracle::Get(image, entry + 2, 2, layout.big));
    FUZZ_CHECK(oracle::LookupField(image + entry + 8, layout.big, type)
                   == static_cast<std::uint32_t>(nValue),
               nValue);

    // Still readable, and the same, once the file is let go.
    unsigned char kept[12];
    FUZZ_CHECK(g_pExifImage->ReadBytes(static_cast<int>(entry), kept, sizeof kept), nEnd);
    FUZZ_CHECK(std::memcmp(kept, image + entry, sizeof kept) == 0, nEnd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The lookup uses only the dialog's two Exif members.
    static CExifToolDlg* dlg = new CExifToolDlg;

    g_pExifImage = std::make_unique<CExifImage>(std::vector<unsigned char>(data, data + size), kBlock, kHeld);
    dlg->m_nExifWidth = 0;
    dlg->m_nExifHeight = 0;
    g_nWidthEntryEnd = 0;
    g_nHeightEntryEnd = 0;

    const int r1 = dlg->FindExifTag(kTagPixelXDimension);
    const int r2 = dlg->FindExifTag(kTagPixelYDimension);
    g_pExifImage->Detach();

    const oracle::Layout layout = oracle::LayoutOf(data, size);
    const int want = layout.found ? 1 : 0;
    FUZZ_CHECK(r1 == want && r2 == want, r1, r2);
    CheckRecorded(data, size, layout, g_nWidthEntryEnd, kTagPixelXDimension, dlg->m_nExifWidth);
    CheckRecorded(data, size, layout, g_nHeightEntryEnd, kTagPixelYDimension, dlg->m_nExifHeight);

    if (layout.valid) {
        int nBase = -1;
        bool bBig = false;
        FUZZ_CHECK(GetTiffLayout(nBase, bBig));
        FUZZ_CHECK(static_cast<std::size_t>(nBase) == layout.base && bBig == layout.big, nBase);
        FUZZ_CHECK(HasExifSignature() == (oracle::HasSignature(data + 6, size - 6) ? 1 : 0));
    }
    // The held blocks and those kept: the signature's, the mark's, and two
    // per entry matched (each lookup may match twice).
    FUZZ_CHECK(g_pExifImage->HeldBytes() <= (kHeld + 1 + 2 + 4 * 2) * kBlock,
               static_cast<long>(g_pExifImage->HeldBytes()));
    return 0;
}
