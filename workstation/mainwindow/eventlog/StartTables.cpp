/*
 * Builds the two tables of event sounds, wave file paths and beep patterns, as plain strings; no
 * file is looked up here.
 */
#include "workstation/mainwindow/eventlog/StartTables.h"

TEventSoundTable SoundFilesFor(const QString &commonFolder) {
    TEventSoundTable files;
    // The index is also the file's number: files[7] ends in /Sounds/7.wav.
    for (int n = 1; n <= 15; ++n)
        files[n] = commonFolder + QStringLiteral("/Sounds/") + QString::number(n) + QStringLiteral(".wav");
    return files;
}

TEventSoundTable DefaultBeepPatterns() {
    const QString chirp = QStringLiteral("800,30;2000,30;500,30;3000,30;");
    const QString low = QStringLiteral("400,100;200,100;400,100;200,100;");
    const QString high = QStringLiteral("5000,50;2000,100;5000,50;2000,100;");
    const QString falling = QStringLiteral("4000,50;2000,100;4000,50;2000,100;1000,100;");
    const QString quick = QStringLiteral("4000,50;2000,50;4000,50;2000,50;1000,50;");
    const QString triple = QStringLiteral("1500,100;500,100;2500,100;");
    const QString scale = QStringLiteral("100,20;200,20;300,20;400,20;500,20;600,20;"
                                         "100,20;200,20;300,20;400,20;500,20;600,20;");
    // Entries 8 to 14 repeat 0 to 6, but 15 takes triple where 7 has scale.
    return {chirp, chirp, low, high, falling, quick, triple, scale,
            chirp, chirp, low, high, falling, quick, triple, triple, QString(), QString()};
}
