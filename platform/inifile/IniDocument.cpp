/*
 * Parses settings text into sections of lines, answers and changes values by name, and writes the
 * text back. Sections sit in a vector in file order, with a hash from folded name to position
 * beside it; a section does the same for its keys once it is large. Lookups first try the place
 * the previous one suggests, then search. Whatever moves a section or a line must rebuild the
 * positions kept for it. The const lookups write these remembered places, so threads sharing one
 * document need a lock even for reading.
 */
#include "platform/inifile/IniDocument.h"

#include <QStringView>

#include <algorithm>

namespace {

// What a name or value turns into once written and read back. Most texts
// are already clean and are kept without a copy.
QString Clean(const QString &text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    // Only the ends need a look once no line break was found, as trimming leaves inner blanks
    // alone. Otherwise " Key \nrest" becomes "Key".
    if (end == text.size() && (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace())))
        return text;
    return text.left(end).trimmed();
}

// A name that is clean ASCII: it folds by the ASCII letters alone.
bool PlainName(const QString &name) {
    // An empty name or one with blanks at its ends is left to the general way, which trims it
    // first.
    if (name.isEmpty() || name.front() == u' ' || name.back() == u' ')
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

char16_t AsciiFolded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// The lookup form of a name. Names are mostly short, clean ASCII words,
// which fold without the general conversion, and without a copy when they
// are in lower case already.
QString Fold(const QString &name) {
    if (!PlainName(name))
        return Clean(name).toCaseFolded();
    // Counts the leading characters that folding leaves alone; reaching the end means the name is
    // its own folded form and can be shared.
    qsizetype upper = 0;
    while (upper < name.size() && AsciiFolded(name[upper].unicode()) == name[upper].unicode())
        ++upper;
    if (upper == name.size())
        return name;
    QString folded(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        folded[i] = QChar(AsciiFolded(name[i].unicode()));
    return folded;
}

// Whether a stored (clean) name is the one asked for, as their folded forms
// would compare. ASCII letters fold alone; any other character, and blanks
// at the ends of the name asked, go by the general rule. `askedPlain` is
// PlainName(asked), worked out once for a whole search.
bool SameName(const QString &stored, const QString &asked, bool askedPlain) {
    // Lengths may differ and the names still match when the asked one has blanks to drop, as " Key
    // " does for "Key". A plain asked name has none, so it is refused here without folding.
    if (stored.size() != asked.size())
        return !askedPlain && Fold(stored) == Fold(asked);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t a = stored[i].unicode(), b = asked[i].unicode();
        // One character outside printable ASCII sends the whole comparison to the folded forms,
        // whatever was compared before it.
        if (a < 0x20 || a >= 0x7F || b < 0x20 || b >= 0x7F)
            return Fold(stored) == Fold(asked);
        if (AsciiFolded(a) != AsciiFolded(b))
            return false;
    }
    return true;
}

} // namespace

IniDocument IniDocument::FromText(const QString &text) {
    IniDocument document;
    Section *current = nullptr;
    // Files repeat the same few key names in every section: each is kept
    // once and shared, with a number for its folded form, so a repeated key
    // of a new section is found among the numbers seen in it.
    struct TName {
        QString key;
        int folded;
    };
    // The views used as keys point into the text of the TName stored in the same entry, so an
    // entry must keep its own string.
    QHash<QStringView, TName> names;
    QHash<QString, int> foldedNumbers;
    std::vector<int> seen;
    bool newSection = false;
    // A leading byte order mark would otherwise stick to the first line and hide its "[".
    const QStringView whole = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    qsizetype start = 0;
    // The bound is inclusive so that the last line is handled without a newline; start then
    // becomes size + 1 and the loop ends.
    while (start <= whole.size()) {
        qsizetype end = whole.indexOf(u'\n', start);
        if (end < 0)
            end = whole.size();
        const QStringView line = whole.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const std::size_t sections = document.sections_.size();
            // Adding a section can move the others in the vector, so the pointer is taken anew at
            // each heading. A repeated heading leads back to the first section of that name, and
            // its further keys join that one.
            current = &document.FindOrAdd(line.mid(1, line.size() - 2).toString());
            // The count grows only when the heading was a new name. A reopened section holds keys
            // that seen knows nothing of, and must be searched itself.
            newSection = document.sections_.size() > sections;
            seen.clear();
            continue;
        }
        // A comment such as ";a=1" must not become a key, so its "=" is not looked for.
        const qsizetype equals = line.startsWith(u';') ? -1 : line.indexOf(u'=');
        if (!current) {
            document.preamble_ << line.toString();
        } else if (equals < 0) {
            // Added at the end, this line shifts no key, so a key index built earlier stays right.
            current->lines.push_back({false, QString(), line.toString()});
        } else {
            const QStringView keyText = line.left(equals).trimmed();
            auto name = names.constFind(keyText);
            if (name == names.constEnd()) {
                const QString key = keyText.toString();
                const QString folded = Fold(key);
                auto number = foldedNumbers.constFind(folded);
                if (number == foldedNumbers.constEnd())
                    number = foldedNumbers.insert(folded, int(foldedNumbers.size()));
                // The view is of key's characters, which the stored copy shares; they stay in
                // place when key goes out of scope or the hash grows.
                name = names.insert(QStringView(key), TName{key, *number});
            }
            const bool repeated = newSection ? std::find(seen.begin(), seen.end(), name->folded) != seen.end()
                                             : current->FindKey(name->key) >= 0;
            // The first occurrence wins: after "a=1" a line "A=2" is dropped, and ToText will not
            // write it.
            if (repeated)
                continue;
            seen.push_back(name->folded);
            current->AddKey(name->key, line.mid(equals + 1).trimmed().toString());
        }
    }
    return document;
}

