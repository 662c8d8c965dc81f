// The main dialog: the file list, the five command buttons, the measurement
// record of the file in hand and the operations that fill and use it.
#pragma once

#include "exif/IfdEntry.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

struct FileReport;
struct JpegMessage;

class CExifToolDlg : public CDialog {
public:
    explicit CExifToolDlg(CWnd* pParent = nullptr);
    ~CExifToolDlg() override;

    // Measurement record of the file last measured.
    std::int32_t m_nImageWidth;
    std::int32_t m_nImageHeight;
    std::int32_t m_nExifWidth;
    std::int32_t m_nExifHeight;

    CButton m_btnCorrect;
    CButton m_btnCheck;
    CButton m_btnDeleteAll;
    CListBox m_lstFiles;
    platform::IconHandle m_hIcon;
    // The paths the program was started with (UTF-8), listed as the dialog
    // opens: a file manager's "Open With", "Send to", a drop on its icon.
    std::vector<std::string> m_startPaths;

    // Field and entry readers over the current Exif block image. Both return 1;
    // they return 0, leaving cursor and destination untouched, only when the
    // bytes would lie outside the image.
    static int ReadValue(int& nCursor, std::uint16_t& value, unsigned nBytes, BOOL bBigEndian);
    static int ReadValue(int& nCursor, std::uint32_t& value, unsigned nBytes, BOOL bBigEndian);
    static int ReadIfdEntry(int& nCursor, IfdEntry& entry, BOOL bBigEndian);

    int FindExifTag(std::uint16_t wTag);
    void LoadExifInfo();

    // Measures the file of one list item into the record (Check's step).
    void MeasureListItem(int nIndex);

    static void PutBigEndian32(std::int32_t nValue, unsigned char* pBuffer, std::int32_t nLength);

    // Handlers.
    void OnCheck();
    void OnExifTagCorrect();
    void OnAddFile();
    void OnDropFiles(platform::DropHandle hDropInfo);
    void OnDeleteAll();
    void OnSelchangeFileList();
    int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    void OnSysCommand(UINT nID, std::intptr_t lParam);
    void OnPaint();
    platform::IconHandle OnQueryDragIcon();

    BOOL OnInitDialog() override;
    const platform::MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Measures, and with bCorrect corrects, one list item's file: the record
    // and the current file's state take what was measured, the library's
    // messages are shown, and a file error is thrown on.
    void RunListItem(int nIndex, bool bCorrect);
    void KeepMeasurement(FileReport& report);
    void ShowJpegMessages(const std::vector<JpegMessage>& messages);

    // The one rule by which the dialog's answer, a drop and the program's
    // arguments add a path.
    void AddFilePath(const std::string& strPath);
    // A drop's and the arguments' rule on top of it: a file whatever its
    // name, a folder by the JPEG files under it, all sorted before adding. A
    // name of nothing is listed when bListMissing says so (an argument, as a
    // typed name), else passed over (a drop's file gone meanwhile).
    void AddGivenPaths(const std::vector<std::string>& given, bool bListMissing);
    void AddStartPaths();
    void EnableForList();

    static const platform::MessageMapEntry s_entries[];
    static const platform::MessageMap s_messageMap;
};
