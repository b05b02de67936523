/*
 * Keeps a report's pages partly in memory and partly in a page file. window_ holds the decoded
 * pages used last; entries_ holds the size of every page and where its record lies, with offset -1
 * until it is written. Evict drops a page only when the file has its record, so a page outside the
 * window can be looked up there. Even const reads change the window and the clock, while a
 * Snapshot reads pages without touching either.
 */
#include "platform/report/PreparedPages.h"

#include "platform/files/PageFile.h"
#include "platform/report/ReportTypes.h"

#include <QDir>
#include <algorithm>

namespace {

// Fifty pages of a long list take a few megabytes; a preview shows two.
int memoryWindow = 50;

[[noreturn]] void LostFrom(const QString &fileName) {
    throw EReportError(
        TReportText::tr("A page of the prepared report cannot be read back from %1; prepare the report again")
            .arg(fileName));
}

QString &PageFolder() {
    static QString folder;
    return folder;
}

} // namespace

int TPreparedPages::MemoryWindow() { return memoryWindow; }

void TPreparedPages::SetMemoryWindow(int pages) { memoryWindow = std::max(1, pages); }

QString TPreparedPages::Folder() { return PageFolder().isEmpty() ? QDir::tempPath() : PageFolder(); }

void TPreparedPages::SetFolder(const QString &folder) { PageFolder() = folder; }

// Returns a copy, since a later read may evict the slot.
const TPreparedPage TPreparedPages::operator[](qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    if (TSlot *slot = Resident(index)) {
        slot->Used = ++clock_;
        return slot->Page;
    }
    TPreparedPage page;
    if (!PageRecord::Decode(ReadRecord(index), &page))
        Lost();
    Keep(index, page);
    return page;
}

const TPreparedPage TPreparedPages::value(qsizetype index) const {
    return index >= 0 && index < size() ? (*this)[index] : TPreparedPage();
}

// Bytes from the file are passed on undecoded, and the window stays as it is. Only a page with no
// record yet is encoded, and that one is still in memory.
QByteArray TPreparedPages::record(qsizetype index) const {
    if (const TSlot *slot = Resident(index); slot && entries_[size_t(index)].Offset < 0)
        return PageRecord::Encode(slot->Page);
    const QByteArray bytes = ReadRecord(index);
    if (!PageRecord::Holds(bytes))
        Lost();
    return bytes;
}

QSizeF TPreparedPages::pageSize(qsizetype index) const {
    const TEntry &entry = entries_[size_t(index)];
    return {entry.Width, entry.Height};
}

void TPreparedPages::append(TPreparedPage page) {
    entries_.push_back({page.Width, page.Height, -1, 0});
    Keep(size() - 1, std::move(page));
}

TPreparedPages &TPreparedPages::operator<<(TPreparedPage page) {
    append(std::move(page));
    return *this;
}

// Offset -1 drops the link to the old record, which holds the former page; the new page is written
// out when it is evicted. The index must be in range.
void TPreparedPages::replace(qsizetype index, TPreparedPage page) {
    entries_[size_t(index)] = {page.Width, page.Height, -1, 0};
    if (TSlot *slot = Resident(index)) {
        slot->Page = std::move(page);
        slot->Used = ++clock_;
    } else {
        Keep(index, std::move(page));
    }
}

// Reads the written records without taking them into the window; pages with no record are still in
// memory and are passed over. A bad record gives false here, where reading the page would throw.
bool TPreparedPages::intact() const {
    QByteArray bytes;
    for (const TEntry &entry : entries_)
        if (entry.Offset >= 0 && (!file_->Read(entry.Offset, entry.Size, &bytes) || !PageRecord::Holds(bytes)))
            return false;
    return true;
}

QString TPreparedPages::fileName() const { return file_ ? file_->FileName() : QString(); }

