#include "engine/WriteSizes.h"

#include "exif/ExifSizes.h"
#include "exif/SizeEntry.h"
#include "exif/ValueEncoding.h"
#include "jpeg/JpegProbe.h"
#include "platform/files/File.h"

namespace {

// The entry as measured and the bytes that go into its field. The lookup
// kept the entry's bytes in the image; should they not be there, nothing
// sound can be written.
FilePatch Prepare(const char* path, const CExifImage& image, const SizeTag& tag, std::int32_t nValue, bool bBig)
{
    // Only an entry that holds a size, of a type that holds this one, has
    // its field written: any other field may be an offset to data elsewhere.
    FilePatch patch;
    patch.expected.resize(12);
    if (!tag.found || tag.entryEnd < 12 || !image.ReadBytes(tag.entryEnd - 12, patch.expected.data(), 12)
        || !tag.entry.IsSize() || !FitsSizeEntry(tag.entry, nValue))
        throw CFileException(CFileException::genericException, 0, path);
    patch.at = static_cast<std::uint64_t>(tag.entryEnd) - 12 + 6;
    patch.offset = 8;
    unsigned char value[4];
    const unsigned n = EncodeValue(nValue, bBig, tag.entry.type, value);
    patch.bytes.assign(value, value + n);
    return patch;
}

// Whether the open file, read again, has the frame the values were worked
// out for and its two entries where they were, holding the new values.
bool StillTheSame(CFile& file, const ExifSizes& sizes, std::int32_t width, std::int32_t height,
                  const std::vector<FilePatch>& patches)
{
    CExifImage image(file);
    const DetachOnLeaving detach{image};
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    std::vector<JpegMessage> messages;
    if (ProbeJpegSize(image, &frameWidth, &frameHeight, messages) != 1 || frameWidth != width
        || frameHeight != height)
        return false;
    const ExifSizes now = ReadExifSizes(image);
    if (!now.width.found || !now.height.found || now.width.entryEnd != sizes.width.entryEnd
        || now.height.entryEnd != sizes.height.entryEnd)
        return false;
    for (const FilePatch& patch : patches) {
        std::vector<unsigned char> want = patch.expected;
        for (const FilePatch& put : patches)  // in the order written: where two overlap, the later's bytes
            for (std::size_t i = 0; i < put.bytes.size(); ++i) {
                const std::uint64_t at = put.at + put.offset + i;
                if (at >= patch.at && at < patch.at + want.size())
                    want[static_cast<std::size_t>(at - patch.at)] = put.bytes[i];
            }
        std::vector<unsigned char> now(want.size());
        if (file.ReadAt(patch.at, now.data(), now.size()) != now.size() || now != want)
            return false;
    }
    return true;
}

}  // namespace

CFrameSizeWrite::CFrameSizeWrite(const char* path, const CExifImage& image, const ExifSizes& sizes,
                                 std::int32_t width, std::int32_t height, bool keepModified)
    : m_sizes(sizes),
      m_width(width),
      m_height(height),
      m_patches{Prepare(path, image, sizes.width, width, sizes.bigEndian),
                Prepare(path, image, sizes.height, height, sizes.bigEndian)}
{
    // The file opened for writing must be the file just measured: the same
    // file, of the same length and times. Another program may have replaced,
    // cut or edited it since (a frame rewritten in place keeps the inode and
    // the length, not the times); it then gets nothing worked out for the
    // old bytes.
    m_file = std::make_unique<CFile>(path, CFile::modeReadWrite);
    if (!image.GetMeasuredStatus(m_measured) || !m_file->GetStatus().SameContentsAs(m_measured)
        || m_file->GetStatus().length != image.FileLength())
        throw CFileException(CFileException::changedSinceMeasured, 0, path);

    ProtectedWriteOptions options;
    options.keepModified = keepModified;
    options.stillTheSame = [this](CFile& open) {
        return StillTheSame(open, m_sizes, m_width, m_height, m_patches);
    };
    m_write = std::make_unique<CProtectedWrite>(*m_file, m_measured, m_patches, options);
}

CFrameSizeWrite::~CFrameSizeWrite() = default;

engine::JournalRecord CFrameSizeWrite::Record() const
{
    return RecordOf(m_file->GetFilePath(), m_measured, m_patches);
}

long CFrameSizeWrite::Write(bool recorded, CWrittenFiles* written)
{
    const ProtectedWriteResult result = m_write->Write(recorded);
    m_write.reset();
    if (written)
        written->Add(*m_file);
    m_file->Close();
    return result.modifiedError;
}
