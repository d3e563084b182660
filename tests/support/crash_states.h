// Every state of the files that a power cut could leave while the real
// program writes them, as a database's tests build them: the calls of the
// file system through the table of system/file_calls.h are traced (and
// made), and a model of the files under a folder is played through the
// trace, holding for each file what is on the disk for good (up to its
// last sync) and what the program sees, and for each folder the names on
// the disk for good (up to the folder's last sync) and those the program
// sees. At every point between two calls, a crash may leave the folders'
// names as they are for good with any first ones of the changes made to
// them since (in their order), and the files' bytes as they are for good,
// as the program sees them, or with half of what was added since: each such
// state is written into a folder of its own and checked.
//
// The marks of the test say how far the program had got (an answer kept:
// the call that keeps it returned), so that a check knows what every state
// from there on must hold.
#pragma once

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.h"
#include "system/file_calls.h"

namespace torvak::testing {

class FileTrace {
public:
    // What a check of a crash state is told: where the state's files are
    // (the traced folder's own, written anew), the marks made by then, and
    // the words for the state, for a failure.
    struct Crash {
        std::string folder;
        int marks = 0;
        std::string what;
    };
    // What a call may be made to do instead: fail with an errno.
    using Faults = std::function<int(std::string_view call)>;

    // The calls under root traced from now on, the files there as they are
    // now taken as on the disk for good; the system's calls again when it
    // goes.
    explicit FileTrace(std::string root) : root_(std::move(root)) {
        nodes_.push_back(Node{true, {}, {}, {}, {}});
        scan(root_, 0);
        initial_ = nodes_;
        active() = this;
        sys::fileCalls() = traced();
    }
    ~FileTrace() {
        sys::fileCalls() = sys::systemFileCalls();
        active() = nullptr;
    }
    FileTrace(const FileTrace&) = delete;
    FileTrace& operator=(const FileTrace&) = delete;

    // The program has got one step further.
    void mark() { record(Event(Event::Kind::mark)); }
    // A call that fails from now on as faults says (0: it is made).
    void failWith(Faults faults) { faults_ = std::move(faults); }
    // The calls of the system again, and the trace ends.
    void stop() {
        sys::fileCalls() = sys::systemFileCalls();
        active() = nullptr;
    }
    std::size_t calls() const { return events_.size(); }

    // Each crash state of the trace, written into a fresh folder, to check:
    // the words of every state that check found wrong (check gives them,
    // empty where the state is sound), one a line.
    std::string everyCrash(const std::function<std::string(const Crash&)>& check, std::size_t* states = nullptr) {
        stop();
        std::vector<Node> nodes = initial_;
        std::vector<std::size_t> pending;  // the folder changes not yet on the disk, by event
        std::set<std::string> seen;
        std::string wrong;
        int marks = 0;
        std::size_t made = 0;
        for (std::size_t at = 0; at <= events_.size(); ++at) {
            // The states of a crash before event at.
            for (std::size_t k = 0; k <= pending.size(); ++k) {
                for (int data = 0; data < 3; ++data) {
                    std::string key;
                    std::vector<Node> state = crashState(nodes, pending, k, data, at, key);
                    if (!seen.insert(std::to_string(marks) + '\0' + key).second) continue;
                    ScratchFolder folder;
                    writeTree(state, 0, folder.path());
                    ++made;
                    const std::string what = "a crash before call " + std::to_string(at + 1) + " of " +
                                             std::to_string(events_.size()) + " (" + describe(at) + "), " +
                                             std::to_string(k) + " of " + std::to_string(pending.size()) +
                                             " folder changes on the disk, " + dataNames[data];
                    const std::string found = check(Crash{folder.path(), marks, what});
                    if (!found.empty()) wrong += what + ": " + found + "\n";
                }
            }
            if (at == events_.size()) break;
            const Event& e = events_[at];
            apply(nodes, e);
            switch (e.kind) {
                case Event::Kind::mark: ++marks; break;
                case Event::Kind::create:
                case Event::Kind::rename:
                case Event::Kind::unlink: pending.push_back(at); break;
                case Event::Kind::syncDir: {
                    std::vector<std::size_t> still;
                    for (std::size_t p : pending)
                        if (!touches(events_[p], e.dir)) still.push_back(p);
                    pending = still;
                    nodes[e.dir].durableEntries = nodes[e.dir].liveEntries;
                    break;
                }
                default: break;
            }
        }
        if (states != nullptr) *states = made;
        return wrong;
    }

private:
    struct Node {
        bool folder = false;
        std::string durable, live;
        std::map<std::string, std::size_t> durableEntries, liveEntries;
    };
    struct Event {
        enum class Kind { create, write, truncate, syncFile, syncDir, rename, unlink, mark };
        explicit Event(Kind k) : kind(k) {}
        Kind kind;
        std::size_t node = 0;    // create, write, truncate, syncFile
        std::size_t dir = 0;     // create, syncDir, rename (from), unlink
        std::string name;        // create, rename (from), unlink
        std::size_t toDir = 0;   // rename
        std::string toName;      // rename
        std::string data;        // write
        std::size_t length = 0;  // truncate
        bool folder = false;     // create
    };
    static constexpr const char* dataNames[] = {"the files' bytes as synced", "the files' bytes as written",
                                                "half of the bytes written last since its sync"};

