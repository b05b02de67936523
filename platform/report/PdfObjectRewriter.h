#pragma once

#include <QByteArray>
#include <QHash>
#include <vector>

// Gives every font subset of the joined file a tag of its own: parts made
// apart may tag different subsets alike, and viewers and printers that keep
// fonts by name would then show one part's glyphs in another.
class TSubsetTags {
public:
    // Tags name subsets within one part only.
    void StartPart() {
        renamed_.clear();
        tagged_.clear();
    }
    // Appends a name token ("/ABCDEF+Name" for a subset) as the joined file has it.
    void AppendName(QByteArrayView name, QByteArray &out);
    // Appends a font's /BaseFont. Qt's writer tags only the descriptor's
    // /FontName, which it writes before the fonts, so every part's fonts of
    // one family would share one name; the subset's tagged name stands in.
    void AppendBaseFont(QByteArrayView name, QByteArray &out);

private:
    QHash<QByteArray, QByteArray> renamed_; // fresh tags by the part's
    QHash<QByteArray, QByteArray> tagged_;  // the part's subsets by their untagged name
    quint32 issued_ = 0;
};

// Rewrites one part's objects for the joined file: object numbers through
// the part's renumbering, subset tags through the join's own, all else as
// it stands. Faults throw EPdfPartFault.
class TPdfObjectRewriter {
public:
    // `numbers`: each object's number in the joined file by its number in
    // the part, 0 for one the joined file leaves out.
    TPdfObjectRewriter(const std::vector<quint32> &numbers, TSubsetTags &tags) : numbers_(numbers), tags_(tags) {}

    enum class TResult { Whole, StreamFollows, NeedsMore };
    // Rewrites object `number`, whose text starts at `begin`, into `out` up to
    // where its stream data starts (`*consumed` bytes), or whole. `whole`:
    // the bytes end where the object does; NeedsMore asks for more of them.
    TResult Rewrite(quint32 number, const char *begin, const char *end, bool whole, QByteArray &out,
                    qsizetype *consumed) const;

    quint32 Renumbered(quint32 from, qint64 number) const;

private:
    const std::vector<quint32> &numbers_;
    TSubsetTags &tags_;
};
