/*
 * Lists the first kPerKind warnings of each kind and only counts the rest, which take() turns into
 * closing summaries.
 */
#include "warnings.h"

#include "number_text.h"

namespace orv::treetool {

void WarningList::add(std::string_view kind, std::string text) {
    auto it = counts_.find(kind);
    if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
    // The count runs on past the cap: 30 added leave 24 listed and 6 for the summary.
    if (++it->second <= kPerKind) list_.push_back({std::string(kind), std::move(text)});
}

std::vector<Warning> WarningList::take() {
    for (const auto& [kind, count] : counts_) {
        if (count > kPerKind) {
            list_.push_back({kind, "... and " + withThousands(count - kPerKind) + " more warnings of this kind (" +
                                       kind + ")."});
        }
    }
    counts_.clear();
    return std::move(list_);
}

}  // namespace orv::treetool
