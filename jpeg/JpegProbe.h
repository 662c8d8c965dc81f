// Reads a JPEG stream's frame width and height through libjpeg, header only,
// with the tool's own boxes for the library's fatal errors and warnings.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <exception>

#include <jpeglib.h>

// One probe's error manager. errorMgr comes first, so the address the library
// hands back through cinfo->err is also the context's.
struct JpegErrorContext {
    jpeg_error_mgr errorMgr;
    std::jmp_buf jumpBuffer;
    std::exception_ptr pending;  // thrown by a box inside a callback, to go on after the library
};

// 1 with both sizes stored; 0 after a fatal library error, sizes untouched.
// What a box throws from inside the library is thrown again from here, once
// the library has been left and its object destroyed.
int ProbeJpegSize(FILE* stream, std::int32_t* width, std::int32_t* height);

extern "C" {
void JpegErrorExit(j_common_ptr cinfo);
void JpegOutputMessage(j_common_ptr cinfo);
}
