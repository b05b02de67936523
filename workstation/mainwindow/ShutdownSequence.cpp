/*
 * Takes the main window apart through the host, one guarded step after another, and collects a
 * line for each step that throws. The order matters, because some parts still use others that are
 * freed later. Run only returns the lines; writing them to a file is a separate call to
 * WriteErrorFile.
 */
#include "workstation/mainwindow/ShutdownSequence.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/WorkstationErrors.h"

#include <QSaveFile>
#include <exception>

namespace {

// The program's own exceptions carry their text as a QString, so they are tried first; the text of
// others is read as UTF-8.
QString MessageOf(const std::exception &error) {
    if (const auto *workstation = dynamic_cast<const EWorkstationError *>(&error))
        return workstation->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

// Lets nothing thrown by a step escape, so the next step still runs. The prefix ends in a space
// because the message follows directly; an exception of an unknown type leaves the prefix alone.
template <typename Step> void TShutdownSequence::Guarded(const char *prefix, Step step) {
    try {
        step();
    } catch (const std::exception &error) {
        errors_ << QString::fromLatin1(prefix) + MessageOf(error);
    } catch (...) {
        errors_ << QString::fromLatin1(prefix);
    }
}

QStringList TShutdownSequence::Run() {
    // A second run starts with an empty list and does not repeat the lines of the first.
    errors_.clear();
    Guarded("Error on unloading of Navigator ", [this] { host_.UnloadNavigator(); });
    // The goodbye needs the link, so it comes before the link is freed. The connection test is
    // inside the guard too, so a failure there is reported under the same prefix.
    Guarded("Error on goodbye of Link ", [this] {
        if (host_.LinkConnected())
            host_.SendGoodbye();
    });
    // The link's updates write the map window's records.
    Guarded("Error on destroying of Link ", [this] { host_.FreeServerLink(); });
    Guarded("Error on save of Groups ", [this] {
        if (host_.GroupsChanged())
            host_.SaveGroups();
    });
    Guarded("Error on destroying of Swin ", [this] { host_.FreeHttpClient(); });
    Guarded("Error on destroying of VReportForm ", [this] { host_.FreeReportForm(); });
    Guarded("Error on forgetting of KML node ", [this] { host_.ForgetKmlNode(); });
    Guarded("Error on save of ObjState ", [this] { host_.SaveObjectStateFile(); });
    Guarded("Error on removing of Coord ", [this] { host_.RemoveCoordFolder(); });
    Guarded("Error on destroying of SimForm ", [this] { host_.FreeSimForm(); });
    Guarded("Error on stopping of Timers ", [this] { host_.StopTimers(); });
    // Qt aborts on a thread destroyed while it runs: the workers stop
    // before the data module and the map they read go.
    Guarded("Error on stopping of Threads ", [this] { host_.StopWorkers(); });
    Guarded("Error on destroying of DM ", [this] { host_.FreeDataModule(); });
    // The zones list writes the map window's zones: it closes while they exist.
    Guarded("Error on destroying of ZonesForm ", [this] { host_.CloseZonesList(); });
    Guarded("Error on destroying of Map ", [this] { host_.FreeMapWindow(); });
    // Comes last: the map window saves its view options while it is being freed, and this step
    // writes every option back.
    Guarded("Error on save of Options ", [this] { host_.FreeOptions(); });
    return errors_;
}

// The name holds no year, so a shutdown at the same second of the same day in another year gives
// the same name.
QString TShutdownSequence::ErrorFileName(const QString &userFolder, TDateTime now) {
    return userFolder + u'/' + FormatDateTime(QStringLiteral("dd_mm_hh_nn_ss"), now) + QStringLiteral("_OutErrors.txt");
}

bool TShutdownSequence::WriteErrorFile(const QString &userFolder, TDateTime now, const QStringList &lines) {
    if (lines.isEmpty())
        return true;
    // QSaveFile writes to a temporary file, and only commit puts it under the final name. A failed
    // write makes commit return false and leaves an existing file as it was.
    QSaveFile file(ErrorFileName(userFolder, now));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    return file.commit();
}
