// The state of the file being measured, shared by the measurement and the
// commands and overwritten file by file. It outlives each command: after
// Check or a correction run it still describes the last file measured.
#pragma once

#include "exif/ExifImage.h"
#include "platform/files/Paths.h"

#include <memory>

// The measured file's path, NUL-terminated. Written only by MeasureListItem,
// from one list item; read by MeasureImage, LoadExifInfo and the correction.
extern char g_szCurrentPath[platform::kPathBufferSize];

// The measured file's Exif block image. Written only by LoadExifInfo, each
// load replacing (and so releasing) the previous image; the correction takes
// the file's byte order and the entries' types from it.
extern std::unique_ptr<CExifImage> g_pExifImage;

// Image offsets just past the matched PixelXDimension and PixelYDimension
// entries; 0 when the tag was not found in the measured file. Reset to 0 by
// MeasureListItem, written by FindExifTag when it finds its tag.
extern int g_nWidthEntryEnd;
extern int g_nHeightEntryEnd;

// Questions about the current image: 1 when it begins with the Exif
// signature (else 0); its TIFF header's offset and byte order (false when
// there is no image or no header).
int HasExifSignature();
bool GetTiffLayout(int& nBase, bool& bBigEndian);