    static FileTrace*& active() {
        static FileTrace* trace = nullptr;
        return trace;
    }

    // The files and folders under path, as node's.
    void scan(const std::string& path, std::size_t node) {
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            const std::string name = entry.path().filename().string();
            const std::size_t id = nodes_.size();
            nodes_.push_back(Node{entry.is_directory(), {}, {}, {}, {}});
            if (entry.is_directory()) {
                scan(entry.path().string(), id);
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                nodes_[id].durable = nodes_[id].live =
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            nodes_[node].durableEntries[name] = id;
            nodes_[node].liveEntries[name] = id;
        }
    }

    // The node at a path under root as the program sees it, with its
    // folder and name; false where it is not under root or not there.
    bool lookUp(const std::string& path, std::size_t& dir, std::string& name, std::size_t* node = nullptr) const {
        if (path.size() <= root_.size() || path.compare(0, root_.size(), root_) != 0 || path[root_.size()] != '/')
            return false;
        std::string_view rest = std::string_view(path).substr(root_.size() + 1);
        dir = 0;
        for (;;) {
            const std::size_t slash = rest.find('/');
            name = std::string(rest.substr(0, slash));
            if (slash == std::string_view::npos) break;
            auto at = nodes_[dir].liveEntries.find(name);
            if (at == nodes_[dir].liveEntries.end()) return false;
            dir = at->second;
            rest.remove_prefix(slash + 1);
        }
        if (node == nullptr) return true;
        auto at = nodes_[dir].liveEntries.find(name);
        if (at == nodes_[dir].liveEntries.end()) return false;
        *node = at->second;
        return true;
    }

    void record(Event e) {
        apply(nodes_, e);
        events_.push_back(std::move(e));
    }

    static void apply(std::vector<Node>& nodes, const Event& e) {
        switch (e.kind) {
            case Event::Kind::create:
                if (nodes.size() <= e.node) nodes.resize(e.node + 1);
                nodes[e.node] = Node{e.folder, {}, {}, {}, {}};
                nodes[e.dir].liveEntries[e.name] = e.node;
                break;
            case Event::Kind::write: nodes[e.node].live += e.data; break;
            case Event::Kind::truncate: nodes[e.node].live.resize(e.length); break;
            case Event::Kind::syncFile: nodes[e.node].durable = nodes[e.node].live; break;
            case Event::Kind::syncDir: nodes[e.dir].durableEntries = nodes[e.dir].liveEntries; break;
            case Event::Kind::rename: {
                const std::size_t node = nodes[e.dir].liveEntries.at(e.name);
                nodes[e.dir].liveEntries.erase(e.name);
                nodes[e.toDir].liveEntries[e.toName] = node;
                break;
            }
            case Event::Kind::unlink: nodes[e.dir].liveEntries.erase(e.name); break;
            case Event::Kind::mark: break;
        }
    }

