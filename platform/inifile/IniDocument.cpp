#include "platform/inifile/IniDocument.h"

#include <QStringView>

namespace {

// What a name or value turns into once written and read back.
QString Clean(const QString &text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    return text.left(end).trimmed();
}

// The lookup form of a name. Names are mostly short, clean ASCII words,
// which fold without the general conversion, and without a copy when they
// are in lower case already.
QString Fold(const QString &name) {
    bool ascii = !name.isEmpty() && name.front() != u' ' && name.back() != u' ';
    bool lower = true;
    for (qsizetype i = 0; ascii && i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        ascii = u >= 0x20 && u < 0x7F;
        lower = lower && !(u >= u'A' && u <= u'Z');
    }
    if (!ascii)
        return Clean(name).toCaseFolded();
    if (lower)
        return name;
    QString folded(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        folded[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    }
    return folded;
}

} // namespace

IniDocument IniDocument::FromText(const QString &text) {
    IniDocument document;
    Section *current = nullptr;
    const QStringView whole = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    qsizetype start = 0;
    while (start <= whole.size()) {
        qsizetype end = whole.indexOf(u'\n', start);
        if (end < 0)
            end = whole.size();
        const QStringView line = whole.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &document.FindOrAdd(line.mid(1, line.size() - 2).toString());
            continue;
        }
        const qsizetype equals = line.startsWith(u';') ? -1 : line.indexOf(u'=');
        if (!current) {
            document.preamble_ << line.toString();
        } else if (equals < 0) {
            current->lines.push_back({false, QString(), line.toString()});
        } else {
            const QString key = line.left(equals).trimmed().toString();
            const QString folded = Fold(key);
            if (current->keyIndex.contains(folded))
                continue;
            current->keyIndex.insert(folded, qsizetype(current->lines.size()));
            current->lines.push_back({true, key, line.mid(equals + 1).trimmed().toString()});
        }
    }
    return document;
}

QString IniDocument::ToText() const {
    qsizetype size = 0;
    for (const QString &line : preamble_)
        size += line.size() + 1;
    for (const Section &section : sections_) {
        size += section.name.size() + 4;
        for (const Line &line : section.lines)
            size += line.key.size() + line.value.size() + 2;
    }
    QString text;
    text.reserve(size);
    for (const QString &line : preamble_)
        text.append(line).append(u'\n');
    for (const Section &section : sections_) {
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
    const auto line = found->keyIndex.constFind(Fold(key));
    if (line == found->keyIndex.constEnd())
        return std::nullopt;
    return found->lines[size_t(*line)].value;
}

bool IniDocument::SetValue(const QString &section, const QString &key, const QString &value) {
    Section &target = FindOrAdd(section);
    const QString cleanValue = Clean(value);
    const QString folded = Fold(key);
    const auto line = target.keyIndex.constFind(folded);
    if (line != target.keyIndex.constEnd()) {
        QString &stored = target.lines[size_t(*line)].value;
        if (stored == cleanValue)
            return false;
        stored = cleanValue;
        return true;
    }
    target.keyIndex.insert(folded, qsizetype(target.lines.size()));
    target.lines.push_back({true, Clean(key), cleanValue});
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
    IndexSections();
    return true;
}

bool IniDocument::DeleteKey(const QString &section, const QString &key) {
    const auto found = sectionIndex_.constFind(Fold(section));
    if (found == sectionIndex_.constEnd())
        return false;
    Section &target = sections_[size_t(*found)];
    const auto line = target.keyIndex.constFind(Fold(key));
    if (line == target.keyIndex.constEnd())
        return false;
    target.lines.erase(target.lines.begin() + *line);
    IndexKeys(target);
    return true;
}

void IniDocument::Clear() { *this = IniDocument(); }

// Writers and readers go through one section's keys after another, so the
// section of the last lookup is remembered by the name it was asked by.
qsizetype IniDocument::IndexOf(const QString &section) const {
    if (lastSection_ >= 0 && section == lastName_)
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
    sectionIndex_.insert(Fold(section), qsizetype(sections_.size()));
    sections_.push_back({Clean(section), {}, {}});
    return sections_.back();
}

void IniDocument::IndexKeys(Section &section) {
    section.keyIndex.clear();
    for (qsizetype i = 0; i < qsizetype(section.lines.size()); ++i) {
        if (section.lines[size_t(i)].isKey)
            section.keyIndex.insert(section.lines[size_t(i)].key.toCaseFolded(), i);
    }
}

void IniDocument::IndexSections() {
    sectionIndex_.clear();
    lastSection_ = -1;
    for (qsizetype i = 0; i < qsizetype(sections_.size()); ++i)
        sectionIndex_.insert(sections_[size_t(i)].name.toCaseFolded(), i);
}
