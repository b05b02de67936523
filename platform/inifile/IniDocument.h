#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The content of a Windows settings file: "[section]" lines, each followed by
// "key=value" lines. Section and key names compare without regard to case;
// sections and keys keep their file order, a new key goes to the end of its
// section and a new section to the end of the file. The value is the rest of
// the line after "=", with the blanks around names and values dropped, and
// with no quoting or escaping. Comments (";") and lines without "=" are kept
// as they are; a repeated key or section is answered by its first occurrence.
class IniDocument {
public:
    static IniDocument FromText(const QString &text);
    // The number (from 1) of the first line that no settings file holds: a
    // NUL character, or text that is neither blank, a "[section]", a ";"
    // comment nor "key=value" (also a key before the first section); 0 when
    // every line is one of these. A reader of a file only the program writes
    // takes such a line for damage (garbage, a cut or shifted file).
    static qsizetype FirstForeignLine(const QString &text);
    // The whole lines of the text before the line of that number (from 1).
    static QString LinesBefore(const QString &text, qsizetype line);
    QString ToText() const;

    QStringList SectionNames() const;
    bool HasSection(const QString &section) const;
    // The keys of a section in file order; empty when the section is missing.
    QStringList KeyNames(const QString &section) const;
    std::optional<QString> Value(const QString &section, const QString &key) const;

    // Each returns whether the document changed. A line break in a name or
    // value ends it there, as reading the file back would.
    bool SetValue(const QString &section, const QString &key, const QString &value);
    bool AddSection(const QString &section);
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);
    void Clear();

private:
    struct Line {
        bool isKey = false;
        QString key;   // the name as written
        QString value; // for other lines their whole text
    };
    // A section's keys are looked up line by line while it is small, and
    // through an index of folded names once it is not: most sections hold a
    // few keys, and folding and hashing each name would cost more.
    struct Section {
        static constexpr std::size_t IndexedFrom = 32; // lines
        QString name;
        std::vector<Line> lines;
        QHash<QString, qsizetype> keyIndex; // folded key -> line, once the section is large
        bool indexed = false;
        mutable std::size_t nextLine = 0; // the line after the last key found

        qsizetype FindKey(const QString &key) const; // the key's line, or -1
        void AddKey(const QString &key, const QString &value); // key and value clean
    };

    qsizetype IndexOf(const QString &section) const;
    const Section *Find(const QString &section) const;
    Section &FindOrAdd(const QString &section);
    static void IndexKeys(Section &section);
    void IndexSections();

    QStringList preamble_; // lines before the first section
    std::vector<Section> sections_;
    QHash<QString, qsizetype> sectionIndex_; // folded name -> section
    mutable qsizetype lastSection_ = -1;      // the last section looked up ...
    mutable QString lastName_;                // ... by this name
};
