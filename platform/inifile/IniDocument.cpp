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

QString Fold(const QString &name) { return Clean(name).toCaseFolded(); }

} // namespace

IniDocument IniDocument::FromText(const QString &text) {
    IniDocument document;
    Section *current = nullptr;
    const QStringView whole = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    for (QStringView raw : whole.split(u'\n')) {
        const QString line = raw.trimmed().toString();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &document.FindOrAdd(line.mid(1, line.size() - 2));
            continue;
        }
        const qsizetype equals = line.startsWith(u';') ? -1 : line.indexOf(u'=');
        if (!current) {
            document.preamble_ << line;
        } else if (equals < 0) {
            current->lines.push_back({false, QString(), line});
        } else {
            const QString key = line.left(equals).trimmed();
            if (current->keyIndex.contains(key.toCaseFolded()))
                continue;
            current->keyIndex.insert(key.toCaseFolded(), qsizetype(current->lines.size()));
            current->lines.push_back({true, key, line.mid(equals + 1).trimmed()});
        }
    }
    return document;
}

QString IniDocument::ToText() const {
    QString text;
    for (const QString &line : preamble_)
        text += line + u'\n';
    for (const Section &section : sections_) {
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + section.name + QStringLiteral("]\n");
        for (const Line &line : section.lines)
            text += line.isKey ? line.key + u'=' + line.value + u'\n' : line.value + u'\n';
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
    const auto line = target.keyIndex.constFind(Fold(key));
    if (line != target.keyIndex.constEnd()) {
        QString &stored = target.lines[size_t(*line)].value;
        if (stored == cleanValue)
            return false;
        stored = cleanValue;
        return true;
    }
    target.keyIndex.insert(Fold(key), qsizetype(target.lines.size()));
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

const IniDocument::Section *IniDocument::Find(const QString &section) const {
    const auto found = sectionIndex_.constFind(Fold(section));
    return found == sectionIndex_.constEnd() ? nullptr : &sections_[size_t(*found)];
}

IniDocument::Section &IniDocument::FindOrAdd(const QString &section) {
    const QString folded = Fold(section);
    const auto found = sectionIndex_.constFind(folded);
    if (found != sectionIndex_.constEnd())
        return sections_[size_t(*found)];
    sectionIndex_.insert(folded, qsizetype(sections_.size()));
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
    for (qsizetype i = 0; i < qsizetype(sections_.size()); ++i)
        sectionIndex_.insert(sections_[size_t(i)].name.toCaseFolded(), i);
}
