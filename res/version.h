/* Version information and the product texts, one source for the program, the
   resource script and the build (CMake reads the four numbers below for the
   project and both packages). Plain C preprocessor defines, UTF-8. */
#pragma once

#define QUORVALE_VERSION_MAJOR 1
#define QUORVALE_VERSION_MINOR 0
#define QUORVALE_VERSION_PATCH 0
#define QUORVALE_VERSION_BUILD 2

#define QUORVALE_STRINGIZE_(x) #x
#define QUORVALE_STRINGIZE(x) QUORVALE_STRINGIZE_(x)

/* 1, 0, 0, 2 and "1, 0, 0, 2": the version resource's numbers and texts. */
#define QUORVALE_VERSION_BINARY \
    QUORVALE_VERSION_MAJOR, QUORVALE_VERSION_MINOR, QUORVALE_VERSION_PATCH, QUORVALE_VERSION_BUILD
#define QUORVALE_VERSION_TEXT                                                      \
    QUORVALE_STRINGIZE(QUORVALE_VERSION_MAJOR) ", " QUORVALE_STRINGIZE(            \
        QUORVALE_VERSION_MINOR) ", " QUORVALE_STRINGIZE(QUORVALE_VERSION_PATCH) ", " \
        QUORVALE_STRINGIZE(QUORVALE_VERSION_BUILD)
/* "1.0": the version the About box names. */
#define QUORVALE_VERSION_SHORT \
    QUORVALE_STRINGIZE(QUORVALE_VERSION_MAJOR) "." QUORVALE_STRINGIZE(QUORVALE_VERSION_MINOR)

#define QUORVALE_PRODUCT_NAME "Quorvale"
#define QUORVALE_FILE_DESCRIPTION "Quorvale Application"
#define QUORVALE_INTERNAL_NAME "Quorvale"
#define QUORVALE_ORIGINAL_FILENAME "Quorvale.EXE"
/* The maker's notice: the About box's second line and the version's copyright entry. */
#define QUORVALE_NOTICE "Copyright (C) 2024 Quorvale"
/* String table "040404b0": language 0x0404, code page 1200. */
#define QUORVALE_VERSION_LANGUAGE 0x0404
#define QUORVALE_VERSION_CODEPAGE 1200
