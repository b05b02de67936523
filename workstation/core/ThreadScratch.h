#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A vector that a thread keeps from one use to the next, so that work done
// over and over (hour after hour, object after object) neither allocates nor
// faults in fresh memory each time. A use takes the kept vector, with its
// old contents, and gives it back when it ends; a use nested in another (an
// event handled meanwhile) simply starts with an empty one. A vector grown
// beyond keptBytes is given back to the system. Tag tells the kinds of use
// apart.
template <class T, class Tag, std::size_t keptBytes>
class TThreadScratch {
public:
    TThreadScratch() : items_(std::exchange(Kept(), {})) {}
    ~TThreadScratch() {
        if (items_.capacity() * sizeof(T) <= keptBytes && items_.capacity() > Kept().capacity())
            Kept() = std::move(items_);
    }
    TThreadScratch(const TThreadScratch &) = delete;
    TThreadScratch &operator=(const TThreadScratch &) = delete;

    std::vector<T> &Items() { return items_; }

private:
    static std::vector<T> &Kept() {
        thread_local std::vector<T> kept;
        return kept;
    }
    std::vector<T> items_;
};
