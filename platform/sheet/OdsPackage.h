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
    // False with the reason in *error.
    bool Write(const QString &path, QString *error) const;

private:
    struct TPart {
        QString Name;
        QString MediaType;
        QByteArray Bytes;
    };
    QByteArray Manifest() const;

    QString mediaType_;
    std::vector<TPart> parts_;
};
