#include "jpeg/JpegProbe.h"

#include "exif/ExifImage.h"

#include <csetjmp>
#include <exception>

#include <jpeglib.h>
// jerror.h's message codes and macros, for the source manager's two reports.
#include <jerror.h>

// The long jump crosses only libjpeg's C frames and the callbacks' own, which
// hold nothing to release; keep it that way (no C++ objects with destructors
// between the recovery point and the library).
//
// What a callback raises (memory for a message, a file error while reading)
// must not unwind through libjpeg: it is caught there, kept in the context,
// and thrown again from ProbeJpegSize once the library is done.

namespace {

// One probe's error manager. errorMgr comes first, so the address the library
// hands back through cinfo->err is also the context's.
struct JpegErrorContext {
    jpeg_error_mgr errorMgr;
    std::jmp_buf jumpBuffer;
    std::vector<JpegMessage>* messages;
    std::exception_ptr pending;  // raised inside a callback, to go on once the library is left
};

void Record(j_common_ptr cinfo, JpegMessage::Kind kind)
{
    JpegErrorContext* context = reinterpret_cast<JpegErrorContext*>(cinfo->err);
    char szMessage[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szMessage);
    try {
        context->messages->push_back({kind, szMessage});
    } catch (...) {
        context->pending = std::current_exception();
    }
}

// The source over an image's blocks. It reports what the library's stdio
// source reports: "Empty input file" for a file without a byte, and
// "Premature end of JPEG file" with an EOI put in for data that ends early.
struct ImageSource {
    jpeg_source_mgr pub;  // first, so the library's pointer is also ours
    const CExifImage* image;
    JpegErrorContext* context;
    std::uint64_t next;  // file offset of the next fetch
    bool startOfFile;
    unsigned char buffer[4096];
};

ImageSource* SourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<ImageSource*>(cinfo->src); }

extern "C" void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo)->startOfFile = true; }

extern "C" boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    ImageSource* src = SourceOf(cinfo);
    std::size_t n = 0;
    bool failed = false;
    try {
        n = src->image->ReadUpTo(src->next, src->buffer, sizeof src->buffer);
    } catch (...) {
        // Kept, and the handler left before the jump: a jump out of a
        // handler would never end it, and the exception would never be freed.
        src->context->pending = std::current_exception();
        failed = true;
    }
    if (failed)
        std::longjmp(src->context->jumpBuffer, 1);
    if (n == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    } else {
        src->next += n;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

extern "C" void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    ImageSource* src = SourceOf(cinfo);
    const auto n = static_cast<std::size_t>(count);
    if (n <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        return;
    }
    // A segment the library does not read (an Exif block with its thumbnail)
    // is passed over without fetching it.
    src->next += n - src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
}

extern "C" void TermSource(j_decompress_ptr) {}

// The error manager's two methods: the fatal error and the warnings are kept
// for the caller; the fatal one then jumps back to the probe.
extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
    Record(cinfo, JpegMessage::Fatal);
    std::longjmp(reinterpret_cast<JpegErrorContext*>(cinfo->err)->jumpBuffer, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr cinfo) { Record(cinfo, JpegMessage::Warning); }

template <typename Attach>
int Probe(std::int32_t* width, std::int32_t* height, std::vector<JpegMessage>& messages, Attach attach)
{
    JpegErrorContext context;
    context.messages = &messages;
    jpeg_decompress_struct cinfo;

    cinfo.err = jpeg_std_error(&context.errorMgr);
    context.errorMgr.error_exit = JpegErrorExit;
    context.errorMgr.output_message = JpegOutputMessage;

    // Set before creation, so a failure inside creation comes back here too;
    // destroying a half-created object releases only what exists.
    if (setjmp(context.jumpBuffer)) {
        jpeg_destroy_decompress(&cinfo);
        if (context.pending)
            std::rethrow_exception(context.pending);
        return 0;
    }

    jpeg_create_decompress(&cinfo);
    attach(cinfo, context);
    jpeg_read_header(&cinfo, TRUE);

    const std::int32_t w = static_cast<std::int32_t>(cinfo.image_width);
    const std::int32_t h = static_cast<std::int32_t>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    if (context.pending)  // a warning that could not be kept
        std::rethrow_exception(context.pending);
    *width = w;
    *height = h;
    return 1;
}

}  // namespace

int ProbeJpegSize(const CExifImage& file, std::int32_t* width, std::int32_t* height,
                  std::vector<JpegMessage>& messages)
{
    // The source lives here, outside the frames the long jump crosses.
    ImageSource source{};
    return Probe(width, height, messages, [&](jpeg_decompress_struct& cinfo, JpegErrorContext& context) {
        source.pub.init_source = InitSource;
        source.pub.fill_input_buffer = FillInputBuffer;
        source.pub.skip_input_data = SkipInputData;
        source.pub.resync_to_restart = jpeg_resync_to_restart;
        source.pub.term_source = TermSource;
        source.image = &file;
        source.context = &context;
        source.next = 0;
        cinfo.src = &source.pub;
    });
}

int ProbeJpegSize(FILE* stream, std::int32_t* width, std::int32_t* height,
                  std::vector<JpegMessage>& messages)
{
    return Probe(width, height, messages,
                 [&](jpeg_decompress_struct& cinfo, JpegErrorContext&) { jpeg_stdio_src(&cinfo, stream); });
}
