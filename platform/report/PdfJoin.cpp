/*
 * Joins PDF files by copying their objects under new numbers, without painting a page again. All
 * parts' layouts are read first; then the header, each part's objects, a new page tree and the
 * cross-reference table go out in that order, since the output cannot be sought back. The steps
 * meet in offsets_, where the index is an object's number in the joined file and the entry its
 * position. Faults travel as exceptions up to PdfJoin::Join, which turns them into false and a
 * message.
 */
#include "platform/report/PdfJoin.h"

#include "platform/files/SystemReason.h"
#include "platform/report/PdfObjectRewriter.h"
#include "platform/report/PdfPartLayout.h"

#include <QDir>

namespace {

// The joined file as it is written: forward only, its position known.
class TPdfSink {
public:
    explicit TPdfSink(QIODevice &out) : out_(out) {}
    qint64 Position() const { return put_; }

    // Counts the bytes itself, because a sequential QIODevice reports its position as 0 and the
    // cross-reference table needs real ones.
    void Write(QByteArrayView bytes) {
        if (out_.write(bytes.data(), bytes.size()) != bytes.size())
            throw EReportError(TReportText::tr("The joined PDF cannot be written: %1").arg(SystemReason::OfFile(out_)));
        put_ += bytes.size();
    }

private:
    QIODevice &out_;
    qint64 put_ = 0;
};

class TPdfJoiner {
public:
    explicit TPdfJoiner(QIODevice &out) : sink_(out) {}

    void Join(const QStringList &parts) {
        if (parts.isEmpty())
            throw EReportError(TReportText::tr("There are no PDF parts to join"));
        // Every part's structure is read before anything is written, so a
        // part that is cut short or no PDF at all is refused before any output.
        QByteArray version;
        std::vector<TPdfPartLayout> layouts;
        for (const QString &part : parts)
            Guarded(part, [&] {
                TPdfPartFile file(part);
                // The highest version heads the joined file; the comparison is by bytes, so 1.7
                // wins over 1.4.
                version = std::max(version, TPdfPartLayout::ReadVersion(file));
                layouts.push_back(TPdfPartLayout::Read(file));
            });
        sink_.Write("%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n");
        for (qsizetype i = 0; i < parts.size(); ++i)
            Guarded(parts[i], [&] { CopyPart(parts[i], layouts[size_t(i)], i == 0); });
        WritePageTree();
        WriteXref();
    }

private:
    // The joined page tree's root, written last, once every kid is known; 0 heads the free list.
    static constexpr quint32 kPageTree = 1;

    // Adds the part's name to a fault found in it. An EReportError from the sink passes through
    // unchanged, as a failed write is not the part's doing.
    template <class TStep>
    static void Guarded(const QString &part, TStep step) {
        try {
            step();
        } catch (const EPdfPartFault &fault) {
            throw EReportError(TReportText::tr("The PDF part %1 cannot be joined: %2")
                                   .arg(QDir::toNativeSeparators(part), fault.Message()));
        }
    }

    // Numbers all the part's objects before rewriting one, because references may point forward. A
    // new number is the size of offsets_, which starts at 2. Say each part lists catalog 1, info
    // 2, page tree 3 and page 4: the first part's become 2, 3, 1 and 4, the second's 0, 0, 1 and
    // 5, where 0 means left out.
    void CopyPart(const QString &part, const TPdfPartLayout &layout, bool first) {
        TPdfPartFile file(part);
        std::vector<quint32> numbers(layout.Size, 0);
        for (const TPdfPartLayout::TObject &object : layout.Objects) {
            // Every part's tree maps to the joined root, so a page's /Parent reference leads there
            // without special care.
            if (object.Number == layout.PageTree) {
                numbers[object.Number] = kPageTree;
            } else if (first || (object.Number != layout.Catalog && object.Number != layout.Info)) {
                numbers[object.Number] = quint32(offsets_.size());
                offsets_.push_back(0);
            }
        }
        if (first) {
            catalog_ = numbers[layout.Catalog];
            info_ = layout.Info ? numbers[*layout.Info] : 0;
        }
        // Must come before the part's first object: a tag seen in an earlier part names another
        // subset here.
        tags_.StartPart();
        const TPdfObjectRewriter rewriter(numbers, tags_);
        for (const quint32 kid : layout.Kids)
            kids_.push_back(rewriter.Renumbered(layout.PageTree, kid));
        pageCount_ += layout.PageCount;
        for (size_t i = 0; i < layout.Objects.size(); ++i) {
            const quint32 number = numbers[layout.Objects[i].Number];
            if (number == 0 || number == kPageTree)
                continue;
            offsets_[number] = sink_.Position();
            CopyObject(file, rewriter, layout.Objects[i], layout.EndOf(i));
        }
    }

