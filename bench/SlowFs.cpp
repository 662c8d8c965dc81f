// A passthrough file system that stands for a network share: it serves a
// folder's tree, waits a fixed delay before answering every request, as a
// round trip to a server would, and counts the requests it serves by kind.
//
//   quorvale_slowfs [--delay-us=N] [--cache-s=S] [--no-flock] FOLDER MOUNTPOINT
//
// Runs in the foreground until SIGTERM, SIGINT or SIGHUP, or until the
// process that started it ends, and unmounts on the way out. Defaults: 2 ms
// delay; names and attributes cached by the kernel for 1 s (a share's
// client caches them about that long); flock forwarded, as a share's client
// sends a lock to the server.
//
// The counts are in the file .slowfs-ops at the mount's root, one
// "kind count" line each, then the bytes read and written and the most
// requests that were served at once; opening it for writing
// (: > .slowfs-ops) sets them to zero. That file is neither delayed nor
// counted, nor listed.
#define FUSE_USE_VERSION 312
#include <fuse_lowlevel.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The kinds of request counted, in the order the counts are listed.
enum Kind {
    kLookup, kForget, kGetattr, kSetattr, kReadlink, kOpen, kRead, kWrite, kFlush, kRelease,
    kFsync, kFlock, kOpendir, kReaddir, kReleasedir, kStatfs, kKinds
};
const char* const kKindNames[kKinds] = {
    "lookup", "forget", "getattr", "setattr", "readlink", "open", "read", "write", "flush",
    "release", "fsync", "flock", "opendir", "readdir", "releasedir", "statfs",
};

const char kOpsName[] = ".slowfs-ops";

struct Settings {
    std::chrono::microseconds delay{2000};
    double cacheSeconds = 1.0;
    bool flock = true;
};
Settings g_settings;
std::atomic<std::uint64_t> g_counts[kKinds];
std::atomic<std::uint64_t> g_bytesRead{0};
std::atomic<std::uint64_t> g_bytesWritten{0};
// Requests being served at once, and the most there were.
std::atomic<std::uint64_t> g_inFlight{0};
std::atomic<std::uint64_t> g_mostInFlight{0};

// One file or folder of the served tree, held open by an O_PATH descriptor
// while the kernel remembers it.
struct Node {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t lookups = 0;
};

struct Table {
    std::mutex lock;
    std::map<std::pair<dev_t, ino_t>, Node*> byId;
    Node root;
};
Table g_table;

// The control file's inode number: no Node has this address.
constexpr fuse_ino_t kOpsIno = 2;

Node* NodeOf(fuse_ino_t ino)
{
    return ino == FUSE_ROOT_ID ? &g_table.root : reinterpret_cast<Node*>(ino);
}

