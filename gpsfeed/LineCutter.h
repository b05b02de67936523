#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace gpsfeed {

// Cuts a byte stream into lines ending in a line feed. A line that grows past
// kMaxLine bytes without a line feed is dropped whole, up to and including
// its line feed, so a stream without line feeds cannot grow memory.
class LineCutter {
public:
    static constexpr std::size_t kMaxLine = 1024;
    using LineHandler = std::function<void(std::string_view line)>;

    // Calls onLine for every completed line, line feed included.
    void Append(std::string_view bytes, const LineHandler &onLine);
    std::size_t Buffered() const { return pending_.size(); }

private:
    std::string pending_;
    bool discarding_ = false;
};

} // namespace gpsfeed
