// Files and folders dropped on the dialog or given to the program: a file is
// added as the open-file dialog's answer is, a folder adds every JPEG file
// under it.
#include "app/ExifToolDlg.h"

#include "platform/files/Directory.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <string>
#include <vector>

void CExifToolDlg::OnDropFiles(platform::DropHandle hDropInfo)
{
    if (IsRunning())
        return;  // the list stays as the running command found it
    std::vector<std::string> paths;
    const UINT nFiles = platform::DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < nFiles; ++i) {
        std::vector<char> buffer(platform::DragQueryFile(hDropInfo, i, nullptr, 0) + 1u);
        platform::DragQueryFile(hDropInfo, i, buffer.data(), static_cast<UINT>(buffer.size()));
        paths.emplace_back(buffer.data());
    }
    AddGivenPaths(paths, false);
}

void CExifToolDlg::AddStartPaths()
{
    // Made whole against the folder the program started in: the open-file
    // dialog may change the current folder later. An empty argument names nothing.
    std::vector<std::string> paths;
    for (const std::string& strArgument : m_startPaths)
        if (!strArgument.empty())
            paths.push_back(platform::FullPath(strArgument));
    AddGivenPaths(paths, true);
}

void CExifToolDlg::AddGivenPaths(const std::vector<std::string>& given, bool bListMissing)
{
    struct Given {
        std::string path;
        std::string under;  // the folder a walk found it under
    };
    std::vector<Given> paths;
    for (const std::string& strPath : given) {
        switch (platform::GetPathKind(strPath)) {
        case platform::PathKind::File:
            paths.push_back({strPath, std::string()});
            break;
        case platform::PathKind::Folder: {
            std::vector<std::string> found;
            platform::FindJpegFiles(strPath, found);
            for (std::string& strFound : found)
                paths.push_back({std::move(strFound), strPath});
            break;
        }
        case platform::PathKind::Missing:
        case platform::PathKind::Other:
            // Named, not found among others: reported when a command reaches
            // it (a FIFO, device or socket as not a regular file).
            if (bListMissing)
                paths.push_back({strPath, std::string()});
            break;
        }
    }

    // In the list's own order a path comes before every path that begins
    // with it, so none of the given files keeps another out; of two that
    // differ in letter case only, the one given first is listed.
    std::stable_sort(paths.begin(), paths.end(), [](const Given& a, const Given& b) {
        return platform::CompareNoCase(a.path, b.path) < 0;
    });
    m_lstFiles.SetRedraw(FALSE);  // the list is drawn once, with all of them
    for (const Given& path : paths)
        AddFilePath(path.path, path.under);
    m_lstFiles.SetRedraw(TRUE);
    EnableForList();
}
