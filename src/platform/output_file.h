#pragma once
// An output written under a temporary name beside its own (NAME.part) and given
// its name only when whole: a failed, stopped or interrupted write never leaves a
// half-written file under the name asked for, and the temporary goes with the
// object unless the output was committed.
#include <filesystem>
#include <string>

namespace orv {

class OutputFile {
public:
    explicit OutputFile(std::filesystem::path path);
    ~OutputFile();  // removes the temporary unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where to write: NAME.part in the same folder, so that the rename stays on
    // one file system.
    const std::filesystem::path& temporaryPath() const { return temporary_; }

    // Gives the temporary the output's name, replacing a file of that name. On
    // failure, false with why in error, and the temporary is removed.
    bool commit(std::string& error);
    // Removes the temporary now (closed streams only, for Windows).
    void discard();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};

}  // namespace orv
