#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

// A compiled gettext catalogue (.mo). Message ids are the English texts;
// a Qt context, when the catalogue carries one, is the gettext msgctxt.
class GettextCatalog {
public:
    // Replaces the content with the file's; on failure the catalogue is empty
    // and the reason is in errorString().
    bool load(const QString &path);
    bool loadFromData(const QByteArray &data);
    QString errorString() const { return m_error; }

    bool isEmpty() const { return m_messages.isEmpty(); }
    int size() const { return int(m_messages.size()); }

    // The translation of `msgid` in `context`, falling back to the entry
    // without context; a null string when there is none.
    QString lookup(const char *context, const char *msgid) const;

private:
    bool fail(const QString &reason);

    QHash<QByteArray, QString> m_messages;
    QString m_error;
};

// Feeds a catalogue to Qt's translation machinery, so every tr() and
// QCoreApplication::translate() of the program goes through it.
class GettextTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit GettextTranslator(GettextCatalog catalog, QObject *parent = nullptr);

    bool isEmpty() const override;
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;

private:
    GettextCatalog m_catalog;
};
