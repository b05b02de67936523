#pragma once

#include "platform/datetime/DateTime.h"

#include "platform/files/AtomicFile.h"

#include <QByteArray>
#include <QString>

// One GPX track point.
struct TGPXPoint {
    double Lat = 0;
    double Lon = 0;
    float HDop = 0;
    float VDop = 0;
    float Ele = 0;
    qint32 Sat = 0;
    TDateTime Time = 0; // UTC

    void Init(double lat, double lon, float hdop, float vdop, float ele, qint32 sat, TDateTime time);
};

// A GPX 1.0 file written as it goes: WriteHeader, BeginTrack, WritePoint...,
// EndTrack, WriteFooter, Commit. The text is UTF-8, as the declaration
// without an encoding says; every line ends with CR LF. The text goes to a
// new file beside the target, which replaces the previous file only at
// Commit, so a crash or a full disk never leaves part of a track.
class TGPXFormatter {
public:
    // Makes the new file; throws std::runtime_error with the system's
    // reason when the target cannot be written.
    explicit TGPXFormatter(const QString &fileName);
    ~TGPXFormatter() = default;
    TGPXFormatter(const TGPXFormatter &) = delete;
    TGPXFormatter &operator=(const TGPXFormatter &) = delete;

    // Each throws std::runtime_error when the bytes cannot be written.
    void WriteHeader();
    void BeginTrack(const QString &name);
    void WritePoint(const TGPXPoint &point);
    void EndTrack();
    void WriteFooter();
    // Puts the whole file in place; throws std::runtime_error with the
    // system's reason. Without it the previous file stays.
    void Commit();

private:
    void WriteLine(const QString &line);
    void Flush();

    TAtomicFile file_;
    QByteArray pending_;
};
