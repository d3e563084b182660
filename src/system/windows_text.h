// What the Windows files share: text between the game's UTF-8 strings and
// the wide strings of the Windows interface (file names), the Windows
// handle behind a C runtime descriptor, and writing a file to its end.
#pragma once

#include <string>
#include <string_view>

namespace torvak::sys {

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// The handle (a HANDLE) behind descriptor fd; INVALID_HANDLE_VALUE for none.
void* handleOf(int fd);

// When handle is a console window: writes the UTF-8 text to it as UTF-16,
// which shows every character whatever the console's code page, and says
// true, with error set to Windows' words for a write that failed (empty when
// all went out). False, with nothing written, for any other handle.
bool writeToConsole(void* handle, std::string_view text, std::string& error);

// The file at path opened for writing (a HANDLE, INVALID_HANDLE_VALUE when
// it cannot be), made as disposition (CREATE_NEW, OPEN_EXISTING, ...) says,
// and shared for reading alone.
void* openForWriting(const std::string& path, unsigned long disposition);

// Every byte of text at the end of the file of handle (a HANDLE opened for
// writing), then on the disk (FlushFileBuffers) unless durable is false;
// false with Windows' words for why not.
bool appendToFile(void* handle, std::string_view text, std::string& error, bool durable = true);

// What Windows says about an error (a GetLastError code), in one line; its
// number when it says nothing.
std::string errorText(unsigned long error);
// The same of the last error of this thread (GetLastError).
std::string lastErrorText();

// A HANDLE as the files of the game hold one, in a long long (closed: -1),
// and back.
long long valueOfHandle(void* handle);
void* handleOfValue(long long value);

}  // namespace torvak::sys