    static bool touches(const Event& e, std::size_t dir) {
        return e.dir == dir || (e.kind == Event::Kind::rename && e.toDir == dir);
    }

    // The names of each folder as on the disk for good, with the first k
    // of the pending changes; the bytes of each file as data says.
    std::vector<Node> crashState(const std::vector<Node>& nodes, const std::vector<std::size_t>& pending, std::size_t k,
                                 int data, std::size_t at, std::string& key) const {
        std::vector<Node> state = nodes;
        for (Node& n : state) n.liveEntries = n.durableEntries;
        for (std::size_t i = 0; i < k; ++i) {
            const Event& e = events_[pending[i]];
            switch (e.kind) {
                case Event::Kind::create: state[e.dir].liveEntries[e.name] = e.node; break;
                case Event::Kind::rename: {
                    auto from = state[e.dir].liveEntries.find(e.name);
                    if (from == state[e.dir].liveEntries.end()) break;
                    const std::size_t node = from->second;
                    state[e.dir].liveEntries.erase(from);
                    state[e.toDir].liveEntries[e.toName] = node;
                    break;
                }
                case Event::Kind::unlink: state[e.dir].liveEntries.erase(e.name); break;
                default: break;
            }
        }
        // The file written last before the crash, for half of its bytes.
        std::size_t torn = nodes.size();
        for (std::size_t i = at; i-- > 0;) {
            if (events_[i].kind == Event::Kind::write) {
                torn = events_[i].node;
                break;
            }
        }
        for (std::size_t id = 0; id < state.size(); ++id) {
            Node& n = state[id];
            if (n.folder) continue;
            const std::string& synced = nodes[id].durable;
            const std::string& written = nodes[id].live;
            if (data == 1) {
                n.durable = written;
            } else if (data == 2 && id == torn && written.size() > synced.size() &&
                       written.compare(0, synced.size(), synced) == 0) {
                n.durable = written.substr(0, synced.size() + (written.size() - synced.size()) / 2);
            } else {
                n.durable = synced;
            }
        }
        key = treeKey(state, 0);
        return state;
    }

    static std::string treeKey(const std::vector<Node>& state, std::size_t dir) {
        std::string key = "{";
        for (const auto& [name, id] : state[dir].liveEntries) {
            key += name + (state[id].folder ? treeKey(state, id) : "=" + std::to_string(state[id].durable.size()) +
                                                                      ":" + state[id].durable);
            key += '\0';
        }
        return key + "}";
    }

    static void writeTree(const std::vector<Node>& state, std::size_t dir, const std::string& path) {
        for (const auto& [name, id] : state[dir].liveEntries) {
            const std::string at = path + "/" + name;
            if (state[id].folder) {
                ::mkdir(at.c_str(), 0700);
                writeTree(state, id, at);
            } else {
                std::ofstream(at, std::ios::binary) << state[id].durable;
            }
        }
    }

    std::string describe(std::size_t at) const {
        if (at == events_.size()) return "the end";
        static constexpr const char* kinds[] = {"a file made", "a write", "a file cut", "a file synced",
                                                "a folder synced", "a rename", "a removal", "a mark"};
        return kinds[static_cast<int>(events_[at].kind)];
    }

    // --- the calls, traced ----------------------------------------------------