// Counts the request and waits the round trip out before it is answered.
void Serve(Kind kind)
{
    g_counts[kind].fetch_add(1, std::memory_order_relaxed);
    const std::uint64_t now = ++g_inFlight;
    std::uint64_t most = g_mostInFlight.load();
    while (now > most && !g_mostInFlight.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(g_settings.delay);
    --g_inFlight;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string OpsText()
{
    std::string text;
    for (int k = 0; k < kKinds; ++k)
        text += std::string(kKindNames[k]) + " " + std::to_string(g_counts[k].load()) + "\n";
    text += "bytes-read " + std::to_string(g_bytesRead.load()) + "\n";
    text += "bytes-written " + std::to_string(g_bytesWritten.load()) + "\n";
    text += "most-at-once " + std::to_string(g_mostInFlight.load()) + "\n";
    return text;
}

void ResetOps()
{
    for (auto& count : g_counts)
        count = 0;
    g_bytesRead = 0;
    g_bytesWritten = 0;
    g_mostInFlight = 0;
}

struct stat OpsAttr()
{
    struct stat st {};
    st.st_ino = kOpsIno;
    st.st_mode = S_IFREG | 0644;
    st.st_nlink = 1;
    st.st_size = 64 * 1024;  // more than the text; the read says where it ends
    return st;
}

void ReplyEntry(fuse_req_t req, fuse_ino_t ino, const struct stat& st, double timeout)
{
    fuse_entry_param e {};
    e.ino = ino;
    e.attr = st;
    e.attr_timeout = timeout;
    e.entry_timeout = timeout;
    fuse_reply_entry(req, &e);
}

void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    if (parent == FUSE_ROOT_ID && std::strcmp(name, kOpsName) == 0) {
        ReplyEntry(req, kOpsIno, OpsAttr(), 0);
        return;
    }
    Serve(kLookup);
    const int fd = openat(NodeOf(parent)->fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    struct stat st;
    if (fstatat(fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        const int err = errno;
        close(fd);
        fuse_reply_err(req, err);
        return;
    }
    Node* node = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_table.lock);
        Node*& slot = g_table.byId[{st.st_dev, st.st_ino}];
        if (!slot) {
            slot = new Node{fd, st.st_dev, st.st_ino, 0};
        } else {
            close(fd);
        }
        node = slot;
        ++node->lookups;
    }
    ReplyEntry(req, reinterpret_cast<fuse_ino_t>(node), st, g_settings.cacheSeconds);
}

void ForgetOne(fuse_ino_t ino, std::uint64_t n)
{
    if (ino == FUSE_ROOT_ID || ino == kOpsIno)
        return;
    Node* node = NodeOf(ino);
    std::lock_guard<std::mutex> hold(g_table.lock);
    node->lookups -= n < node->lookups ? n : node->lookups;
    if (node->lookups == 0) {
        g_table.byId.erase({node->dev, node->ino});
        close(node->fd);
        delete node;
    }
}

void Forget(fuse_req_t req, fuse_ino_t ino, std::uint64_t n)
{
    Serve(kForget);
    ForgetOne(ino, n);
    fuse_reply_none(req);
}

void ForgetMulti(fuse_req_t req, std::size_t count, fuse_forget_data* forgets)
{
    Serve(kForget);
    for (std::size_t i = 0; i < count; ++i)
        ForgetOne(forgets[i].ino, forgets[i].nlookup);
    fuse_reply_none(req);
}

void ReplyAttr(fuse_req_t req, fuse_ino_t ino)
{
    struct stat st;
    if (fstatat(NodeOf(ino)->fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_attr(req, &st, g_settings.cacheSeconds);
}

void Getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*)
{
    if (ino == kOpsIno) {
        const struct stat st = OpsAttr();
        fuse_reply_attr(req, &st, 0);
        return;
    }
    Serve(kGetattr);
    ReplyAttr(req, ino);
}

void Setattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int valid, fuse_file_info* fi)
{
    if (ino == kOpsIno) {
        const struct stat st = OpsAttr();
        fuse_reply_attr(req, &st, 0);
        return;
    }
    Serve(kSetattr);
    const std::string path = ProcPath(NodeOf(ino)->fd);
    int rc = 0;
    if (valid & FUSE_SET_ATTR_MODE)
        rc = fi ? fchmod(static_cast<int>(fi->fh), attr->st_mode) : chmod(path.c_str(), attr->st_mode);
    if (rc == 0 && (valid & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
        const uid_t uid = (valid & FUSE_SET_ATTR_UID) ? attr->st_uid : static_cast<uid_t>(-1);
        const gid_t gid = (valid & FUSE_SET_ATTR_GID) ? attr->st_gid : static_cast<gid_t>(-1);
        rc = fchownat(NodeOf(ino)->fd, "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    }
    if (rc == 0 && (valid & FUSE_SET_ATTR_SIZE))
        rc = fi ? ftruncate(static_cast<int>(fi->fh), attr->st_size) : truncate(path.c_str(), attr->st_size);
    if (rc == 0 && (valid & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
        timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (valid & FUSE_SET_ATTR_ATIME_NOW)
            times[0].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_ATIME)
            times[0] = attr->st_atim;
        if (valid & FUSE_SET_ATTR_MTIME_NOW)
            times[1].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_MTIME)
            times[1] = attr->st_mtim;
        rc = fi ? futimens(static_cast<int>(fi->fh), times) : utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    if (rc != 0)
        fuse_reply_err(req, errno);
    else
        ReplyAttr(req, ino);
}

void Readlink(fuse_req_t req, fuse_ino_t ino)
{
    Serve(kReadlink);
    char target[PATH_MAX + 1];
    const ssize_t n = readlinkat(NodeOf(ino)->fd, "", target, PATH_MAX);
    if (n < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    target[n] = '\0';
    fuse_reply_readlink(req, target);
}

void Open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    if (ino == kOpsIno) {
        if ((fi->flags & O_ACCMODE) != O_RDONLY)
            ResetOps();
        fi->direct_io = 1;
        fuse_reply_open(req, fi);
        return;
    }
    Serve(kOpen);
    const int fd = open(ProcPath(NodeOf(ino)->fd).c_str(), fi->flags & ~O_NOFOLLOW);
    if (fd < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    fuse_reply_open(req, fi);
}

void Read(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t offset, fuse_file_info* fi)
{
    if (ino == kOpsIno) {
        const std::string text = OpsText();
        const std::size_t at = static_cast<std::size_t>(offset) < text.size() ? static_cast<std::size_t>(offset)
                                                                               : text.size();
        fuse_reply_buf(req, text.data() + at, std::min(size, text.size() - at));
        return;
    }
    Serve(kRead);
    std::vector<char> buffer(size);
    const ssize_t n = pread(static_cast<int>(fi->fh), buffer.data(), size, offset);
    if (n < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    g_bytesRead += static_cast<std::uint64_t>(n);
    fuse_reply_buf(req, buffer.data(), static_cast<std::size_t>(n));
}

void Write(fuse_req_t req, fuse_ino_t ino, const char* data, std::size_t size, off_t offset, fuse_file_info* fi)
{
    if (ino == kOpsIno) {
        fuse_reply_write(req, size);
        return;
    }
    Serve(kWrite);
    const ssize_t n = pwrite(static_cast<int>(fi->fh), data, size, offset);
    if (n < 0) {
        fuse_reply_err(req, errno);
        return;
    }
    g_bytesWritten += static_cast<std::uint64_t>(n);
    fuse_reply_write(req, static_cast<std::size_t>(n));
}

void Flush(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    if (ino == kOpsIno) {
        fuse_reply_err(req, 0);
        return;
    }
    Serve(kFlush);
    // What closing the caller's descriptor would do to the real file.
    const int copy = dup(static_cast<int>(fi->fh));
    fuse_reply_err(req, copy < 0 || close(copy) != 0 ? errno : 0);
}

void Release(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    if (ino != kOpsIno) {
        Serve(kRelease);
        close(static_cast<int>(fi->fh));  // also drops a flock held through it
    }
    fuse_reply_err(req, 0);
}

void Fsync(fuse_req_t req, fuse_ino_t, int datasync, fuse_file_info* fi)
{
    Serve(kFsync);
    const int fd = static_cast<int>(fi->fh);
    fuse_reply_err(req, (datasync ? fdatasync(fd) : fsync(fd)) != 0 ? errno : 0);
}

void Flock(fuse_req_t req, fuse_ino_t, fuse_file_info* fi, int op)
{
    Serve(kFlock);
    fuse_reply_err(req, flock(static_cast<int>(fi->fh), op) != 0 ? errno : 0);
}

void Opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    Serve(kOpendir);
    const int fd = openat(NodeOf(ino)->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        const int err = errno;
        if (fd >= 0)
            close(fd);
        fuse_reply_err(req, err);
        return;
    }
    fi->fh = reinterpret_cast<std::uint64_t>(dir);
    fuse_reply_open(req, fi);
}

void Readdir(fuse_req_t req, fuse_ino_t, std::size_t size, off_t offset, fuse_file_info* fi)
{
    Serve(kReaddir);
    DIR* dir = reinterpret_cast<DIR*>(fi->fh);
    seekdir(dir, offset);
    std::vector<char> buffer(size);
    std::size_t used = 0;
    while (dirent* entry = readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        const std::size_t n = fuse_add_direntry(req, buffer.data() + used, size - used, entry->d_name, &st,
                                                entry->d_off);
        if (n > size - used)
            break;  // read again from here next time
        used += n;
    }
    fuse_reply_buf(req, buffer.data(), used);
}

void Releasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi)
{
    Serve(kReleasedir);
    closedir(reinterpret_cast<DIR*>(fi->fh));
    fuse_reply_err(req, 0);
}

void Statfs(fuse_req_t req, fuse_ino_t ino)
{
    Serve(kStatfs);
    struct statvfs st;
    if (fstatvfs(NodeOf(ino == kOpsIno ? FUSE_ROOT_ID : ino)->fd, &st) != 0)
        fuse_reply_err(req, errno);
    else
        fuse_reply_statfs(req, &st);
}

void Init(void*, fuse_conn_info* conn)
{
    // Room for many callers' read-ahead at once.
    conn->max_background = 64;
    conn->congestion_threshold = 48;
    if (!g_settings.flock)
        conn->want &= ~FUSE_CAP_FLOCK_LOCKS;  // the kernel then locks locally
}

int Usage()
{
    std::fprintf(stderr, "usage: quorvale_slowfs [--delay-us=N] [--cache-s=S] [--no-flock] FOLDER MOUNTPOINT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--delay-us=", 11) == 0)
            g_settings.delay = std::chrono::microseconds(std::atol(argv[i] + 11));
        else if (std::strncmp(argv[i], "--cache-s=", 10) == 0)
            g_settings.cacheSeconds = std::atof(argv[i] + 10);
        else if (std::strcmp(argv[i], "--no-flock") == 0)
            g_settings.flock = false;
        else if (argv[i][0] == '-')
            return Usage();
        else
            paths.push_back(argv[i]);
    }
    if (paths.size() != 2)
        return Usage();
    // Ends, unmounting, with the benchmark that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);

    g_table.root.fd = open(paths[0], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (g_table.root.fd < 0) {
        std::perror(paths[0]);
        return 1;
    }

    fuse_lowlevel_ops ops {};
    ops.init = Init;
    ops.lookup = Lookup;
    ops.forget = Forget;
    ops.forget_multi = ForgetMulti;
    ops.getattr = Getattr;
    ops.setattr = Setattr;
    ops.readlink = Readlink;
    ops.open = Open;
    ops.read = Read;
    ops.write = Write;
    ops.flush = Flush;
    ops.release = Release;
    ops.fsync = Fsync;
    ops.flock = Flock;
    ops.opendir = Opendir;
    ops.readdir = Readdir;
    ops.releasedir = Releasedir;
    ops.statfs = Statfs;

    // The kernel checks permissions from the attributes, as for a local file.
    const char* fuseArgv[] = {argv[0], "-o", "fsname=quorvale-slowfs,subtype=slowfs,default_permissions,allow_other"};
    fuse_args args = FUSE_ARGS_INIT(3, const_cast<char**>(fuseArgv));
    fuse_session* se = fuse_session_new(&args, &ops, sizeof ops, nullptr);
    if (!se)
        return 1;
    int rc = 1;
    if (fuse_set_signal_handlers(se) == 0) {
        if (fuse_session_mount(se, paths[1]) == 0) {
            fuse_loop_config* config = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(config, 256);
            fuse_loop_cfg_set_idle_threads(config, 64);
            rc = fuse_session_loop_mt(se, config) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(config);
            fuse_session_unmount(se);
        }
        fuse_remove_signal_handlers(se);
    }
    fuse_session_destroy(se);
    return rc;
}
