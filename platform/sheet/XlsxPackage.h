#pragma once

#include <QByteArray>
#include <QString>
#include <map>

// A zipped package's parts: one read whole, and the package copied with
// some parts taken from files (a part not in it is added).
class TXlsxPackage {
public:
    explicit TXlsxPackage(const QString &path) : path_(path) {}

    // Empty when the package has no such part; false with the reason in *error.
    bool Read(const QString &name, QByteArray *bytes, QString *error) const;
    bool CopyTo(const QString &target, const std::map<QString, QString> &partFiles, QString *error) const;

private:
    QString path_;
};
