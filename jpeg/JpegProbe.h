// Reads a JPEG's frame width and height through libjpeg, header only. The
// library's fatal error and its warnings are not shown here: they are handed
// back, in the order the library gave them, for the caller to present (the
// dialog's boxes, the command line's reasons).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CExifImage;

struct JpegMessage {
    enum Kind { Warning, Fatal };
    Kind kind;
    std::string text;

    bool operator==(const JpegMessage& o) const { return kind == o.kind && text == o.text; }
};

// Reads the file behind the image from its first byte, through the image's
// blocks, so that the frame size and the Exif lookup share one open and one
// set of reads. 1 with both sizes stored; 0 after a fatal library error,
// sizes untouched. A file error met while reading is thrown again from here
// once the library has been left and its object destroyed.
int ProbeJpegSize(const CExifImage& file, std::int32_t* width, std::int32_t* height,
                  std::vector<JpegMessage>& messages);

// The same over a C stream with the library's own stdio source: what the
// image's source must match, message for message.
int ProbeJpegSize(FILE* stream, std::int32_t* width, std::int32_t* height,
                  std::vector<JpegMessage>& messages);
