#pragma once
// Warnings about a tree file: what its author probably did not mean. Pure logic.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::treetool {

struct Warning {
    std::string kind;  // a short name for scripts: "bad-line", "rejected-rule", ...
    std::string text;  // one sentence for people, with line and column where there are some
};

// Collects warnings; those of one kind past a few dozen are summed up in one
// more warning, so that any file gives a list of bounded size.
class WarningList {
public:
    static constexpr std::size_t kPerKind = 24;

    void add(std::string_view kind, std::string text);
    // The warnings in the order added, then one summing up each kind cut short.
    std::vector<Warning> take();

private:
    std::vector<Warning> list_;
    std::map<std::string, std::size_t, std::less<>> counts_;
};

}  // namespace orv::treetool
