#pragma once

#include "platform/datetime/DateTime.h"

#include <QFile>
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
// EndTrack, WriteFooter. The text is UTF-8, as the declaration without an
// encoding says; every line ends with CR LF.
class TGPXFormatter {
public:
    // Creates the file, replacing one that exists; throws std::runtime_error
    // with the system's reason when it cannot.
    explicit TGPXFormatter(const QString &fileName);
    ~TGPXFormatter();
    TGPXFormatter(const TGPXFormatter &) = delete;
    TGPXFormatter &operator=(const TGPXFormatter &) = delete;

    // Each throws std::runtime_error when the bytes cannot be written.
    void WriteHeader();
    void BeginTrack(const QString &name);
    void WritePoint(const TGPXPoint &point);
    void EndTrack();
    void WriteFooter();

private:
    void WriteLine(const QString &line);

    QFile file_;
};
