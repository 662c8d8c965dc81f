#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <random>

// No mkdtemp on Windows: try random names until one is created anew.
TempDir::TempDir()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir = base / ("quorvale-" + std::to_string(random() % 1000000000));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) {
            m_path = dir.u8string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}
#else
TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvale-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}
#endif

TempDir::~TempDir()
{
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef _WIN32
    // Windows deletes no read-only file; tests leave some behind.
    for (fs::recursive_directory_iterator it(fs::u8path(m_path), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ignored;
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    ec.clear();
#endif
    fs::remove_all(fs::u8path(m_path), ec);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const
{
    const std::string full = m_path + "/" + name;
    std::filesystem::create_directories(std::filesystem::u8path(full).parent_path());
    WriteFileBytes(full, bytes);
    return full;
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
