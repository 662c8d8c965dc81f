// The writing step of the per-file job: the frame size into the two value
// fields, in the file's byte order and each entry's width, into the file
// that was measured, whole or not at all.
#include "engine/FileJob.h"
#include "engine/ValueWrite.h"
#include "engine/WriteSeam.h"

#include "exif/ExifSegments.h"
#include "exif/IfdEntry.h"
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
    unsigned n = 0;           // 2 for a SHORT entry, else 4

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
    std::uint32_t type = 0;
    if (nEntryEnd < 12 || !image.ReadBytes(nEntryEnd - 12, field.measured, sizeof field.measured)
        || !image.Read(nEntryEnd - 10, 2, bBig, type))
        throw CFileException(CFileException::genericException, 0, path);
    field.entry = static_cast<std::uint64_t>(nEntryEnd) - 12 + 6;
    field.n = EncodeValue(nValue, bBig, static_cast<std::uint16_t>(type), field.value);
}

engine::BetweenValuesHook& Seam()
{
    static engine::BetweenValuesHook hook;
    return hook;
}

engine::BetweenValuesHook& RecordSeam()
{
    static engine::BetweenValuesHook hook;
    return hook;
}

void VerifyEdit(const char* path, const engine::ValueEdit& edit, const unsigned char* now)
{
    if (std::memcmp(now, edit.expected, edit.checkLength) != 0)
        Changed(path);
}

// The record of what is about to be written, on the disk before it is.
void WriteAheadOf(CFile& file, const engine::ValueEdit* edits, const unsigned char* const* old, unsigned count,
                  engine::WriteAhead* journal)
{
    if (!journal)
        return;
    engine::JournalRecord record;
    record.path = file.GetFilePath();
    record.measured = file.GetStatus();
    record.count = count;
    for (unsigned k = 0; k < count; ++k) {
        engine::JournalValue& value = record.values[k];
        value.offset = edits[k].at;
        value.n = edits[k].n;
        std::memcpy(value.old, old[k], edits[k].n);
        std::memcpy(value.written, edits[k].value, edits[k].n);
    }
    journal->Record(record);
    if (RecordSeam())
        RecordSeam()(record.path.c_str());
}

}  // namespace

namespace engine {

void SetBetweenValuesHook(BetweenValuesHook hook) { Seam() = std::move(hook); }
void SetAfterRecordHook(BetweenValuesHook hook) { RecordSeam() = std::move(hook); }

void ReplaceValues(CFile& file, const char* path, const ValueEdit* edits, unsigned count, WriteAhead* journal)
{
    std::uint64_t lo = UINT64_MAX, hi = 0, first = UINT64_MAX, last = 0;
    for (unsigned k = 0; k < count; ++k) {
        lo = std::min(lo, edits[k].checkAt);
        hi = std::max(hi, edits[k].checkAt + edits[k].checkLength);
        first = std::min(first, edits[k].at);
        last = std::max(last, edits[k].at + edits[k].n);
    }
    if (hi - lo <= kBlock && first / kBlock == (last - 1) / kBlock) {
        // All in one block: one read to see what is checked as it is now,
        // one write of the bytes from the first value to the last, the
        // values put in (in order, as separate writes would) and the bytes
        // between them as just read.
        std::vector<unsigned char> now(static_cast<std::size_t>(hi - lo));
        if (file.ReadAt(lo, now.data(), now.size()) != now.size())
            Changed(path);
        const unsigned char* old[2] = {};
        for (unsigned k = 0; k < count; ++k) {
            VerifyEdit(path, edits[k], now.data() + (edits[k].checkAt - lo));
            old[k] = now.data() + (edits[k].at - lo);
        }
        std::vector<unsigned char> span(now.begin() + static_cast<std::ptrdiff_t>(first - lo),
                                        now.begin() + static_cast<std::ptrdiff_t>(last - lo));
        const std::vector<unsigned char> before = span;
        for (unsigned k = 0; k < count; ++k)
            std::memcpy(span.data() + (edits[k].at - first), edits[k].value, edits[k].n);
        WriteAheadOf(file, edits, old, count, journal);
        file.Replace(first, span.data(), before.data(), span.size());
        return;
    }
    unsigned char now[2][12];
    const unsigned char* old[2] = {};
    for (unsigned k = 0; k < count; ++k) {
        if (file.ReadAt(edits[k].checkAt, now[k], edits[k].checkLength) != edits[k].checkLength)
            Changed(path);
        VerifyEdit(path, edits[k], now[k]);
        old[k] = now[k] + (edits[k].at - edits[k].checkAt);
    }
    WriteAheadOf(file, edits, old, count, journal);
    file.Replace(edits[0].at, edits[0].value, old[0], edits[0].n);
    if (count < 2)
        return;
    try {
        if (Seam())
            Seam()(path);
        file.Replace(edits[1].at, edits[1].value, old[1], edits[1].n);
    } catch (...) {
        // The second did not go in (and was put back): the first goes back
        // too, so that the file is as it was, not half written.
        try {
            file.Replace(edits[0].at, old[0], edits[0].value, edits[0].n);
        } catch (...) {
        }
        throw;
    }
}

}  // namespace engine

void WriteFrameSize(const char* path, const CExifImage& image, int widthEntryEnd, int heightEntryEnd,
                    std::int32_t width, std::int32_t height, bool keepModified,
                    CWrittenFiles* written, engine::WriteAhead* journal)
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

    engine::ValueEdit edits[2];
    for (int i = 0; i < 2; ++i) {
        edits[i].checkAt = fields[i].entry;
        std::memcpy(edits[i].expected, fields[i].measured, sizeof fields[i].measured);
        edits[i].checkLength = sizeof fields[i].measured;
        edits[i].at = fields[i].At();
        std::memcpy(edits[i].value, fields[i].value, fields[i].n);
        edits[i].n = fields[i].n;
    }
    engine::ReplaceValues(file, path, edits, 2, journal);
    if (keepModified)
        file.SetModified(file.GetStatus().modified);
    if (written)
        written->Add(file);
    file.Close();
}