    // Rewrites the object up to its stream data, which is copied as it stands.
    void CopyObject(TPdfPartFile &file, const TPdfObjectRewriter &rewriter, const TPdfPartLayout::TObject &object,
                    qint64 end) {
        constexpr qsizetype kHeadRoom = 1 << 16;
        const qint64 length = end - object.Offset;
        file.Seek(object.Offset);
        // Starts with 64 KiB and doubles while the rewriter needs more: an object of 200000 bytes
        // without a stream is tried at 65536, 131072 and 200000. The last try has the whole
        // object, for which NeedsMore is not an answer, so the loop ends.
        qsizetype window = std::min<qint64>(length, kHeadRoom);
        qsizetype consumed = 0;
        for (;;) {
            if (file.Show(window) < window)
                throw EPdfPartFault::Damaged(object.Number);
            // A try that needed more has left half an object here.
            head_.truncate(0);
            if (rewriter.Rewrite(object.Number, file.Data(), file.Data() + window, window == length, head_,
                                 &consumed) != TPdfObjectRewriter::TResult::NeedsMore)
                break;
            window = std::min<qint64>(length, 2 * window);
        }
        sink_.Write(head_);
        file.Advance(consumed);
        // Copies the stream data and what closes the object; after a whole rewrite nothing is left
        // and the loop does not run.
        for (qint64 rest = length - consumed; rest > 0;) {
            const qsizetype piece = std::min<qint64>(rest, TPdfPartFile::Block);
            if (file.Show(piece) < piece)
                throw EPdfPartFault::Damaged(object.Number);
            sink_.Write({file.Data(), piece});
            file.Advance(piece);
            rest -= piece;
        }
    }

    // The tree is flat: the kids of all parts hang directly under the one root, in part order.
    void WritePageTree() {
        offsets_[kPageTree] = sink_.Position();
        sink_.Write("1 0 obj\n<<\n/Type /Pages\n/Kids [");
        for (const quint32 kid : kids_)
            sink_.Write(QByteArray::number(kid) + " 0 R\n");
        sink_.Write("]\n/Count " + QByteArray::number(pageCount_) + "\n>>\nendobj\n");
    }

    void WriteXref() {
        const qint64 xref = sink_.Position();
        sink_.Write("xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n");
        for (size_t number = 1; number < offsets_.size(); ++number) {
            // An entry must be exactly 20 bytes, as readers find it by multiplying; the 21st char
            // only takes snprintf's terminator. Offset 1234 gives "0000001234 00000 n", a space
            // and a newline.
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[number]));
            sink_.Write({entry, 20});
        }
        QByteArray trailer = "trailer\n<<\n/Size " + QByteArray::number(qsizetype(offsets_.size())) + "\n/Root " +
                             QByteArray::number(catalog_) + " 0 R\n";
        if (info_)
            trailer += "/Info " + QByteArray::number(info_) + " 0 R\n";
        sink_.Write(trailer + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    }

    TPdfSink sink_;
    TSubsetTags tags_;
    std::vector<qint64> offsets_ = {0, 0}; // of the joined file's objects by number
    std::vector<quint32> kids_;
    qint64 pageCount_ = 0;
    quint32 catalog_ = 0;
    quint32 info_ = 0;
    QByteArray head_;
};

} // namespace

// A failure while parts are being copied leaves an unfinished file in `out`, which the caller must
// discard.
bool PdfJoin::Join(const QStringList &parts, QIODevice &out, QString *error) {
    try {
        TPdfJoiner(out).Join(parts);
        return true;
    } catch (const EReportError &failure) {
        if (error)
            *error = failure.Message();
        return false;
    }
}
