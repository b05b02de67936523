#pragma once

#include "platform/http/SwinHttp.h"
#include "workstation/mainwindow/update/UpdateRelease.h"

#include <QObject>
#include <QString>
#include <optional>


// Fetches a release package and the digest the update server publishes
// beside it, and keeps the package in the updates folder only when its size
// and digest are the release's. Runs on the main thread over the main
// window's HTTP client; Stop() or the object's end leaves no event of its
// own request behind and stops no other request on the client.
class TUpdateDownload : public QObject {
    Q_OBJECT

public:
    TUpdateDownload(TSwinHttp &http, TUpdateRelease release, QString updatesFolder, QString server,
                    QObject *parent = nullptr);
    ~TUpdateDownload() override;

    QString Address() const;
    QString PackagePath() const;
    bool PackageKept() const;
    // Empty when the kept package still has the release's size and its digest
    // is the one recorded beside it; otherwise why not.
    QString CheckKept() const;
    // The digest recorded beside the kept package.
    QByteArray KeptDigest() const;
    // Deletes the kept package and its digest.
    void Discard() const;

    void Start();
    void Stop();

signals:
    void Started(int maximumUnits); // the answer begins; units of 1000 bytes
    void Progress(int units);
    void Finished(const QString &error); // empty: the package is kept

private:
    void PackageDone();
    void DigestDone();
    void Fail(const QString &error);
    void Request(const QString &address);
    QString DigestPath() const;
    QString PartPath() const;

    TSwinHttp &m_http;
    std::optional<TSwinHttp::TRequestId> m_request; // the running request of the download
    const TUpdateRelease m_release;
    const QString m_folder;
    const QString m_server;
};
