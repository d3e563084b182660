#include "system/recording.h"

namespace torvak {

RecordingFile::RecordingFile(const std::string& path, std::string_view text)
    : file_(JournalFile::create(path, text, fault_)), opened_(file_.isOpen()) {}

// A write that fails ends the recording there: it holds the game up to the
// record before.
void RecordingFile::keep(std::string_view lines, bool) {
    if (file_.isOpen() && !file_.append(lines, fault_)) file_.close();
}

TranscriptFile::TranscriptFile(const std::string& path)
    : file_(JournalFile::extend(path, fault_)), opened_(file_.isOpen()) {}

void TranscriptFile::append(std::string_view text) {
    if (file_.isOpen() && !file_.append(text, fault_, false)) file_.close();
}

}  // namespace torvak
