// The dimension lookup over an Exif block image made of arbitrary bytes. Each
// position it records must close a whole 12-byte entry inside the image that
// carries the tag asked for and the value recorded.
#include "Oracle.h"

#include "app/ExifToolDlg.h"
#include "exif/ExifImage.h"

#include <cstring>
#include <memory>

namespace {

void CheckRecorded(const std::uint8_t* image, std::size_t size, int nEnd, std::uint16_t wTag,
                   std::int32_t nValue)
{
    if (nEnd == 0) {
        FUZZ_CHECK(nValue == 0, nValue);  // nothing recorded, the reset value stands
        return;
    }
    FUZZ_CHECK(nEnd >= 12, nEnd);
    FUZZ_CHECK(static_cast<std::size_t>(nEnd) <= size, nEnd, static_cast<long>(size));
    const oracle::Layout layout = oracle::LayoutOf(image, size);
    FUZZ_CHECK(layout.valid);
    const std::size_t entry = static_cast<std::size_t>(nEnd) - 12;
    FUZZ_CHECK(oracle::Get(image, entry, 2, layout.big) == wTag, nEnd);
    const auto type = static_cast<std::uint16_t>(oracle::Get(image, entry + 2, 2, layout.big));
    FUZZ_CHECK(oracle::DecodeField(image + entry + 8, layout.big, type)
                   == static_cast<std::uint32_t>(nValue),
               nValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The lookup uses only the dialog's two Exif members.
    static CExifToolDlg* dlg = new CExifToolDlg;

    g_pExifImage = std::make_unique<CExifImage>(size);
    if (size)
        std::memcpy(g_pExifImage->Data(), data, size);
    dlg->m_nExifWidth = 0;
    dlg->m_nExifHeight = 0;
    g_nWidthEntryEnd = 0;
    g_nHeightEntryEnd = 0;

    const int r1 = dlg->FindExifTag(kTagPixelXDimension);
    const int r2 = dlg->FindExifTag(kTagPixelYDimension);

    const int want = oracle::HasSignature(data, size) ? 1 : 0;
    FUZZ_CHECK(r1 == want && r2 == want, r1, r2);
    CheckRecorded(data, size, g_nWidthEntryEnd, kTagPixelXDimension, dlg->m_nExifWidth);
    CheckRecorded(data, size, g_nHeightEntryEnd, kTagPixelYDimension, dlg->m_nExifHeight);
    return 0;
}
