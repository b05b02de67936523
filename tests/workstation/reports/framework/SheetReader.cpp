/*
 * Runs Python and LibreOffice as child processes to turn written report files into JSON or CSV
 * text that tests can compare. TConvertedAtEnd::Keep only copies a file into a folder shared by
 * the whole process. TearDown, which gtest runs after the last test, passes all those copies to
 * ConvertToCsv together and then calls the check once for each.
 */
#include "SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

QJsonObject ReadSheetBack(const QString &path) {
    QProcess reader;
    reader.start("/usr/bin/python3", {READ_SHEET_SCRIPT, path});
    reader.waitForFinished(-1);
    const QByteArray output = reader.readAllStandardOutput();
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    // Output that is not JSON gives an empty object, so a failed script also shows up in the
    // caller's own expectations.
    return QJsonDocument::fromJson(output).object();
}

QStringList ConvertToCsv(const QStringList &paths, const QString &folder) {
    QProcess office;
    // A profile inside the folder keeps this run apart from a LibreOffice the user already has
    // open, which could otherwise take over the request.
    QStringList arguments = {"-env:UserInstallation=" + QUrl::fromLocalFile(folder + "/profile").toString(),
                             "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                             "--outdir", folder};
    // The CSV shows numbers in LibreOffice's locale: one for every desktop,
    // since what is compared is what the file holds.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    office.setProcessEnvironment(environment);
    office.start("soffice", arguments + paths);
    office.waitForFinished(-1);
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().constData();
    QStringList texts;
    for (const QString &path : paths) {
        // The CSV is named after the source without its last suffix, so the paths of one call need
        // distinct base names: a.xlsx and a.ods would both become a.csv.
        QFile csv(folder + "/" + QFileInfo(path).completeBaseName() + ".csv");
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
        texts << QString::fromUtf8(csv.readAll());
    }
    return texts;
}

QStringList ExpectPairsReadAlike(const QStringList &paths, const QString &folder) {
    QStringList texts = ConvertToCsv(paths, folder);
    EXPECT_EQ(texts.size(), paths.size());
    for (QString &text : texts) {
        QStringList lines = text.split(u'\n');
        lines.removeAt(1);
        text = lines.join(u'\n');
    }
    // Neighbours form the pairs: four texts compare as 0 with 1 and 2 with 3.
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        EXPECT_EQ(texts[i], texts[i + 1]) << paths[i].toStdString();
    return texts;
}

namespace {

struct TKeptFiles {
    QTemporaryDir folder;
    QStringList copies;
};
TKeptFiles &Kept() {
    static TKeptFiles kept;
    return kept;
}

} // namespace

void TConvertedAtEnd::Keep(const QString &file) {
    TKeptFiles &kept = Kept();
    const QString copy =
        kept.folder.filePath(QStringLiteral("%1_%2").arg(kept.copies.size()).arg(QFileInfo(file).fileName()));
    ASSERT_TRUE(QFile::copy(file, copy)) << file.toStdString();
    kept.copies << copy;
}

void TConvertedAtEnd::TearDown() {
    const TKeptFiles &kept = Kept();
    // A run that kept nothing, such as a filtered one, does not start LibreOffice.
    if (kept.copies.isEmpty())
        return;
    const QStringList csv = ConvertToCsv(kept.copies, kept.folder.path());
    ASSERT_EQ(csv.size(), kept.copies.size());
    for (int i = 0; i < csv.size(); ++i)
        check_(kept.copies[i], csv[i]);
}
