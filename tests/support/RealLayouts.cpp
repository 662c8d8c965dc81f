/*
 * Builds metadata shaped like that of ordinary JPEG files: XMP packets, split ICC profiles,
 * comments of an exact size, and Exif blocks with a thumbnail or a distant Exif IFD. The XMP, ICC
 * and comment makers return marker segments, while CameraExif and PlacedExif return a TIFF block
 * with the offsets of its width and height value fields. CameraExif places its IFDs by IfdSize
 * before PutIfd writes them, so those two must count bytes alike.
 */
#include "support/RealLayouts.h"

#include "support/HostileFiles.h"
#include "support/JpegMaker.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kAscii = 2, kRational = 5, kUndefined = 7;

// One IFD entry with its value in the file's byte order: in the entry when
// it has four bytes or fewer, else after the IFD, where the entry points.
struct Tag {
    std::uint16_t tag;
    std::uint16_t type;
    // Counts values of the type, not bytes: a rational has count 1 and eight bytes of value.
    // PutIfd places the value by its byte size alone and does not check it against the count.
    std::uint32_t count;
    Bytes value;
};

Bytes Long(bool big, std::uint32_t v) { return ByteWriter(big).u32(v).bytes(); }
Bytes Short(bool big, std::uint16_t v) { return ByteWriter(big).u16(v).bytes(); }
Bytes Rational(bool big, std::uint32_t n, std::uint32_t d) { return ByteWriter(big).u32(n).u32(d).bytes(); }
Tag Ascii(std::uint16_t tag, const std::string& s)
{
    Bytes b(s.begin(), s.end());
    // The closing NUL is part of the count, so "Maker" takes 6 bytes and goes out of line.
    b.push_back(0);
    return {tag, kAscii, static_cast<std::uint32_t>(b.size()), b};
}

// The IFD's bytes with its out-of-line values, which are kept at even offsets.
std::size_t IfdSize(const std::vector<Tag>& tags)
{
    // Entry count, entries and next-IFD offset come first. An odd value takes one byte more:
    // "Camera Model 100" is 17 bytes with its NUL and occupies 18.
    std::size_t n = 2 + 12 * tags.size() + 4;
    for (const Tag& t : tags)
        if (t.value.size() > 4)
            n += t.value.size() + (t.value.size() & 1);
    return n;
}

