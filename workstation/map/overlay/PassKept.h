#pragma once

#include <QtGlobal>

#include <cstddef>
#include <unordered_map>

// What a map of entries with a Pass member kept: those the pass did not ask
// for go. Most passes ask for every entry kept: then nothing is looked for.
template <typename Key, typename Value>
void DropUnasked(std::unordered_map<Key, Value> &kept, size_t asked, quint64 pass) {
    if (asked != kept.size())
        std::erase_if(kept, [pass](const auto &entry) { return entry.second.Pass != pass; });
}