    static sys::FileCalls traced() {
        return {
            [](const char* path, int flags, mode_t mode) {
                FileTrace* t = active();
                if (t != nullptr && t->faults_) {
                    if (const int error = t->faults_("open")) {
                        errno = error;
                        return -1;
                    }
                }
                struct stat before {};
                const bool existed = ::lstat(path, &before) == 0;
                const int fd = sys::systemFileCalls().open(path, flags, mode);
                if (fd >= 0 && t != nullptr) t->opened(fd, path, flags, existed);
                return fd;
            },
            [](int fd, const void* data, std::size_t size) -> ssize_t {
                FileTrace* t = active();
                if (t != nullptr && t->faults_) {
                    if (const int error = t->faults_("write")) {
                        errno = error;
                        return -1;
                    }
                }
                const ssize_t put = sys::systemFileCalls().write(fd, data, size);
                if (put > 0 && t != nullptr && t->fds_.count(fd) != 0) {
                    Event e(Event::Kind::write);
                    e.node = t->fds_[fd];
                    e.data.assign(static_cast<const char*>(data), static_cast<std::size_t>(put));
                    t->record(std::move(e));
                }
                return put;
            },
            [](int fd) { return synced(fd, "fdatasync", sys::systemFileCalls().fdatasync); },
            [](int fd) { return synced(fd, "fsync", sys::systemFileCalls().fsync); },
            [](int fd, off_t length) {
                const int done = sys::systemFileCalls().ftruncate(fd, length);
                FileTrace* t = active();
                if (done == 0 && t != nullptr && t->fds_.count(fd) != 0) {
                    Event e(Event::Kind::truncate);
                    e.node = t->fds_[fd];
                    e.length = static_cast<std::size_t>(length);
                    t->record(std::move(e));
                }
                return done;
            },
            [](const char* from, const char* to) {
                FileTrace* t = active();
                Event e(Event::Kind::rename);
                const bool traced = t != nullptr && t->lookUp(from, e.dir, e.name) && t->lookUp(to, e.toDir, e.toName);
                const int done = sys::systemFileCalls().rename(from, to);
                if (done == 0 && traced) t->record(std::move(e));
                return done;
            },
            [](const char* path) {
                FileTrace* t = active();
                Event e(Event::Kind::unlink);
                std::size_t node = 0;
                const bool traced = t != nullptr && t->lookUp(path, e.dir, e.name, &node);
                const int done = sys::systemFileCalls().unlink(path);
                if (done == 0 && traced) t->record(std::move(e));
                return done;
            },
            [](const char* path, mode_t mode) {
                FileTrace* t = active();
                const int done = sys::systemFileCalls().mkdir(path, mode);
                Event e(Event::Kind::create);
                if (done == 0 && t != nullptr && t->lookUp(path, e.dir, e.name)) {
                    e.node = t->nodes_.size();
                    e.folder = true;
                    t->record(std::move(e));
                }
                return done;
            },
            [](int fd, int operation) { return sys::systemFileCalls().flock(fd, operation); },
            [](int fd) {
                if (FileTrace* t = active()) t->fds_.erase(fd);
                return sys::systemFileCalls().close(fd);
            },
        };
    }

    static int synced(int fd, std::string_view call, int (*real)(int)) {
        FileTrace* t = active();
        if (t != nullptr && t->faults_) {
            if (const int error = t->faults_(call)) {
                errno = error;
                return -1;
            }
        }
        const int done = real(fd);
        if (done == 0 && t != nullptr && t->fds_.count(fd) != 0) {
            const std::size_t node = t->fds_[fd];
            Event e(t->nodes_[node].folder ? Event::Kind::syncDir : Event::Kind::syncFile);
            e.node = node;
            e.dir = node;
            t->record(std::move(e));
        }
        return done;
    }

    void opened(int fd, const char* path, int flags, bool existed) {
        std::size_t dir = 0;
        std::string name;
        std::size_t node = 0;
        if (std::string(path) == root_) {
            fds_[fd] = 0;
            return;
        }
        if (!lookUp(path, dir, name)) return;
        if (!existed && (flags & O_CREAT) != 0) {
            Event e(Event::Kind::create);
            e.dir = dir;
            e.name = name;
            e.node = nodes_.size();
            record(std::move(e));
        }
        if (!lookUp(path, dir, name, &node)) return;
        fds_[fd] = node;
        if (existed && (flags & O_TRUNC) != 0) {
            Event e(Event::Kind::truncate);
            e.node = node;
            e.length = 0;
            record(std::move(e));
        }
    }

    std::string root_;
    std::vector<Node> nodes_;    // as the program sees them now
    std::vector<Node> initial_;  // at the start, all on the disk for good
    std::vector<Event> events_;
    std::map<int, std::size_t> fds_;
    Faults faults_;
};

}  // namespace torvak::testing
