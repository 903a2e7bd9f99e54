#include "platform/text_file.h"

#include "platform/utf8_system.h"

namespace orv {

bool openTextFile(std::ifstream& in, const std::string& path) {
    in.open(pathFromUtf8(path));
    if (!in.is_open()) return false;
    in.peek();
    if (in.bad()) return false;
    in.clear(in.rdstate() & ~std::ios::eofbit);  // an empty file is readable

    char start[3] = {};
    in.read(start, sizeof start);
    if (std::string_view(start, static_cast<std::size_t>(in.gcount())) == kUtf8ByteOrderMark) {
        return true;  // the text starts after the mark
    }
    in.clear();
    in.seekg(0);
    return true;
}

}  // namespace orv
