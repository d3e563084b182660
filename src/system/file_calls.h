// The calls of the file system by which POSIX systems keep a game's
// journals (file_store_posix.cpp, journal_file_posix.cpp), in one table, so
// that a test can put calls of its own in their place: to see every write,
// sync, rename, folder made and removal in its order, to fail one, or to
// act at the moment one is made. The program never changes them.
//
// Built for POSIX systems only; Windows has its own calls
// (file_store_windows.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace torvak::sys {

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fdatasync)(int fd);
    int (*fsync)(int fd);
    int (*ftruncate)(int fd, off_t length);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*mkdir)(const char* path, mode_t mode);
    int (*flock)(int fd, int operation);
    int (*close)(int fd);
};

// The system's own calls.
const FileCalls& systemFileCalls();

// The calls in use: the system's own, unless a test has put others in
// their place.
FileCalls& fileCalls();

// Every byte of text to fd by the write in use, through partial and
// interrupted writes; false, with the system's words for why, when not.
bool writeWhole(int fd, std::string_view text, std::string& why);

}  // namespace torvak::sys
