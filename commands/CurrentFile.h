// The state of the file last measured: a mirror that the dialog copies once
// after each run from the last file the run measured
// (CExifToolDlg::KeepMeasurement), beside the record's four members. The
// program itself reads each item's outcome; the dialog's Exif operations
// (ExifInfo.cpp) read and fill these.
#pragma once

#include "exif/ExifImage.h"
#include "platform/files/Paths.h"

#include <memory>

// The measured file's path, NUL-terminated; read by LoadExifInfo.
extern char g_szCurrentPath[platform::kPathBufferSize];

// The Exif block image of the last file opened, each one replacing (and so
// releasing) the previous; LoadExifInfo loads one of its own.
extern std::unique_ptr<CExifImage> g_pExifImage;

// Image offsets just past the matched PixelXDimension and PixelYDimension
// entries; 0 when the tag was not found in the measured file. Also written
// by FindExifTag when it finds its tag.
extern int g_nWidthEntryEnd;
extern int g_nHeightEntryEnd;

// Questions about the current image: 1 when it begins with the Exif
// signature (else 0); its TIFF header's offset and byte order (false when
// there is no image or no header).
int HasExifSignature();
bool GetTiffLayout(int& nBase, bool& bBigEndian);
