/*
 * Gives each test a newly created folder on disk and deletes the whole tree when its object is
 * destroyed. The constructor creates the folder under the system's temporary directory and keeps
 * its path as UTF-8; the file helpers turn such paths into native ones through Native. Windows has
 * its own creation, removal and folder-making code because of its path length limit, read-only
 * files and links, while the other branch relies on mkdtemp and std::filesystem.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

#ifdef _WIN32
#include "platform/files/win32/Win32LongPath.h"
#include "platform/files/win32/Win32Text.h"

#include <random>

namespace {

// The runtime's own calls stop at 259 units; the long form does not.
fs::path Native(const std::string& path) { return fs::path(platform::win32::LongForm(platform::win32::Widen(path.c_str()))); }

// Removes a folder and everything in it, read-only files too (Windows
// deletes none). A link to a folder goes, not what it points to.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // Clearing the attributes lets a read-only file be deleted. The tests below use the
            // attributes the search returned, so the folder and link bits are still there.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(path.c_str());
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryW(path.c_str());
            else
                RemoveTree(path);
        } while (FindNextFileW(search, &found));
        // The search is closed before the folder is removed, as an open search handle can keep it
        // in use.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

// No mkdtemp on Windows: try random names until one is created anew.
TempDir::TempDir()
{
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir = base / ("quorvale-" + std::to_string(random() % 1000000000));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so a name left by
        // another run is never taken over.
        if (fs::create_directory(dir, ec)) {
            m_path = dir.u8string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() { RemoveTree(Native(m_path).wstring()); }

void MakeFolders(const std::string& path)
{
    // Each folder of the long form after its root ("\\?\C:\", "\\?\UNC\server\share\").
    const std::wstring full = Native(path).wstring();
    // Start at the separator that ends the root. In "\\?\C:\a\b" that is index 6, so the loop
    // creates "\\?\C:\a" and then, when find returns npos, the whole path. For a UNC path it is
    // the separator after the share.
    std::size_t at = full.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? full.find(L'\\', full.find(L'\\', 8) + 1) : 6;
    while (at != std::wstring::npos && at < full.size()) {
        at = full.find(L'\\', at + 1);
        CreateDirectoryW(full.substr(0, at).c_str(), nullptr);
    }
    // CreateDirectoryW also fails for folders that exist, so its results are ignored and the
    // presence of the full path decides.
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw std::runtime_error("cannot create " + path);
}
#else
namespace {
fs::path Native(const std::string& path) { return fs::u8path(path); }
}  // namespace

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvale-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and templ then holds the real name.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    fs::remove_all(fs::u8path(m_path), ec);
}

void MakeFolders(const std::string& path) { fs::create_directories(fs::u8path(path)); }
#endif

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const
{
    const std::string full = m_path + "/" + name;
    std::filesystem::create_directories(std::filesystem::u8path(full).parent_path());
    WriteFileBytes(full, bytes);
    return full;
}

Bytes ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty result, just as an empty file does.
    std::ifstream in(Native(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this check reports that too.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
