// The whole correction of one file with arbitrary content, run as the button
// runs it. Afterwards the file must have its old size, differ from before only
// inside the two recorded value fields, and those fields must hold the frame
// width and height in the file's byte order and each entry's type, wherever
// the TIFF header lies (at file offset 6 or 12, or after other segments). The two
// entries may overlap in a hostile file, in which case the height, written
// second, wins the shared bytes. Sizes that declare the size browsers show
// the image at are left as they are.
#include "Oracle.h"

#include "app/ExifToolDlg.h"
#include "commands/CurrentFile.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

#include <string>

namespace {

struct Field {
    std::size_t at;      // file offset of the value field
    std::uint16_t type;  // entry type, as the file held it before the run
    std::uint8_t bytes[4];
    unsigned n;          // bytes the correction writes
};

Field FieldOf(const oracle::Bytes& before, const oracle::Layout& layout, int nEnd,
              std::uint16_t wTag, std::int32_t nValue)
{
    // Image offset nEnd is file offset nEnd + 6; the entry is the 12 bytes before.
    FUZZ_CHECK(nEnd >= 12 && static_cast<std::size_t>(nEnd) + 6 <= before.size(), nEnd);
    const std::size_t entry = static_cast<std::size_t>(nEnd) + 6 - 12;
    FUZZ_CHECK(oracle::Get(before.data(), entry, 2, layout.big) == wTag, nEnd);
    Field f{};
    f.at = entry + 8;
    f.type = static_cast<std::uint16_t>(oracle::Get(before.data(), entry + 2, 2, layout.big));
    f.n = oracle::Encode(static_cast<std::uint32_t>(nValue), layout.big, f.type, f.bytes);
    return f;
}

bool Covers(const Field& f, std::size_t at) { return at >= f.at && at < f.at + f.n; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TempDir* dir = new TempDir;
    static const std::string path = dir->path() + "/input.jpg";
    static RecordingUi* ui = new RecordingUi;
    static CExifToolDlg* dlg = new CExifToolDlg;

    const oracle::Bytes before(data, data + size);
    WriteFileBytes(path, before);
    dlg->m_lstFiles.ResetContent();
    dlg->m_lstFiles.AddString(path.c_str());
    ui->boxes.clear();

    dlg->OnExifTagCorrect();  // a file error would escape here and stop the fuzzer

    const oracle::Bytes after = ReadFileBytes(path);
    FUZZ_CHECK(after.size() == before.size(), static_cast<long>(after.size()));
    FUZZ_CHECK(!ui->boxes.empty() && ui->boxes.back().text == "Finish Correcting!");
    int warnings = 0;
    for (const RecordedBox& box : ui->boxes)
        warnings += box.caption == "JPEG Error";
    FUZZ_CHECK(warnings <= 1, warnings);

    const std::int32_t w = dlg->m_nImageWidth;
    const std::int32_t h = dlg->m_nImageHeight;
    const oracle::Layout layout = oracle::LayoutOf(before.data(), before.size());
    // Only entries that hold sizes, of types that can hold the frame's, get written.
    const bool corrected = w != 0 && h != 0 && g_nWidthEntryEnd != 0 && g_nHeightEntryEnd != 0
                           && (dlg->m_nExifWidth != w || dlg->m_nExifHeight != h)
                           && oracle::HoldsSize(before.data(), before.size(), layout, g_nWidthEntryEnd, w)
                           && oracle::HoldsSize(before.data(), before.size(), layout, g_nHeightEntryEnd, h);
    const bool declared = corrected && oracle::DeclaredSize(before.data(), before.size(), layout, w, h,
                                                            dlg->m_nExifWidth, dlg->m_nExifHeight,
                                                            g_nWidthEntryEnd, g_nHeightEntryEnd);
    const ItemOutcome* outcome = dlg->m_outcomes.Find(dlg->m_lstFiles.GetItemData(0));
    FUZZ_CHECK(outcome && (outcome->outcome == Outcome::Declared) == declared);
    if (!corrected || declared) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(w >= 1 && w <= 65500 && h >= 1 && h <= 65500, w, h);

    FUZZ_CHECK(layout.valid);
    const Field width = FieldOf(before, layout, g_nWidthEntryEnd, kTagPixelXDimension, w);
    const Field height = FieldOf(before, layout, g_nHeightEntryEnd, kTagPixelYDimension, h);

    for (std::size_t i = 0; i < size; ++i) {
        if (Covers(height, i))
            FUZZ_CHECK(after[i] == height.bytes[i - height.at], static_cast<long>(i));
        else if (Covers(width, i))
            FUZZ_CHECK(after[i] == width.bytes[i - width.at], static_cast<long>(i));
        else
            FUZZ_CHECK(after[i] == before[i], static_cast<long>(i));
    }
    // The same, read back as a reader of the format reads the fields.
    FUZZ_CHECK(oracle::DecodeField(after.data() + height.at, layout.big, height.type)
                   == static_cast<std::uint32_t>(h));
    const bool overlap = width.at < height.at + height.n && height.at < width.at + width.n;
    if (!overlap) {
        FUZZ_CHECK(oracle::DecodeField(after.data() + width.at, layout.big, width.type)
                       == static_cast<std::uint32_t>(w));
    }
    return 0;
}
