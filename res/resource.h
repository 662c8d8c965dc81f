// Resource ids, shared by the program's code and the resource script.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102

#define IDC_ADD_FILE 1000
#define IDC_CHECK 1001
#define IDC_CORRECT 1002
#define IDC_FILE_LIST 1005
#define IDC_DELETE_ALL 1006

#define IDM_ABOUTBOX 0x0010

// The file layer's cause messages: cause n is string IDS_FILE_CAUSE_BASE + n.
#define IDS_FILE_CAUSE_BASE 61856
// Framework texts used when reporting errors.
#define IDS_UNNAMED_FILE 61871
#define IDS_MEMORY_EXCEPTION 61872
