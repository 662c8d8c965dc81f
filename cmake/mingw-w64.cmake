# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC.
#
# The posix thread model is used: GCC 12's win32 model has no std::mutex, which
# GoogleTest needs on Windows. Everything is linked statically (winpthread
# included), so the program needs only the DLLs that ship with Windows.
# QUORVALE_WIN_DEPS names the folder where the Windows builds of libjpeg and
# GoogleTest are installed (scripts/win-deps.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# Try-compiles re-read this file; hand them the dependency folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVALE_WIN_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${QUORVALE_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