bool TPreparedPages::operator==(const TPreparedPages &other) const {
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

TPreparedPages::TSlot *TPreparedPages::Resident(qsizetype index) const {
    const auto slot = std::find_if(window_.begin(), window_.end(), [index](const TSlot &s) { return s.Index == index; });
    return slot == window_.end() ? nullptr : &*slot;
}

// The index must not be resident yet, or it would get two slots; the callers look first or use a
// new index. Room is made before the page goes in: at 50 of 50 one leaves, and the count is 50
// again.
void TPreparedPages::Keep(qsizetype index, TPreparedPage page) const {
    if (qsizetype(window_.size()) >= memoryWindow)
        Evict();
    window_.push_back({index, std::move(page), ++clock_});
}

// The page used longest ago leaves memory, written out first when the file
// has not got it. When nothing can be written, the pages stay in memory.
void TPreparedPages::Evict() const {
    // Goes round more than once after the window was made smaller: from 50 pages to a window of 10
    // it drops 41, and Keep adds the tenth.
    while (!window_.empty() && qsizetype(window_.size()) >= memoryWindow) {
        auto oldest = window_.end();
        for (auto slot = window_.begin(); slot != window_.end(); ++slot)
            if ((!unwritable_ || entries_[size_t(slot->Index)].Offset >= 0)
                && (oldest == window_.end() || slot->Used < oldest->Used))
                oldest = slot;
        if (oldest == window_.end())
            return;
        // A failed write sets unwritable_, so the next round looks only among pages that have a
        // record, and the loop ends when none is left.
        if (entries_[size_t(oldest->Index)].Offset < 0 && !WriteOut(*oldest))
            continue;
        window_.erase(oldest);
    }
}

// The file is created at the first write, in the folder set at that time, so a report that fits
// the window needs none. The entry changes only after the append has succeeded.
bool TPreparedPages::WriteOut(const TSlot &slot) const {
    if (!file_)
        file_ = TPageFile::Create(Folder());
    const QByteArray bytes = PageRecord::Encode(slot.Page);
    const qint64 offset = file_ ? file_->Append(bytes) : -1;
    if (offset < 0) {
        unwritable_ = true;
        return false;
    }
    entries_[size_t(slot.Index)].Offset = offset;
    entries_[size_t(slot.Index)].Size = bytes.size();
    return true;
}

QByteArray TPreparedPages::ReadRecord(qsizetype index) const {
    const TEntry &entry = entries_[size_t(index)];
    QByteArray bytes;
    if (!file_->Read(entry.Offset, entry.Size, &bytes))
        Lost();
    return bytes;
}

void TPreparedPages::Lost() const { LostFrom(fileName()); }

// Offsets of -1 are copied too; the pages they belong to are those in unwritten_, which is sorted
// because the snapshot searches it by index.
TPageSnapshot TPreparedPages::Snapshot() const {
    TPageSnapshot snapshot;
    snapshot.file_ = file_;
    snapshot.records_.reserve(entries_.size());
    for (const TEntry &entry : entries_)
        snapshot.records_.push_back({entry.Offset, entry.Size});
    for (const TSlot &slot : window_)
        if (entries_[size_t(slot.Index)].Offset < 0)
            snapshot.unwritten_.emplace_back(slot.Index, slot.Page);
    std::sort(snapshot.unwritten_.begin(), snapshot.unwritten_.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    return snapshot;
}

const TPreparedPage TPageSnapshot::operator[](qsizetype index) const {
    Q_ASSERT(index >= 0 && index < size());
    const auto unwritten = std::lower_bound(unwritten_.begin(), unwritten_.end(), index,
                                            [](const auto &slot, qsizetype i) { return slot.first < i; });
    if (unwritten != unwritten_.end() && unwritten->first == index)
        return unwritten->second;
    const TRecord &record = records_[size_t(index)];
    QByteArray bytes;
    TPreparedPage page;
    if (!file_ || !file_->Read(record.Offset, record.Size, &bytes) || !PageRecord::Decode(bytes, &page))
        LostFrom(file_ ? file_->FileName() : QString());
    return page;
}
