// Small vocabulary shared by every layer: the integer types, result codes and
// message-box flags the dialog code speaks in. The values are the classic
// Windows ones, so a Win32 backend can pass them straight through; each name is
// guarded because <windows.h> may already have defined it.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Dialog end codes and command ids.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

// Message-box flags.
#ifndef MB_OK
#define MB_OK 0x00000000u
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR 0x00000010u
#endif
#ifndef MB_ICONWARNING
#define MB_ICONWARNING 0x00000030u
#endif
#ifndef MB_SYSTEMMODAL
#define MB_SYSTEMMODAL 0x00001000u
#endif

// List-box error value.
#ifndef LB_ERR
#define LB_ERR (-1)
#endif

// Control notifications.
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef LBN_SELCHANGE
#define LBN_SELCHANGE 1
#endif

// Virtual key of the Delete key.
#ifndef VK_DELETE
#define VK_DELETE 0x2E
#endif
