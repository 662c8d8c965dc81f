// The writing step of the per-file job: the frame size into the two value
// fields, in the file's byte order and each entry's width, into the file
// that was measured, whole or not at all.
#include "engine/FileJob.h"
#include "engine/WriteSeam.h"

#include "exif/ExifSegments.h"
#include "exif/IfdEntry.h"
#include "exif/SizeEntry.h"
#include "exif/ValueEncoding.h"
#include "platform/files/File.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint64_t kBlock = CExifImage::kBlockSize;

// One value to write: where its entry and its field lie in the file, the
// entry as measured, and the bytes that go into the field.
struct Field {
    std::uint64_t entry = 0;  // file offset of the 12-byte entry
    unsigned char measured[12] = {};
    unsigned char value[4] = {};
    unsigned n = 0;           // 2 for a SHORT or SSHORT entry, else 4

    std::uint64_t At() const { return entry + 8; }
};

[[noreturn]] void Changed(const char* path)
{
    throw CFileException(CFileException::sharingViolation, 0, path);
}

// The entries as measured and what goes into them. The lookup kept their
// bytes, the signature and the byte-order mark in the image; should they not
// be there, nothing sound can be written.
void Prepare(const char* path, const CExifImage& image, int nEntryEnd, std::int32_t nValue, bool bBig,
             Field& field)
{
    // Only an entry that holds a size, of a type that holds this one, has
    // its field written: any other field may be an offset to data elsewhere.
    const SizeEntry size = ReadSizeEntry(image, nEntryEnd, bBig);
    if (nEntryEnd < 12 || !image.ReadBytes(nEntryEnd - 12, field.measured, sizeof field.measured)
        || !size.IsSize() || !FitsSizeEntry(size, nValue))
        throw CFileException(CFileException::genericException, 0, path);
    field.entry = static_cast<std::uint64_t>(nEntryEnd) - 12 + 6;
    field.n = EncodeValue(nValue, bBig, size.type, field.value);
}

// The entry as the open file holds it now must be the entry measured.
void Verify(const char* path, const Field& field, const unsigned char* now)
{
    if (std::memcmp(now, field.measured, sizeof field.measured) != 0)
        Changed(path);
}

engine::BetweenValuesHook& Seam()
{
    static engine::BetweenValuesHook hook;
    return hook;
}

}  // namespace

namespace engine {
void SetBetweenValuesHook(BetweenValuesHook hook) { Seam() = std::move(hook); }
}  // namespace engine

void WriteFrameSize(const char* path, const CExifImage& image, int widthEntryEnd, int heightEntryEnd,
                    std::int32_t width, std::int32_t height, bool keepModified,
                    CWrittenFiles* written)
{
    int nBase = 0;
    bool bBig = false;
    if (!FindTiffHeader(image, nBase) || !GetByteOrder(image, nBase, bBig))
        throw CFileException(CFileException::genericException, 0, path);
    Field fields[2];
    Prepare(path, image, widthEntryEnd, width, bBig, fields[0]);
    Prepare(path, image, heightEntryEnd, height, bBig, fields[1]);

    // The file opened for writing must be the file just measured: the same
    // file, of the same length and times. Another program may have replaced,
    // cut or edited it since (a frame rewritten in place keeps the inode and
    // the length, not the times); it then gets nothing worked out for the
    // old bytes.
    CFile file(path, CFile::modeReadWrite);
    CFileStatus measured;
    if (!image.GetMeasuredStatus(measured) || !file.GetStatus().SameContentsAs(measured)
        || file.GetStatus().length != image.FileLength())
        Changed(path);

    const std::uint64_t lo = std::min(fields[0].entry, fields[1].entry);
    const std::uint64_t hi = std::max(fields[0].entry, fields[1].entry) + 12;
    const std::uint64_t first = std::min(fields[0].At(), fields[1].At());
    const std::uint64_t last = std::max(fields[0].At() + fields[0].n, fields[1].At() + fields[1].n);
    if (hi - lo <= kBlock && first / kBlock == (last - 1) / kBlock) {
        // Both in one block: one read to see both entries as they are now,
        // one write of the bytes from the first value to the last, the
        // values put in (width first, as two writes would) and the bytes
        // between them as just read.
        std::vector<unsigned char> now(static_cast<std::size_t>(hi - lo));
        if (file.ReadAt(lo, now.data(), now.size()) != now.size())
            Changed(path);
        for (const Field& field : fields)
            Verify(path, field, now.data() + (field.entry - lo));
        std::vector<unsigned char> span(now.begin() + static_cast<std::ptrdiff_t>(first - lo),
                                        now.begin() + static_cast<std::ptrdiff_t>(last - lo));
        const std::vector<unsigned char> old = span;
        for (const Field& field : fields)
            std::memcpy(span.data() + (field.At() - first), field.value, field.n);
        file.Replace(first, span.data(), old.data(), span.size());
    } else {
        unsigned char now[2][12];
        for (int i = 0; i < 2; ++i) {
            if (file.ReadAt(fields[i].entry, now[i], 12) != 12)
                Changed(path);
            Verify(path, fields[i], now[i]);
        }
        const unsigned char* oldWidth = now[0] + 8;
        file.Replace(fields[0].At(), fields[0].value, oldWidth, fields[0].n);
        try {
            if (Seam())
                Seam()(path);
            file.Replace(fields[1].At(), fields[1].value, now[1] + 8, fields[1].n);
        } catch (...) {
            // The height did not go in (and was put back): the width goes back
            // too, so that the file is as it was, not half corrected.
            try {
                file.Replace(fields[0].At(), oldWidth, fields[0].value, fields[0].n);
            } catch (...) {
            }
            throw;
        }
    }
    if (keepModified)
        file.SetModified(file.GetStatus().modified);
    if (written)
        written->Add(file);
    file.Close();
}
