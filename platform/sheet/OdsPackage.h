#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The parts of an OpenDocument file, zipped with its media type stored
// uncompressed as the first entry and listed in the manifest.
class TOdsPackage {
public:
    explicit TOdsPackage(const QString &mediaType) : mediaType_(mediaType) {}

    void Add(const QString &name, const QString &mediaType, const QByteArray &bytes);
    // A part too large to hold, read from its file while the package is written.
    void AddFile(const QString &name, const QString &mediaType, const QString &file);
    // False with the reason in *error.
    bool Write(const QString &path, QString *error) const;

private:
    struct TPart {
        QString Name;
        QString MediaType;
        QByteArray Bytes;
        QString File; // empty: the bytes
    };
    QByteArray Manifest() const;

    QString mediaType_;
    std::vector<TPart> parts_;
};
