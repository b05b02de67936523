/*
 * Works out where a PDF's objects lie by reading it from the back: the startxref offset, the table
 * and trailer it leads to, then the catalog and the page tree root. The steps of TPdfLayoutReader
 * run in a fixed order, since each uses what earlier ones left in layout_ and offsets_; the page
 * tree, for one, is found through the sorted object list. A table, trailer or tree root of an
 * unexpected form ends in an EPdfPartFault.
 */
#include "platform/report/PdfPartLayout.h"

#include "platform/report/PdfSyntax.h"

#include <algorithm>

namespace {

EPdfPartFault CutShort() {
    return EPdfPartFault(TReportText::tr("it is cut short"));
}

EPdfPartFault XrefDamaged() {
    return EPdfPartFault(TReportText::tr("its cross-reference table is damaged"));
}

EPdfPartFault TrailerDamaged() {
    return EPdfPartFault(TReportText::tr("its trailer is damaged"));
}

EPdfPartFault NoPageTree() {
    return EPdfPartFault(TReportText::tr("it has no page tree"));
}

EPdfPartFault Unhandled(QByteArrayView what) {
    return EPdfPartFault(TReportText::tr("it holds %1, which the join does not handle").arg(QString::fromLatin1(what)));
}

// A lexer over the next bytes of the file, at most `length` of them.
TPdfLexer LexerAt(TPdfPartFile &file, qsizetype length) {
    // Show may give more than was asked for, so the length is cut back here. The bytes count as
    // whole only when they reach the end of the file. The lexer points into the window and must
    // not be used after a Show that reads.
    const qsizetype shown = std::min(file.Show(length), length);
    return TPdfLexer(file.Data(), file.Data() + shown, file.Position() + shown == file.Size());
}

// Faults any key but those listed: an entry the join would drop or
// misread, such as an earlier table (/Prev) or an inherited page attribute.
void RequireOnlyKeys(const TPdfDictionary &dictionary, std::initializer_list<QByteArrayView> known) {
    for (const QByteArray &key : dictionary.Keys())
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw Unhandled("/" + key);
}

class TPdfLayoutReader {
    static constexpr qsizetype kEntry = 20; // bytes of a cross-reference entry

public:
    explicit TPdfLayoutReader(TPdfPartFile &file) : file_(file) {}

    TPdfPartLayout Read() {
        layout_.ObjectsEnd = ReadStartXref();
        ReadTrailer(ReadXref());
        ListObjectsInFileOrder();
        ReadPageTree();
        return std::move(layout_);
    }

private:
    // Looks for the last startxref in the final 1024 bytes, or in the whole file when it is
    // shorter. In "startxref 5120 %%EOF" the lexer starts 9 bytes on, behind the keyword, and
    // yields 5120.
    qint64 ReadStartXref() {
        const qint64 tail = std::min<qint64>(file_.Size(), 1024);
        file_.Seek(file_.Size() - tail);
        const qsizetype shown = std::min<qint64>(file_.Show(tail), tail);
        const QByteArrayView bytes(file_.Data(), shown);
        const qsizetype at = bytes.lastIndexOf("startxref");
        if (at < 0)
            throw CutShort();
        TPdfLexer lexer(bytes.data() + at + 9, bytes.data() + bytes.size(), true);
        const qint64 offset = lexer.NextSolid().Number();
        // Next is used and not NextSolid, because %%EOF is a comment to the lexer and NextSolid
        // would pass over it.
        TPdfToken end = lexer.Next();
        if (end.Kind == TPdfToken::TKind::Space)
            end = lexer.Next();
        if (offset < 0 || end.Kind != TPdfToken::TKind::Comment || !end.Text().startsWith("%%EOF"))
            throw CutShort();
        if (offset >= file_.Size())
            throw XrefDamaged();
        return offset;
    }

