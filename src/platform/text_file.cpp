#include "platform/text_file.h"

namespace orv {

bool openTextFile(std::ifstream& in, const std::string& path) {
    in.open(path);
    if (!in.is_open()) return false;
    in.peek();
    if (in.bad()) return false;
    in.clear(in.rdstate() & ~std::ios::eofbit);  // an empty file is readable
    return true;
}

}  // namespace orv
