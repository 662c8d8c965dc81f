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
#define IDC_STATUS 1007
#define IDC_PROGRESS 1008

#define IDM_ABOUTBOX 0x0010
// Puts back the files of the last correction, from its journal.
#define IDM_UNDO_LAST 0x0020

// The file layer's cause messages: cause n is string IDS_FILE_CAUSE_BASE + n.
#define IDS_FILE_CAUSE_BASE 61856
// Framework texts used when reporting errors.
#define IDS_UNNAMED_FILE 61871
#define IDS_MEMORY_EXCEPTION 61872
// A file found changed since it was measured, which is given nothing.
#define IDS_FILE_CHANGED 61873
// A pipe, device or socket named where a file was expected, left unread.
#define IDS_FILE_NOT_REGULAR 61874
// A file a folder gave, now reached through a link, left alone.
#define IDS_FILE_THROUGH_LINK 61875
// The About box's caption and button, set as it opens, in the user's language.
#define IDS_ABOUT_CAPTION 240
#define IDS_ABOUT_OK 241

// What a run did to each file, and how far a run has got: the list's
// outcomes, the status line under the list and the run's button.
#define IDS_OUTCOME_CORRECTED 200
#define IDS_OUTCOME_RIGHT 201
#define IDS_OUTCOME_NEEDS 202
#define IDS_OUTCOME_NO_EXIF 203
#define IDS_OUTCOME_NO_TAGS 204
#define IDS_OUTCOME_NO_FRAME 205
#define IDS_OUTCOME_ONLINE 206
#define IDS_OUTCOME_FAILED 207
#define IDS_RUN_PROGRESS 210
#define IDS_RUN_DONE 211
#define IDS_RUN_STOPPED 212
#define IDS_RUN_FAILED 213
#define IDS_COUNT_CORRECTED 214
#define IDS_COUNT_RIGHT 215
#define IDS_COUNT_NEEDS 216
#define IDS_COUNT_NOTHING 217
#define IDS_COUNT_ONLINE 218
#define IDS_COUNT_FAILED 219
#define IDS_STOP 220
#define IDS_ONLINE_ONLY_BOX 221
// Check's line while the library's boxes about its file are up; the hint of "Add File ".
#define IDS_CHECK_PROGRESS 230
#define IDS_ADD_FILE_TIP 231
// Sizes that declare how browsers show the image.
#define IDS_OUTCOME_DECLARED 250
#define IDS_OUTCOME_DECLARED_SIZE 251
#define IDS_COUNT_DECLARED 252
// A declared size in fewer words, where the whole does not fit the status line.
#define IDS_OUTCOME_DECLARED_BRIEF 253
// A run's counts where the count is one: "1 file", "1 needs correcting".
#define IDS_RUN_DONE_ONE 254
#define IDS_RUN_STOPPED_ONE 255
#define IDS_COUNT_NEEDS_ONE 256
// An Exif size entry that holds no size: the outcome, which entry, and why.
#define IDS_OUTCOME_NOT_SIZE 260
#define IDS_EXIF_WIDTH 261
#define IDS_EXIF_HEIGHT 262
#define IDS_SIZE_TYPE 263
#define IDS_SIZE_COUNT 264
#define IDS_SIZE_NEGATIVE 265
#define IDS_SIZE_NARROW 266
// The journal of a correction, and its undo: the menu item, each item's
// outcome and the counts of the summary.
#define IDS_UNDO_LAST 270
#define IDS_JOURNAL_FAILED 271
#define IDS_OUTCOME_UNDONE 272
#define IDS_OUTCOME_UNDO_AS_BEFORE 273
#define IDS_OUTCOME_UNDO_CHANGED 274
#define IDS_OUTCOME_UNDO_FAILED 275
#define IDS_COUNT_UNDONE 276
#define IDS_COUNT_AS_BEFORE 277
#define IDS_COUNT_UNDO_CHANGED 278
#define IDS_COUNT_NOT_LISTED 279
#define IDS_NOTHING_TO_UNDO 280
#define IDS_UNDO_PROGRESS 281