    // The table into offsets_; the trailer that follows it.
    TPdfDictionary ReadXref() {
        constexpr qsizetype kLineRoom = 4096;
        file_.Seek(layout_.ObjectsEnd);
        TPdfLexer lexer = LexerAt(file_, kLineRoom);
        if (!lexer.NextSolid().IsWord("xref"))
            throw EPdfPartFault(TReportText::tr("it has no cross-reference table"));
        for (;;) {
            // Each round meets either the trailer or a section header such as "0 15", whose
            // entries start right after the white space behind it.
            const TPdfToken first = lexer.NextSolid();
            if (first.IsWord("trailer")) {
                TPdfDictionary trailer;
                if (!trailer.Read(lexer))
                    throw TrailerDamaged();
                return trailer;
            }
            const qint64 start = first.Number();
            const qint64 count = lexer.NextSolid().Number();
            const TPdfToken lineEnd = lexer.Next();
            file_.Advance((lineEnd.Kind == TPdfToken::TKind::Space ? lineEnd.End : lexer.At()) - file_.Data());
            // Sections follow on without gaps, and their entries must be in the file,
            // so the table's size is bounded by the file's.
            if (start < 0 || count < 0 || size_t(start) != offsets_.size() ||
                count > (file_.Size() - file_.Position()) / kEntry)
                throw XrefDamaged();
            // For example, 1000 bytes left allow 50 entries at most, and after the section "0 15"
            // the next one has to start at 15.
            offsets_.reserve(start + count);
            for (qint64 i = 0; i < count; ++i)
                offsets_.push_back(ReadXrefEntry());
            // Reading the entries may have moved the window, so a new lexer starts at the next
            // section or the trailer.
            lexer = LexerAt(file_, kLineRoom);
        }
    }

    // "oooooooooo ggggg n" and a two-byte line end: the offset of an object in use, else -1.
    qint64 ReadXrefEntry() {
        if (file_.Show(kEntry) < kEntry)
            throw XrefDamaged();
        const QByteArrayView entry(file_.Data(), kEntry);
        file_.Advance(kEntry);
        // Bytes 0 to 9 are the offset, 11 to 15 the generation and 17 the type; "0000000017 00000
        // n" gives 17.
        const QByteArrayView lineEnd = entry.sliced(18);
        if (entry[10] != ' ' || entry[16] != ' ' || (entry[17] != 'n' && entry[17] != 'f') ||
            (lineEnd != "\r\n" && lineEnd != " \n" && lineEnd != " \r"))
            throw XrefDamaged();
        qint64 offset = 0;
        for (const char c : entry.first(10)) {
            if (c < '0' || c > '9')
                throw XrefDamaged();
            offset = offset * 10 + (c - '0');
        }
        // The generation of a free entry is not looked at: object 0 usually carries 65535.
        if (entry[17] == 'f')
            return -1;
        if (entry.sliced(11, 5) != "00000")
            throw Unhandled("generation " + entry.sliced(11, 5).toByteArray());
        return offset;
    }

    // Size must equal the number of table entries, so that each number below it can index
    // offsets_. Info may be absent, but one that is there and is no reference is a fault;
    // Reference returns nothing in both cases, hence the look at Keys.
    void ReadTrailer(const TPdfDictionary &trailer) {
        RequireOnlyKeys(trailer, {"Size", "Root", "Info", "ID"});
        const std::optional<qint64> size = trailer.Number("Size");
        const std::optional<quint32> catalog = trailer.Reference("Root");
        const std::optional<quint32> info = trailer.Reference("Info");
        if (!size || *size != qint64(offsets_.size()) || !catalog || (!info && trailer.Keys().contains("Info")))
            throw TrailerDamaged();
        layout_.Size = quint32(*size);
        layout_.Catalog = *catalog;
        layout_.Info = info;
        if (info && !InUse(*info))
            throw TrailerDamaged();
    }

