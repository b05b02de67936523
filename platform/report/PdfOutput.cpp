#include "platform/report/PdfOutput.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/PageFile.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/PdfJoin.h"
#include "platform/report/ReportTypes.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Fewer pages than this a part are not worth a thread and a join.
int pagesPerPart = 64;

// The PDF goes into its file as the writer makes it, in large pieces, so
// the PDF of a long report is never whole in memory. Qt's writer goes on
// after a failed write, so the first failure stands for the rest.
class TPdfTarget : public QIODevice {
public:
    explicit TPdfTarget(std::function<bool(QByteArrayView)> append) : append_(std::move(append)) {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }
    // Passes on what is held back yet; whether every byte went on.
    bool Flush() { return !failed_ && Pass(); }
    bool Failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override {
        if (failed_)
            return -1;
        held_.append(data, size);
        if (held_.size() >= (1 << 16) && !Pass())
            return -1;
        return size;
    }

private:
    bool Pass() {
        failed_ = !append_(std::exchange(held_, {}));
        return !failed_;
    }

    std::function<bool(QByteArrayView)> append_;
    QByteArray held_;
    bool failed_ = false;
};

bool PaintInto(QIODevice &target, qsizetype count, const std::function<TPreparedPage(qsizetype)> &pageAt,
               const TPdfDocument &document, const std::function<void(qsizetype)> &painted) {
    QPdfWriter writer(&target);
    writer.setCreator(document.Creator);
    writer.setTitle(document.Title);
    return PagedOutput::Paint(writer, count, pageAt, painted);
}

// Runs of pages painted into part files on threads of their own, while the
// calling thread hears how far they are. A failed or stopped run stops the
// others at their next page.
class TParts {
public:
    TParts(const TPageSnapshot &pages, const QList<int> &order, const TPdfDocument &document,
           std::vector<std::shared_ptr<TPageFile>> files)
        : pages_(pages), order_(order), document_(document), files_(std::move(files)) {
        const qsizetype count = qsizetype(files_.size());
        for (qsizetype part = 0; part < count; ++part) {
            const qsizetype from = order.size() * part / count, to = order.size() * (part + 1) / count;
            threads_.emplace_back(QThread::create([this, part, from, to] { Paint(part, from, to); }));
            threads_.back()->start();
        }
    }
    ~TParts() {
        stop_ = true;
        for (const auto &thread : threads_)
            thread->wait();
    }

    // Tells `onProgress` every page painted until all parts are done; how
    // many it told.
    int Follow(const std::function<void(int pages)> &onProgress) {
        int told = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return done_ == int(threads_.size()) || painted_ > told; });
            const int painted = painted_;
            const bool done = done_ == int(threads_.size());
            lock.unlock();
            while (onProgress && told < painted)
                onProgress(++told);
            told = painted;
            if (done)
                break;
            lock.lock();
        }
        if (failure_)
            std::rethrow_exception(failure_);
        return told;
    }

    // Whether a part could not be written, e.g. into a full temporary folder.
    bool Unwritten() const { return unwritten_; }
    QStringList FileNames() const {
        QStringList names;
        for (const auto &file : files_)
            names << file->FileName();
        return names;
    }

private:
    struct TStopped {};

    void Paint(qsizetype part, qsizetype from, qsizetype to) {
        bool written = false;
        try {
            TPageFile &file = *files_[size_t(part)];
            TPdfTarget target([&file](QByteArrayView bytes) { return file.Append(bytes) >= 0; });
            const auto pageAt = [&](qsizetype i) {
                if (stop_)
                    throw TStopped();
                return pages_[order_[from + i]];
            };
            written = PaintInto(target, to - from, pageAt, document_, [this](qsizetype) { Painted(); }) &&
                      target.Flush();
        } catch (const TStopped &) {
        } catch (...) {
            Fail(std::current_exception());
        }
        std::lock_guard lock(mutex_);
        if (!written && !stop_)
            unwritten_ = true;
        if (!written)
            stop_ = true;
        ++done_;
        changed_.notify_one();
    }

    void Painted() {
        std::lock_guard lock(mutex_);
        ++painted_;
        changed_.notify_one();
    }

    void Fail(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = failure;
        stop_ = true;
    }

    const TPageSnapshot &pages_;
    const QList<int> &order_;
    const TPdfDocument &document_;
    std::vector<std::shared_ptr<TPageFile>> files_;
    std::vector<std::unique_ptr<QThread>> threads_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    int painted_ = 0, done_ = 0;
    std::exception_ptr failure_;
    bool unwritten_ = false;
};

// A file for each part the pages are worth, none where one part does or
// the temporary folder takes no files: the pages then go straight into the
// PDF on the calling thread.
std::vector<std::shared_ptr<TPageFile>> PartFiles(qsizetype pages) {
    const qsizetype count = std::clamp<qsizetype>(pages / pagesPerPart, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<std::shared_ptr<TPageFile>> files;
    while (count > 1 && qsizetype(files.size()) < count) {
        auto file = TPageFile::Create(TPreparedPages::Folder());
        if (!file)
            return {};
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace

namespace PdfOutput {

int PagesPerPart() { return pagesPerPart; }

void SetPagesPerPart(int pages) { pagesPerPart = std::max(1, pages); }

bool WritesFile(const QPrinter &printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
           printer.colorMode() == QPrinter::Color;
}

bool Write(const TPreparedPages &pages, const QList<int> &order, const TPdfDocument &document, TAtomicFile &file,
           const std::function<void(int pages)> &onProgress, QString *why) {
    TPdfTarget target([&file](QByteArrayView bytes) { return file.Append(bytes); });
    const auto written = [&](bool ok) {
        if (ok && target.Flush() && file.Commit())
            return true;
        *why = file.ErrorString();
        return false;
    };
    int told = 0;
    if (std::vector<std::shared_ptr<TPageFile>> files = PartFiles(order.size()); !files.empty()) {
        const TPageSnapshot snapshot = pages.Snapshot();
        TParts parts(snapshot, order, document, std::move(files));
        told = parts.Follow(onProgress);
        if (!parts.Unwritten()) {
            QString joinError;
            if (PdfJoin::Join(parts.FileNames(), target, &joinError))
                return written(true);
            // A write into the file failed: the file knows why.
            *why = target.Failed() ? file.ErrorString() : joinError;
            return false;
        }
    }
    // Where the temporary folder takes no parts, the pages go straight into
    // the file; the pages painted into parts before are not told again.
    const auto pageAt = [&](qsizetype i) { return pages[order[i]]; };
    const auto painted = [&](qsizetype i) {
        if (onProgress && i >= told)
            onProgress(int(i) + 1);
    };
    return written(PaintInto(target, order.size(), pageAt, document, painted));
}

} // namespace PdfOutput
