/*
 * Renames a finished temporary file to its final path on commit(), and removes it if that fails or
 * the object goes uncommitted.
 */
#include "platform/output_file.h"

#include <system_error>
#include <utility>

namespace orv {

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)), temporary_(path_) {
    // "a.png" becomes "a.png.part" in the same folder.
    temporary_ += ".part";
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::commit(std::string& error) {
    std::error_code ec;
    std::filesystem::rename(temporary_, path_, ec);
    if (ec) {
        error = ec.message();
        discard();
        return false;
    }
    committed_ = true;
    return true;
}

void OutputFile::discard() {
    if (committed_) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

}  // namespace orv