    // The table does not tell where an object ends, so that follows from the order: offsets 15,
    // 300 and 120 sort to 15, 120 and 300, and the objects end at 120, 300 and ObjectsEnd.
    void ListObjectsInFileOrder() {
        for (quint32 number = 0; number < layout_.Size; ++number) {
            if (offsets_[number] < 0)
                continue;
            if (offsets_[number] >= layout_.ObjectsEnd)
                throw EPdfPartFault(TReportText::tr("object %1 lies outside the file").arg(number));
            layout_.Objects.push_back({offsets_[number], number});
        }
        const auto byOffset = [](const TPdfPartLayout::TObject &a, const TPdfPartLayout::TObject &b) {
            return a.Offset < b.Offset;
        };
        std::sort(layout_.Objects.begin(), layout_.Objects.end(), byOffset);
        // Two objects at one offset would leave the first of them with a length of 0 in EndOf.
        const auto sameOffset = [](const TPdfPartLayout::TObject &a, const TPdfPartLayout::TObject &b) {
            return a.Offset == b.Offset;
        };
        if (std::adjacent_find(layout_.Objects.begin(), layout_.Objects.end(), sameOffset) != layout_.Objects.end())
            throw XrefDamaged();
    }

    void ReadPageTree() {
        if (!InUse(layout_.Catalog))
            throw NoPageTree();
        const TPdfDictionary catalog = ReadObject(layout_.Catalog);
        const std::optional<quint32> root = catalog.Reference("Pages");
        if (catalog.Name("Type") != "Catalog" || !root || !InUse(*root))
            throw NoPageTree();
        const TPdfDictionary tree = ReadObject(*root);
        const std::optional<QList<quint32>> kids = tree.References("Kids");
        const std::optional<qint64> count = tree.Number("Count");
        if (tree.Name("Type") != "Pages" || !kids || !count)
            throw NoPageTree();
        // The joined tree has a root of its own, so the part's root may hold nothing that its pages inherit.
        RequireOnlyKeys(tree, {"Type", "Kids", "Count", "ProcSet"});
        // Kids may be inner nodes of the tree as well as pages, so PageCount comes from Count and
        // not from the length of Kids.
        layout_.PageTree = *root;
        layout_.Kids = *kids;
        layout_.PageCount = *count;
    }

    bool InUse(quint32 number) const { return number < layout_.Size && offsets_[number] >= 0; }

    // The number must be in use and Objects sorted, as the search goes by offset and its hit is
    // not tested. The object is shown whole, up to the start of the next one, and must open with
    // its own number, generation 0 and obj; only the dictionary at its head is parsed.
    TPdfDictionary ReadObject(quint32 number) {
        const auto at = std::lower_bound(layout_.Objects.begin(), layout_.Objects.end(), offsets_[number],
                                         [](const TPdfPartLayout::TObject &object, qint64 offset) {
                                             return object.Offset < offset;
                                         });
        const qint64 length = layout_.EndOf(at - layout_.Objects.begin()) - at->Offset;
        file_.Seek(at->Offset);
        if (file_.Show(length) < length)
            throw CutShort();
        TPdfLexer lexer(file_.Data(), file_.Data() + length, true);
        TPdfDictionary dictionary;
        if (lexer.NextSolid().Number() != number || lexer.NextSolid().Number() != 0 ||
            !lexer.NextSolid().IsWord("obj") || !dictionary.Read(lexer))
            throw EPdfPartFault::Damaged(number);
        return dictionary;
    }

    TPdfPartFile &file_;
    TPdfPartLayout layout_;
    std::vector<qint64> offsets_; // by object number; -1 where free
};

} // namespace

// Takes exactly one digit on each side of the dot: "%PDF-1.4" gives "1.4". It moves the file to
// its start, but Read seeks for itself, so the two can be called in either order.
QByteArray TPdfPartLayout::ReadVersion(TPdfPartFile &file) {
    constexpr qsizetype kHeader = 8; // "%PDF-1.4"
    file.Seek(0);
    const qsizetype shown = std::min(file.Show(kHeader), kHeader);
    const QByteArrayView header(file.Data(), shown);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (header.size() < kHeader || !header.startsWith("%PDF-") || !digit(header[5]) || header[6] != '.' ||
        !digit(header[7]))
        throw EPdfPartFault(TReportText::tr("it is not a PDF file"));
    return header.sliced(5).toByteArray();
}

TPdfPartLayout TPdfPartLayout::Read(TPdfPartFile &file) {
    return TPdfLayoutReader(file).Read();
}
