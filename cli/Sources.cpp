#include "cli/Sources.h"

#include "platform/files/Directory.h"

namespace cli {

Sources::Sources(const Options& options, std::unique_ptr<PathList> list)
    : m_paths(options.paths),
      m_recursive(options.recursive),
      m_follow(options.follow),
      m_listPath(options.listPath),
      m_list(std::move(list))
{
}

bool Sources::Argument(const std::string& path, const std::function<bool(Task&&)>& take)
{
    // Only -r looks at what a path is before opening it; otherwise the job's
    // open tells, so a file costs no extra query.
    if (!m_recursive || platform::GetPathKind(path) != platform::PathKind::Folder) {
        Task task;
        task.path = path;
        return take(std::move(task));
    }
    platform::JpegWalk walk;
    walk.foundListed = [&](const std::string& file, const CFileIdentity* listed) {
        Task task;
        task.path = file;
        task.origin = Origin::Walk;
        if (listed) {
            task.identified = true;
            task.listed = *listed;
        }
        return take(std::move(task));
    };
    // A link met under the folder is passed over unless -L: through it the
    // walk would correct a file outside the tree it was given.
    walk.link = [&](const std::string& link) {
        Task task;
        task.path = link;
        task.origin = Origin::Walk;
        task.ready = true;
        task.result = PassedOverLink(link);
        return take(std::move(task));
    };
    walk.unreadable = [&](const CFileException& folder) {
        Task task;
        task.path = folder.m_strFileName;
        task.origin = Origin::Walk;
        task.ready = true;
        task.result = UnreadableFolder(folder);
        return take(std::move(task));
    };
    return platform::WalkJpegFiles(path, m_follow, walk, &m_walked);
}

bool Sources::Run(const std::function<bool(Task&&)>& take, const std::function<bool()>& pause)
{
    for (const std::string& path : m_paths)
        if (!Argument(path, take))
            return false;
    if (!m_list)
        return true;
    m_list->BeforeRead(pause);
    Task task;
    try {
        while (m_list->Next(task.path)) {
            task.origin = Origin::List;
            if (m_list->Cut()) {
                // Only its start is shown, and memory holds no more of it
                // than the system's longest path.
                if (task.path.size() > kCutPathShown)
                    task.path.resize(kCutPathShown);
                task.path += "...";
                task.ready = true;
                task.result.path = task.path;
                task.result.reason = SystemErrorText(NameTooLongError());
            }
            if (!take(std::move(task)))
                return false;
            task = Task();
        }
    } catch (const ListHoldsNul&) {
        m_nulInList = true;
        return false;
    } catch (const ListError& e) {
        task = Task();
        task.path = m_listPath;
        task.origin = Origin::List;
        task.ready = true;
        task.result.path = m_listPath;
        task.result.reason = "reading the list: " + SystemErrorText(e.error);
        return take(std::move(task));
    }
    return true;
}

}  // namespace cli