// Writes the IFD at the writer's end, which is its TIFF offset, then its
// out-of-line values; fieldAt receives each entry's value-field offset.
void PutIfd(ByteWriter& w, const std::vector<Tag>& tags, std::uint32_t next,
            std::vector<std::size_t>* fieldAt = nullptr)
{
    // Takes the writer's size as a TIFF offset, so the writer must have started with the TIFF
    // header. Nine entries at offset 8 put the first out-of-line value at 8 + 2 + 108 + 4 = 122.
    std::size_t data = w.size() + 2 + 12 * tags.size() + 4;
    w.u16(static_cast<std::uint16_t>(tags.size()));
    for (const Tag& t : tags) {
        w.u16(t.tag).u16(t.type).u32(t.count);
        if (fieldAt)
            fieldAt->push_back(w.size());
        if (t.value.size() <= 4) {
            // Short values sit at the start of the field in either byte order, with the padding
            // after them.
            w.raw(t.value).fill(4 - t.value.size());
        } else {
            w.u32(static_cast<std::uint32_t>(data));
            data += t.value.size() + (t.value.size() & 1);
        }
    }
    w.u32(next);
    // Same order and same padding as in the loop above, or the offsets written there would point
    // at the wrong values.
    for (const Tag& t : tags) {
        if (t.value.size() > 4) {
            w.raw(t.value);
            if (t.value.size() & 1)
                w.u8(0);
        }
    }
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Noise(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (std::uint8_t& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

}  // namespace

Bytes XmpSegment(std::size_t packetBytes)
{
    const std::string head =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:ImageWidth=\"640\" "
        "tiff:ImageLength=\"480\"/></rdf:RDF></x:xmpmeta>\n";
    const std::string tail = "<?xpacket end=\"w\"?>";
    if (packetBytes < head.size() + tail.size())
        throw std::invalid_argument("XMP packet too small");
    // The NUL is appended as a character, since a literal would end at it. This label is not
    // counted in packetBytes.
    Bytes payload = Text(std::string("http://ns.adobe.com/xap/1.0/") + '\0' + head);
    payload.insert(payload.end(), packetBytes - head.size() - tail.size(), ' ');
    const Bytes end = Text(tail);
    payload.insert(payload.end(), end.begin(), end.end());
    return Segment(0xE1, payload);
}

Bytes IccSegments(std::size_t profileBytes)
{
    // A segment's length field holds at most 65535 and counts its own two bytes, which leaves
    // 65533.
    constexpr std::size_t kChunk = 65533 - 14;  // segment payload less its 14-byte label
    Bytes profile = Noise(profileBytes, 7);
    if (profileBytes >= 40) {
        Patch(profile, 0, static_cast<std::uint32_t>(profileBytes), 4, true);
        const Bytes signature = Text("acsp");
        std::copy(signature.begin(), signature.end(), profile.begin() + 36);
    }
    if (profileBytes >= 132)
        Patch(profile, 128, 0, 4, true);  // an empty tag table
    // Rounds up: 65519 bytes need one segment and 65520 need two. An empty profile gives no
    // segment at all.
    const std::size_t n = (profileBytes + kChunk - 1) / kChunk;
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) {
        Bytes payload = Text(std::string("ICC_PROFILE") + '\0');
        // Chunks are numbered from 1. Number and total have one byte each, so a profile may need
        // at most 255 chunks.
        payload.push_back(static_cast<std::uint8_t>(i + 1));
        payload.push_back(static_cast<std::uint8_t>(n));
        const std::size_t from = i * kChunk;
        const std::size_t to = std::min(profileBytes, from + kChunk);
        payload.insert(payload.end(), profile.begin() + static_cast<std::ptrdiff_t>(from),
                       profile.begin() + static_cast<std::ptrdiff_t>(to));
        const Bytes segment = Segment(0xE2, payload);
        out.insert(out.end(), segment.begin(), segment.end());
    }
    return out;
}

ExifBlock CameraExif(bool bigEndian, std::uint32_t width, std::uint32_t height, std::size_t makerNoteBytes)
{
    const bool b = bigEndian;
    JpegOptions thumbOptions;
    thumbOptions.components = 3;
    const Bytes thumbnail = MakeJpeg(160, 120, {}, thumbOptions);

    std::vector<Tag> ifd0 = {
        Ascii(0x010F, "Maker"),
        Ascii(0x0110, "Camera Model 100"),
        {0x0112, kShort, 1, Short(b, 1)},
        {0x011A, kRational, 1, Rational(b, 72, 1)},
        {0x011B, kRational, 1, Rational(b, 72, 1)},
        {0x0128, kShort, 1, Short(b, 2)},
        Ascii(0x0131, "Firmware 1.00"),
        Ascii(0x0132, "2024:05:01 12:00:00"),
        {0x8769, kLong, 1, {}},  // the Exif IFD's offset, below
    };
    std::vector<Tag> exif = {
        {0x829A, kRational, 1, Rational(b, 1, 125)},
        {0x829D, kRational, 1, Rational(b, 56, 10)},
        {0x8827, kShort, 1, Short(b, 200)},
        {0x9000, kUndefined, 4, Text("0231")},
        Ascii(0x9003, "2024:05:01 12:00:00"),
        {0x920A, kRational, 1, Rational(b, 350, 10)},
        {0x927C, kUndefined, static_cast<std::uint32_t>(makerNoteBytes), Noise(makerNoteBytes, 3)},
        {0xA001, kShort, 1, Short(b, 1)},
        {0xA002, kLong, 1, Long(b, width)},
        {0xA003, kLong, 1, Long(b, height)},
    };
    // The Exif pointer's value is still empty here, but a value of up to four bytes adds nothing
    // to IfdSize, so filling it in later moves nothing. IFD0 takes 188 bytes, which puts the Exif
    // IFD at 196.
    const std::size_t exifAt = 8 + IfdSize(ifd0);
    const std::size_t ifd1At = exifAt + IfdSize(exif);
    // All three values fit in their entries, so the thumbnail starts right after the IFD, 42 bytes
    // on from ifd1At.
    const std::vector<Tag> ifd1 = {
        {0x0103, kShort, 1, Short(b, 6)},
        {0x0201, kLong, 1, Long(b, static_cast<std::uint32_t>(ifd1At + 2 + 3 * 12 + 4))},
        {0x0202, kLong, 1, Long(b, static_cast<std::uint32_t>(thumbnail.size()))},
    };
    // Relies on the Exif pointer being the last entry of ifd0, and has to come before PutIfd
    // writes it.
    ifd0.back().value = Long(b, static_cast<std::uint32_t>(exifAt));

    ByteWriter w(b);
    w.str(b ? "MM" : "II").u16(42).u32(8);
    PutIfd(w, ifd0, static_cast<std::uint32_t>(ifd1At));
    std::vector<std::size_t> fields;
    PutIfd(w, exif, 0, &fields);
    PutIfd(w, ifd1, 0);
    w.raw(thumbnail);
    // 8 and 9 are the positions of 0xA002 and 0xA003 in exif; an entry added before them shifts
    // both.
    return {w.bytes(), fields[8], fields[9]};
}

ExifBlock PlacedExif(bool bigEndian, std::uint32_t width, std::uint32_t height, std::size_t exifIfdAt)
{
    ByteWriter w(bigEndian);
    w.str(bigEndian ? "MM" : "II").u16(42).u32(8).u16(1);
    PutEntry(w, {0x8769, kLong, 1, static_cast<std::uint32_t>(exifIfdAt)});
    w.u32(0);
    // Header and one-entry IFD0 take 8 + 2 + 12 + 4 = 26 bytes, so 26 is the lowest offset
    // accepted.
    if (exifIfdAt < w.size())
        throw std::invalid_argument("the Exif IFD would overlap IFD0");
    w.fill(exifIfdAt - w.size());
    w.u16(2);
    PutEntry(w, {0xA002, kLong, 1, width});
    PutEntry(w, {0xA003, kLong, 1, height});
    w.u32(0);
    // Past the count, a value field lies 8 bytes into its entry: with the IFD at 26, the width is
    // at 36 and the height at 48.
    return {w.bytes(), exifIfdAt + 2 + 8, exifIfdAt + 14 + 8};
}

Bytes CommentOfSize(std::size_t totalBytes)
{
    // Marker and length field take 4 bytes, and the length can cover 65535 after the 2-byte
    // marker, hence 65537. A total of 4 gives an empty comment.
    if (totalBytes < 4 || totalBytes > 65537)
        throw std::invalid_argument("no comment segment has that size");
    return Segment(0xFE, Bytes(totalBytes - 4, 'c'));
}
