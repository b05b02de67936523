/*
 * Splits incoming chunks at line feeds: a line lying whole in one chunk is passed on without a
 * copy, and one that spans chunks is joined in a buffer first.
 */
#include "gpsfeed/LineCutter.h"

namespace gpsfeed {

void LineCutter::Append(std::string_view bytes, const LineHandler &onLine) {
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        const std::size_t take = feed == std::string_view::npos ? bytes.size() : feed + 1;
        std::string_view piece = bytes.substr(0, take);
        bytes.remove_prefix(take);

        if (discarding_) {
            discarding_ = feed == std::string_view::npos;
            continue;
        }
        // The line feed counts too: 1000 bytes pending and a piece of 25 make 1025, so the line
        // goes.
        if (pending_.size() + piece.size() > kMaxLine) {
            pending_.clear();
            discarding_ = feed == std::string_view::npos;
            continue;
        }
        if (feed == std::string_view::npos) {
            pending_.append(piece);
        } else if (pending_.empty()) {
            onLine(piece);
        } else {
            pending_.append(piece);
            onLine(pending_);
            pending_.clear();
        }
    }
}

} // namespace gpsfeed
