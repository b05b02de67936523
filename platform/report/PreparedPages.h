#pragma once

#include "platform/report/PageRecord.h"

#include <QSizeF>
#include <iterator>
#include <memory>
#include <vector>

class TPageFile;
class TPageSnapshot;

// The pages of a prepared report, however many. Only the pages used last
// stay in memory (MemoryWindow() of them); the others wait in a temporary
// page file as records and come back when asked for, so a report's memory
// does not grow with its pages. A page comes back as a copy that shares
// its views with the store. Copies of the store share the page file.
// A page the file cannot give back as it was written throws EReportError:
// a damaged file never gives a wrong page. For one thread at a time.
class TPreparedPages {
public:
    qsizetype size() const { return qsizetype(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    // Throw EReportError when the page cannot be read back.
    const TPreparedPage operator[](qsizetype index) const;
    const TPreparedPage value(qsizetype index) const;
    const TPreparedPage front() const { return (*this)[0]; }
    const TPreparedPage last() const { return (*this)[size() - 1]; }
    // The page as its record, without decoding a page that waits in the file.
    QByteArray record(qsizetype index) const;
    // A page's size in template pixels, without reading it back.
    QSizeF pageSize(qsizetype index) const;

    void append(TPreparedPage page);
    TPreparedPages &operator<<(TPreparedPage page);
    void replace(qsizetype index, TPreparedPage page);

    // The pages as they are now, for reading on other threads.
    TPageSnapshot Snapshot() const;

    // Whether every page in the file reads back as it was written.
    bool intact() const;
    // The page file; empty while every page is in memory.
    QString fileName() const;
    // How many pages are in memory.
    qsizetype resident() const { return qsizetype(window_.size()); }

    bool operator==(const TPreparedPages &other) const;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TPreparedPage;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = const TPreparedPage;

        const_iterator() = default;
        const_iterator(const TPreparedPages *pages, qsizetype index) : pages_(pages), index_(index) {}
        reference operator*() const { return (*pages_)[index_]; }
        const_iterator &operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const TPreparedPages *pages_ = nullptr;
        qsizetype index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // How many pages a store keeps in memory (at least 1), and the folder of
    // the page files (the system's temporary folder unless set): for the
    // whole program.
    static int MemoryWindow();
    static void SetMemoryWindow(int pages);
    static QString Folder();
    static void SetFolder(const QString &folder);

private:
    // What the store knows of every page: its size and where its record is
    // in the file (-1 while only in memory).
    struct TEntry {
        double Width = 0, Height = 0;
        qint64 Offset = -1;
        qsizetype Size = 0;
    };
    struct TSlot {
        qsizetype Index;
        TPreparedPage Page;
        quint64 Used;
    };

    TSlot *Resident(qsizetype index) const;
    void Keep(qsizetype index, TPreparedPage page) const;
    void Evict() const;
    bool WriteOut(const TSlot &slot) const;
    QByteArray ReadRecord(qsizetype index) const;
    [[noreturn]] void Lost() const;

    mutable std::vector<TEntry> entries_;
    mutable std::vector<TSlot> window_;
    mutable quint64 clock_ = 0;
    mutable std::shared_ptr<TPageFile> file_;
    mutable bool unwritable_ = false;
};

// The pages of a store as they were when it was taken, for threads that
// paint them while the store goes on serving its own thread: a read decodes
// the page's record and keeps nothing, so any number of threads may read one
// snapshot at once. It holds the page file as long as it lives.
class TPageSnapshot {
public:
    // Throws EReportError when the page cannot be read back.
    const TPreparedPage operator[](qsizetype index) const;
    qsizetype size() const { return qsizetype(records_.size()); }

private:
    friend class TPreparedPages;
    struct TRecord {
        qint64 Offset;
        qsizetype Size;
    };

    std::shared_ptr<TPageFile> file_;
    std::vector<TRecord> records_;
    // The pages only in memory, by index.
    std::vector<std::pair<qsizetype, TPreparedPage>> unwritten_;
};
