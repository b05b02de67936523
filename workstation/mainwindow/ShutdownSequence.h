#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>
#include <QStringList>

// What the end of the main window takes apart; the main window implements it,
// tests record the calls. A step that fails throws.
class TShutdownHost {
public:
    virtual ~TShutdownHost() = default;

    virtual void UnloadNavigator() = 0;
    virtual bool LinkConnected() const = 0;
    virtual void SendGoodbye() = 0;
    virtual void FreeServerLink() = 0; // with its receive buffer
    virtual bool GroupsChanged() const = 0;
    virtual void SaveGroups() = 0;
    virtual void FreeHttpClient() = 0;
    virtual void FreeReportForm() = 0;
    virtual void ForgetKmlNode() = 0;
    virtual void SaveObjectStateFile() = 0;
    virtual void RemoveCoordFolder() = 0;
    virtual void FreeSimForm() = 0;
    virtual void StopTimers() = 0;
    virtual void StopWorkers() = 0;
    virtual void FreeDataModule() = 0; // unregisters the dispatcher
    virtual void CloseZonesList() = 0; // writes the map window's zones
    virtual void FreeMapWindow() = 0;  // saves its view options first
    virtual void FreeOptions() = 0;    // writes every option back first
};

// The main window's end. Every step is guarded and the sequence always runs
// to its end; each failure gives one line "<prefix><message>". The navigator
// goes first: its reader thread calls into the map window and the data module.
class TShutdownSequence {
public:
    explicit TShutdownSequence(TShutdownHost &host) : host_(host) {}

    // Runs every step; returns the error lines.
    QStringList Run();

    // The error file of a shutdown at that local time in the user folder.
    static QString ErrorFileName(const QString &userFolder, TDateTime now);
    // Writes the lines to the error file, replacing one of that name; no
    // lines, no file. False when it could not be written.
    static bool WriteErrorFile(const QString &userFolder, TDateTime now, const QStringList &lines);

private:
    template <typename Step> void Guarded(const char *prefix, Step step);

    TShutdownHost &host_;
    QStringList errors_;
};