qsizetype IniDocument::FirstForeignLine(const QString &text) {
    const QStringView whole = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    bool inSection = false;
    qsizetype number = 0;
    for (qsizetype start = 0; start <= whole.size();) {
        qsizetype end = whole.indexOf(u'\n', start);
        if (end < 0)
            end = whole.size();
        const QStringView line = whole.mid(start, end - start).trimmed();
        start = end + 1;
        // Blank lines and comments count too, so the number fits the text as it stands: in "[a]",
        // "x=1", "junk" the answer is 3.
        ++number;
        // Tested before comments are passed over, since a NUL inside a comment is damage as well.
        if (line.contains(QChar(0)))
            return number;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = true;
            continue;
        }
        // A position of 0 means an empty name, so "=5" is foreign although FromText would take it
        // as a key.
        if (!inSection || line.indexOf(u'=') <= 0)
            return number;
    }
    return 0;
}

QString IniDocument::LinesBefore(const QString &text, qsizetype line) {
    qsizetype end = 0;
    for (qsizetype before = 1; before < line && end < text.size(); ++before) {
        const qsizetype newline = text.indexOf(u'\n', end);
        end = newline < 0 ? text.size() : newline + 1;
    }
    return text.left(end);
}

QString IniDocument::ToText() const {
    qsizetype size = 0;
    for (const QString &line : preamble_)
        size += line.size() + 1;
    for (const Section &section : sections_) {
        // The four extra characters are the two brackets, the line's newline and the blank line
        // before the section. For lines that are not keys the sum below is one too many, which
        // only reserves a little more.
        size += section.name.size() + 4;
        for (const Line &line : section.lines)
            size += line.key.size() + line.value.size() + 2;
    }
    QString text;
    text.reserve(size);
    for (const QString &line : preamble_)
        text.append(line).append(u'\n');
    for (const Section &section : sections_) {
        // Parsing drops blank lines, so the separation of sections is made here, and a text never
        // starts with a blank line.
        if (!text.isEmpty())
            text.append(u'\n');
        text.append(u'[').append(section.name).append(QLatin1String("]\n"));
        for (const Line &line : section.lines) {
            if (line.isKey)
                text.append(line.key).append(u'=');
            text.append(line.value).append(u'\n');
        }
    }
    return text;
}

QStringList IniDocument::SectionNames() const {
    QStringList names;
    names.reserve(qsizetype(sections_.size()));
    for (const Section &section : sections_)
        names << section.name;
    return names;
}

bool IniDocument::HasSection(const QString &section) const { return Find(section) != nullptr; }

QStringList IniDocument::KeyNames(const QString &section) const {
    QStringList names;
    if (const Section *found = Find(section)) {
        for (const Line &line : found->lines) {
            if (line.isKey)
                names << line.key;
        }
    }
    return names;
}

std::optional<QString> IniDocument::Value(const QString &section, const QString &key) const {
    const Section *found = Find(section);
    if (!found)
        return std::nullopt;
    const qsizetype line = found->FindKey(key);
    // A missing key gives no value, while a key written as "a=" gives an empty string; callers can
    // tell the two apart.
    if (line < 0)
        return std::nullopt;
    return found->lines[size_t(line)].value;
}

bool IniDocument::SetValue(const QString &section, const QString &key, const QString &value) {
    Section &target = FindOrAdd(section);
    // Cleaned before the comparison, so that setting " 5 " over a stored "5" counts as no change.
    const QString cleanValue = Clean(value);
    const qsizetype line = target.FindKey(key);
    if (line >= 0) {
        QString &stored = target.lines[size_t(line)].value;
        if (stored == cleanValue)
            return false;
        stored = cleanValue;
        return true;
    }
    target.AddKey(Clean(key), cleanValue);
    return true;
}

