// The files that the player names on the command line: a recording of the
// game's journal (--record FILE), made anew and written as the kept game's
// journal is, each record on the disk before the game acts on it; and a
// transcript (--transcript FILE), the plain text of the session added to
// the end of the file. Each says what went wrong with it once, at the end.
#pragma once

#include <string>
#include <string_view>

#include "console/session.h"
#include "system/journal_file.h"

namespace torvak {

class RecordingFile : public JournalSink {
public:
    // The file at path made anew, holding text: a new journal's header, or
    // the whole journal of a game that goes on.
    RecordingFile(const std::string& path, std::string_view text);
    bool opened() const { return opened_; }
    // Why the file could not be made or written to the end; empty when it was.
    const std::string& fault() const { return fault_; }

    void keep(std::string_view lines, bool answer) override;

private:
    std::string fault_;  // first: the file's making fills it in
    JournalFile file_;
    bool opened_ = false;
};

class TranscriptFile : public TranscriptSink {
public:
    // The file at path, made when it is not there.
    explicit TranscriptFile(const std::string& path);
    bool opened() const { return opened_; }
    const std::string& fault() const { return fault_; }

    void append(std::string_view text) override;

private:
    std::string fault_;  // first: the file's making fills it in
    JournalFile file_;
    bool opened_ = false;
};

}  // namespace torvak
