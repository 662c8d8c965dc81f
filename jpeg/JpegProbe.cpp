#include "jpeg/JpegProbe.h"

#include "platform/Ui.h"

// The long jump crosses only libjpeg's C frames and the two callbacks' own,
// which hold nothing to release; keep it that way (no C++ objects with
// destructors between the recovery point and the library).
//
// The callbacks show boxes, and a backend may throw from one; that exception
// must not unwind through libjpeg. It is caught in the callback, kept in the
// context, and thrown again from ProbeJpegSize once the library is done.

extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
    JpegErrorContext* context = reinterpret_cast<JpegErrorContext*>(cinfo->err);
    char szMessage[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szMessage);
    try {
        platform::ShowMessageBox(nullptr, szMessage, "JPEG Fatal Error", MB_OK | MB_ICONERROR);
    } catch (...) {
        context->pending = std::current_exception();
    }
    std::longjmp(context->jumpBuffer, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr cinfo)
{
    JpegErrorContext* context = reinterpret_cast<JpegErrorContext*>(cinfo->err);
    char szMessage[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szMessage);
    try {
        platform::ShowMessageBox(platform::GetActiveWindow(), szMessage, "JPEG Error", MB_OK);
    } catch (...) {
        context->pending = std::current_exception();
    }
    if (context->pending)
        std::longjmp(context->jumpBuffer, 1);  // the read ends; the exception goes on from the probe
}

int ProbeJpegSize(FILE* stream, std::int32_t* width, std::int32_t* height)
{
    JpegErrorContext context;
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
        platform::ShowMessageBox(nullptr, "Setjmp error!", "Error", MB_OK);
        return 0;
    }

    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, stream);
    jpeg_read_header(&cinfo, TRUE);

    *width = static_cast<std::int32_t>(cinfo.image_width);
    *height = static_cast<std::int32_t>(cinfo.image_height);

    jpeg_destroy_decompress(&cinfo);
    return 1;
}