bool IniDocument::AddSection(const QString &section) {
    if (HasSection(section))
        return false;
    FindOrAdd(section);
    return true;
}

bool IniDocument::EraseSection(const QString &section) {
    const auto found = sectionIndex_.constFind(Fold(section));
    if (found == sectionIndex_.constEnd())
        return false;
    sections_.erase(sections_.begin() + *found);
    // The sections after the erased one have moved down by one, so the stored positions are wrong
    // until this runs: with 1 erased, section 2 is now 1.
    IndexSections();
    return true;
}

bool IniDocument::DeleteKey(const QString &section, const QString &key) {
    const auto found = sectionIndex_.constFind(Fold(section));
    if (found == sectionIndex_.constEnd())
        return false;
    Section &target = sections_[size_t(*found)];
    const qsizetype line = target.FindKey(key);
    if (line < 0)
        return false;
    target.lines.erase(target.lines.begin() + line);
    // Later keys moved up a line. This also drops the index when the section has shrunk to
    // IndexedFrom lines or fewer.
    IndexKeys(target);
    return true;
}

void IniDocument::Clear() { *this = IniDocument(); }

// Writers and readers go through one section's keys after another, so the
// section of the last lookup is remembered by the name it was asked by.
qsizetype IniDocument::IndexOf(const QString &section) const {
    // The sharing test spares comparing characters when the caller passes the same string again.
    // Another spelling of the name misses here and is found through its folded form; a failed
    // lookup leaves the remembered section as it was.
    if (lastSection_ >= 0 && (section.isSharedWith(lastName_) || section == lastName_))
        return lastSection_;
    const auto found = sectionIndex_.constFind(Fold(section));
    if (found == sectionIndex_.constEnd())
        return -1;
    lastSection_ = *found;
    lastName_ = section;
    return lastSection_;
}

const IniDocument::Section *IniDocument::Find(const QString &section) const {
    const qsizetype index = IndexOf(section);
    return index < 0 ? nullptr : &sections_[size_t(index)];
}

IniDocument::Section &IniDocument::FindOrAdd(const QString &section) {
    const qsizetype index = IndexOf(section);
    if (index >= 0)
        return sections_[size_t(index)];
    // The size before the push is the new section's position, so this comes first. The push may
    // move the sections, which ends the use of references taken earlier.
    sectionIndex_.insert(Fold(section), qsizetype(sections_.size()));
    sections_.push_back({Clean(section), {}, {}});
    return sections_.back();
}

// Writers and readers mostly go through a section's keys in file order, so
// the line after the last one found is tried first.
qsizetype IniDocument::Section::FindKey(const QString &key) const {
    const bool plain = PlainName(key);
    // nextLine is only a guess, checked against the bounds and the name, so a deleted line cannot
    // make it give a wrong key. When it points at a comment, the search below takes over.
    if (nextLine < lines.size() && lines[nextLine].isKey && SameName(lines[nextLine].key, key, plain))
        return qsizetype(nextLine++);
    qsizetype found = -1;
    if (indexed) {
        const auto index = keyIndex.constFind(Fold(key));
        found = index == keyIndex.constEnd() ? -1 : *index;
    } else {
        for (std::size_t i = 0; i < lines.size() && found < 0; ++i)
            if (lines[i].isKey && SameName(lines[i].key, key, plain))
                found = qsizetype(i);
    }
    if (found >= 0)
        nextLine = std::size_t(found) + 1;
    return found;
}

void IniDocument::Section::AddKey(const QString &key, const QString &value) {
    lines.push_back({true, key, value});
    // An existing index gets just the new line; otherwise the 33rd line is the first that can have
    // the whole index built. The caller must have found the key missing, as no repeat is looked
    // for here.
    if (indexed)
        keyIndex.insert(Fold(key), qsizetype(lines.size() - 1));
    else if (lines.size() > IndexedFrom)
        IndexKeys(*this);
}

void IniDocument::IndexKeys(Section &section) {
    section.keyIndex.clear();
    section.indexed = section.lines.size() > Section::IndexedFrom;
    // A small section is left with an empty index, and FindKey then goes through its lines.
    if (!section.indexed)
        return;
    for (qsizetype i = 0; i < qsizetype(section.lines.size()); ++i) {
        if (section.lines[size_t(i)].isKey)
            section.keyIndex.insert(Fold(section.lines[size_t(i)].key), i);
    }
}

void IniDocument::IndexSections() {
    sectionIndex_.clear();
    // The remembered position may now belong to another section or to none, and IndexOf would
    // return it unchecked.
    lastSection_ = -1;
    // Stored names are clean already, so folding the case alone gives the same form as Fold.
    for (qsizetype i = 0; i < qsizetype(sections_.size()); ++i)
        sectionIndex_.insert(sections_[size_t(i)].name.toCaseFolded(), i);
}
