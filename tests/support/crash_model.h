// Every state of the files that a power cut could leave while the real
// program writes them, as a database's tests build them: the calls of the
// file system are traced (and made) by each platform's shim
// (crash_states.h for POSIX, crash_states_windows.h), and a model of the
// files under a folder is played through the trace, holding for each file
// what is on the disk for good (up to its last sync) and what the program
// sees, and for each folder the names on the disk for good and those the
// program sees. A folder's changes reach the disk in their order: at every
// point between two calls, a crash may leave the names as they are for
// good with any first ones of the changes made since, and the files' bytes
// as they are for good, as the program sees them, or with half of what was
// added since: each such state is written into a folder of its own and
// checked. What makes a change of a folder durable is the platform's: on
// POSIX an fsync of that folder; on Windows (NTFS, which logs every change
// of a folder in order) any flush of the file system's log, which a file's
// FlushFileBuffers or a MoveFileExW with MOVEFILE_WRITE_THROUGH makes.
//
// The marks of the test say how far the program had got (an answer kept:
// the call that keeps it returned), so that a check knows what every state
// from there on must hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace torvak::testing {

// A fresh folder under the system's temporary folder, removed with all it
// holds when it goes.
class TemporaryFolder {
public:
    TemporaryFolder() {
        static std::mt19937_64 names{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path at =
                std::filesystem::temp_directory_path() / ("torvak-crash-" + std::to_string(names()));
            std::error_code error;
            if (std::filesystem::create_directory(at, error)) {
                path_ = at.string();
                return;
            }
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class CrashModel {
public:
    // What a check of a crash state is told: where the state's files are
    // (the traced folder's own, written anew), the marks made by then, and
    // the words for the state, for a failure.
    struct Crash {
        std::string folder;
        int marks = 0;
        std::string what;
    };

    // The files under root as they are now, taken as on the disk for good.
    explicit CrashModel(std::string root) : root_(std::move(root)) {
        nodes_.push_back(Node{true, {}, {}, {}, {}});
        scan(root_, 0);
        initial_ = nodes_;
    }
    virtual ~CrashModel() = default;
    CrashModel(const CrashModel&) = delete;
    CrashModel& operator=(const CrashModel&) = delete;

    // The program has got one step further.
    void mark() { record(Event(Event::Kind::mark)); }
    std::size_t calls() const { return events_.size(); }
    // The system's calls again: the trace ends.
    virtual void stop() = 0;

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
                    TemporaryFolder folder;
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
                    break;
                }
                case Event::Kind::syncAll:
                    pending.clear();
                    for (Node& n : nodes) n.durableEntries = n.liveEntries;
                    break;
                default: break;
            }
        }
        if (states != nullptr) *states = made;
        return wrong;
    }

protected:
    struct Node {
        bool folder = false;
        std::string durable, live;
        std::map<std::string, std::size_t> durableEntries, liveEntries;
    };
    struct Event {
        enum class Kind { create, write, truncate, syncFile, syncDir, syncAll, rename, unlink, mark };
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

    // --- what the shims tell of the calls --------------------------------------

    // A file or folder made in dir: its node.
    std::size_t made(std::size_t dir, const std::string& name, bool folder) {
        Event e(Event::Kind::create);
        e.dir = dir;
        e.name = name;
        e.node = nodes_.size();
        e.folder = folder;
        record(std::move(e));
        return nodes_.size() - 1;
    }
    void wrote(std::size_t node, std::string_view data) {
        Event e(Event::Kind::write);
        e.node = node;
        e.data.assign(data);
        record(std::move(e));
    }
    void cut(std::size_t node, std::size_t length) {
        Event e(Event::Kind::truncate);
        e.node = node;
        e.length = length;
        record(std::move(e));
    }
    // A sync of node: a file's bytes, or a folder's names, on the disk.
    void synced(std::size_t node) {
        Event e(nodes_[node].folder ? Event::Kind::syncDir : Event::Kind::syncFile);
        e.node = node;
        e.dir = node;
        record(std::move(e));
    }
    // Every change of every folder made so far on the disk.
    void syncedAll() { record(Event(Event::Kind::syncAll)); }
    void renamed(std::size_t dir, const std::string& name, std::size_t toDir, const std::string& toName) {
        Event e(Event::Kind::rename);
        e.dir = dir;
        e.name = name;
        e.toDir = toDir;
        e.toName = toName;
        record(std::move(e));
    }
    void removed(std::size_t dir, const std::string& name) {
        Event e(Event::Kind::unlink);
        e.dir = dir;
        e.name = name;
        record(std::move(e));
    }

    const std::string& root() const { return root_; }
    bool isFolder(std::size_t node) const { return nodes_[node].folder; }

    // The node at a path under root as the program sees it (either slash
    // separates), with its folder and name; false where it is not under
    // root, or not there when node is asked for.
    bool lookUp(const std::string& path, std::size_t& dir, std::string& name, std::size_t* node = nullptr) const {
        if (path == root_) {
            if (node == nullptr) return false;
            *node = 0;
            return true;
        }
        if (path.size() <= root_.size() || path.compare(0, root_.size(), root_) != 0 ||
            (path[root_.size()] != '/' && path[root_.size()] != '\\'))
            return false;
        std::string_view rest = std::string_view(path).substr(root_.size() + 1);
        dir = 0;
        for (;;) {
            const std::size_t slash = rest.find_first_of("/\\");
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

private:
    static constexpr const char* dataNames[] = {"the files' bytes as synced", "the files' bytes as written",
                                                "half of the bytes written last since its sync"};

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
            case Event::Kind::syncAll:
                for (Node& n : nodes) n.durableEntries = n.liveEntries;
                break;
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
                std::filesystem::create_directory(at);
                writeTree(state, id, at);
            } else {
                std::ofstream(at, std::ios::binary) << state[id].durable;
            }
        }
    }

    std::string describe(std::size_t at) const {
        if (at == events_.size()) return "the end";
        static constexpr const char* kinds[] = {"a file made", "a write",   "a file cut", "a file synced",
                                                "a folder synced", "the log flushed", "a rename", "a removal",
                                                "a mark"};
        return kinds[static_cast<int>(events_[at].kind)];
    }


    std::string root_;
    std::vector<Node> nodes_;    // as the program sees them now
    std::vector<Node> initial_;  // at the start, all on the disk for good
    std::vector<Event> events_;
};

}  // namespace torvak::testing
