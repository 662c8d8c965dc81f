// The measurement record of the file last measured and the operations over
// the current Exif block image (commands/CurrentFile.h): a thin façade over
// exif/ and jpeg/, which the runs themselves do not go through (the engine's
// per-file job measures and writes). The dialog is one.
#pragma once

#include "exif/IfdEntry.h"
#include "platform/WinTypes.h"

#include <cstdint>

class CExifFacade {
public:
    // Measurement record of the file last measured.
    std::int32_t m_nImageWidth = 0;
    std::int32_t m_nImageHeight = 0;
    std::int32_t m_nExifWidth = 0;
    std::int32_t m_nExifHeight = 0;

    // Field and entry readers over the current Exif block image. Both return 1;
    // they return 0, leaving cursor and destination untouched, only when the
    // bytes would lie outside the image.
    static int ReadValue(int& nCursor, std::uint16_t& value, unsigned nBytes, BOOL bBigEndian);
    static int ReadValue(int& nCursor, std::uint32_t& value, unsigned nBytes, BOOL bBigEndian);
    static int ReadIfdEntry(int& nCursor, IfdEntry& entry, BOOL bBigEndian);

    // Looks up a size tag in the current image, recording what it finds.
    int FindExifTag(std::uint16_t wTag);
    // Loads the image of the current path and looks up both size tags.
    void LoadExifInfo();
    // Reads the frame size of the file at the current path into the record's
    // image members; a file that cannot be opened or read leaves them as they
    // are.
    void MeasureImage();

    static void PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength);

protected:
    ~CExifFacade() = default;
};
