/* Version information and the product texts, one source for the program and
   the resource script (plain C preprocessor defines, UTF-8). */
#pragma once

#define QUORVALE_VERSION_BINARY 1, 0, 0, 2
#define QUORVALE_VERSION_TEXT "1, 0, 0, 2"
#define QUORVALE_PRODUCT_NAME "Quorvale"
#define QUORVALE_FILE_DESCRIPTION "Quorvale Application"
#define QUORVALE_INTERNAL_NAME "Quorvale"
#define QUORVALE_ORIGINAL_FILENAME "Quorvale.EXE"
/* The maker's notice: the About box's second line and the version's copyright entry. */
#define QUORVALE_NOTICE "Copyright (C) 2024 Quorvale"
/* String table "040404b0": language 0x0404, code page 1200. */
#define QUORVALE_VERSION_LANGUAGE 0x0404
#define QUORVALE_VERSION_CODEPAGE 1200
