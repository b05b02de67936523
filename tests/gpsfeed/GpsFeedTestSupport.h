#pragma once

#include "gpsfeed/GpsFeed.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace gpsfeed::testing {

// A close that waited for the receiver would never end; the bound only has
// to absorb the scheduling of a loaded machine.
inline constexpr std::chrono::milliseconds kPromptClose{2000};

// "$" + body + "*hh\r\n" with the correct checksum.
inline std::string Sentence(std::string_view body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    return "$" + std::string(body) + "*" + checksum + "\r\n";
}

// A pseudo-terminal pair: the library opens the slave, the test writes to the
// master as the receiver would.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave_ = ptsname(master_);
    }
    ~PseudoTerminal() { CloseMaster(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &SlavePath() const { return slave_; }
    // What the slave side sees when a receiver is unplugged.
    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    int Master() const { return master_; }
    void Write(std::string_view bytes) const {
        while (!bytes.empty()) {
            ssize_t written = write(master_, bytes.data(), bytes.size());
            if (written <= 0) throw std::runtime_error("pty write failed");
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

private:
    int master_;
    std::string slave_;
};

// Collects the fixes that the library calls back with. The callback is a
// plain function, so the inbox is one process-wide instance.
class FixInbox {
public:
    static FixInbox &Instance() {
        static FixInbox inbox;
        return inbox;
    }
    static void Callback(TSendedData fix) {
        FixInbox &inbox = Instance();
        std::lock_guard lock(inbox.mutex_);
        inbox.fixes_.push_back(fix);
        inbox.arrivals_.push_back(std::chrono::steady_clock::now());
        inbox.arrived_.notify_all();
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        fixes_.clear();
        arrivals_.clear();
    }
    std::vector<TSendedData> Fixes() {
        std::lock_guard lock(mutex_);
        return fixes_;
    }
    std::vector<std::chrono::steady_clock::time_point> Arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return fixes_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<TSendedData> fixes_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
};

} // namespace gpsfeed::testing
