/*
 * Points the environment variable for the state folder at temporary folders, one for the whole
 * process and a fresh one for each scope object.
 */
#include "support/TestStateFolder.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <memory>

namespace {

void SetStateVariable(const std::string& value)
{
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", value.c_str());
#else
    setenv("XDG_STATE_HOME", value.c_str(), 1);
#endif
}

}  // namespace

const std::string& UseTestStateFolder()
{
    static TempDir folder;
    static const bool set = (SetStateVariable(folder.path()), true);
    (void)set;
    return folder.path();
}

struct StateFolderScope::Impl {
    TempDir dir;
};

StateFolderScope::StateFolderScope() : m_impl(new Impl)
{
    // The shared folder's one-time setup must run before the override; otherwise a first call to
    // it later in the scope would replace the scope's folder.
    UseTestStateFolder();
    SetStateVariable(m_impl->dir.path());
}

StateFolderScope::~StateFolderScope()
{
    // The variable moves back to the shared folder before this one is deleted.
    SetStateVariable(UseTestStateFolder());
    delete m_impl;
}

const std::string& StateFolderScope::Base() const { return m_impl->dir.path(); }

std::string StateFolderScope::JournalFolder() const
{
#ifdef _WIN32
    return m_impl->dir.path() + "\\Quorvale";
#else
    return m_impl->dir.path() + "/quorvale";
#endif
}
