#include "jpeg/JpegProbe.h"

#include "platform/Ui.h"

// The long jump crosses only libjpeg's C frames and JpegErrorExit's, which
// hold nothing to release; keep it that way (no C++ objects with destructors
// between the recovery point and the library).

extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
    char szMessage[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szMessage);
    platform::ShowMessageBox(nullptr, szMessage, "JPEG Fatal Error", MB_OK | MB_ICONERROR);
    JpegErrorContext* context = reinterpret_cast<JpegErrorContext*>(cinfo->err);
    std::longjmp(context->jumpBuffer, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr cinfo)
{
    char szMessage[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szMessage);
    platform::ShowMessageBox(platform::GetActiveWindow(), szMessage, "JPEG Error", MB_OK);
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
