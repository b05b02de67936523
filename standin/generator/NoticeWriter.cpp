/*
 * Writes the dispatchers' messages and publishes one release, both as a zip package on disk and as
 * a database row. All queries share the writer's single transaction, so rows last only after
 * Commit, while files in the folder change at once and a rollback does not bring them back.
 * WriteRelease finishes the package and its checksum before it touches the table, so a file error
 * leaves the old row in place. File failures come back as text, where an empty string means
 * success.
 */
#include "standin/generator/NoticeWriter.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <zip.h>

namespace {

// The release notes of the demo's own releases start with this, so a later
// fill finds and replaces them.
const QString DemoReleaseMark = QStringLiteral("Демо-выпуск");

// Rich text of a paragraph; letters beyond ASCII as RTF's Unicode escapes.
QByteArray RichText(const QString &heading, const QString &text) {
    const auto escape = [](const QString &plain) {
        QByteArray out;
        for (const QChar c : plain) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\' + QByteArray(1, char(c.unicode()));
            else if (c.unicode() < 128)
                out += char(c.unicode());
            else
                out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
        return out;
    };
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\f0\\fs20 {\\b " +
           escape(heading) + "}\\par " + escape(text) + "\\par}";
}

// Returns an error text, empty on success. The archive reaches the disk only in zip_close, so
// every earlier exit discards it.
QString ZipPackage(const QString &path, const Release &release) {
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return QString("cannot create %1 (libzip error %2)").arg(path).arg(error);
    const QByteArray text = QString("Kalvisto %1.%2.%3.%4\n").arg(release.Version[0]).arg(release.Version[1])
               .arg(release.Version[2]).arg(release.Version[3]).toUtf8();
    // The last argument 0 leaves the buffer with the caller. libzip reads it as late as zip_close,
    // so text must stay alive and unchanged until then.
    zip_source_t *source = zip_source_buffer(archive, text.constData(), zip_uint64_t(text.size()), 0);
    if (!source || zip_file_add(archive, "VERSION.txt", source, ZIP_FL_ENC_UTF_8) < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it is still
        // ours to free. Freeing a null source does nothing.
        zip_source_free(source);
        zip_discard(archive);
        return QString("cannot fill %1").arg(path);
    }
    if (zip_close(archive) < 0) {
        // A failed zip_close leaves the archive open, so its error text must be copied before
        // zip_discard frees it.
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return QString("cannot write %1: %2").arg(path, why);
    }
    return {};
}

QString WriteChecksum(const QString &packagePath) {
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return package.errorString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&package);
    QFile sum(packagePath + ".sha256");
    // Two spaces between the hex digest and the bare file name are the form sha256sum checks;
    // without a folder in the name, the pair can be moved together.
    if (!sum.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        sum.write(hash.result().toHex() + "  " + QFileInfo(packagePath).fileName().toUtf8() + "\n") < 0)
        return sum.errorString();
    return {};
}

} // namespace

QString Release::PackageName() const {
    QString name;
    for (int part : Version)
        name += QString("%1_").arg(part, 2, 10, QChar('0'));
    return name + ToQDateTime(Date).toString("dd_MM_yyyy") + ".zip";
}

NoticeWriter::NoticeWriter(DbConnection &connection)
    : connection_(connection),
      transaction_(std::make_unique<DbTransaction>(&connection, DbIsolation::ReadWriteSnapshot)) {}

NoticeWriter::~NoticeWriter() {
    if (transaction_->Active())
        transaction_->Rollback();
}

void NoticeWriter::WriteMessages(const std::vector<DispatcherGroup> &groups, TDateTime now) {
    DbQuery top(&connection_, transaction_.get());
    // Read before the deletions below, so new IDs also lie above those of the messages being
    // replaced. An empty table gives 0 and the first message gets ID 1.
    top.SetSQL("select coalesce(max(ID), 0) from USER_MESSAGES");
    top.Open();
    int id = top.Field(0).AsInteger();
    DbQuery insert(&connection_, transaction_.get());
    insert.SetSQL("insert into USER_MESSAGES (ID, DTIME, GR_ID, STATE, RTF) values (:ID, :DTIME, :GR_ID, 0, :RTF)");
    const auto add = [&](int group, TDateTime time, const QString &heading, const QString &text) {
        insert.ParamByName("ID").SetAsInteger(++id);
        insert.ParamByName("DTIME").SetAsDateTime(time);
        insert.ParamByName("GR_ID").SetAsInteger(group);
        insert.ParamByName("RTF").SetAsBytes(RichText(heading, text));
        insert.Execute();
    };
    DbQuery remove(&connection_, transaction_.get());
    remove.SetSQL("delete from USER_MESSAGES where GR_ID = :G");
    for (const DispatcherGroup &group : groups) {
        remove.ParamByName("G").SetAsInteger(group.Id);
        remove.Execute();
        // Times count in days, so 0.1 is 2 hours 24 minutes. Within a group the times rise
        // together with the IDs.
        add(group.Id, now - 2, "Добро пожаловать!",
            QString("Группа «%1»: объекты, треки и отчёты демо-парка готовы к работе.").arg(group.Name));
        add(group.Id, now - 1, "Плановое ТО", "В пятницу с 9:00 до 12:00 грузовики проходят ТО на базе.");
        add(group.Id, now - 0.1, "Новый маршрут", "Автобусный маршрут продлён до северной развязки.");
    }
    add(0, now, "Сервер мониторинга", "Сервер обновлён; все диспетчерские группы подключены.");
}

QString NoticeWriter::WriteRelease(const Release &release, const QString &folder) {
    if (!QDir().mkpath(folder))
        return QString("cannot create the folder %1").arg(folder);
    // Matches a package name of any version and date, with or without .sha256. Files with other
    // names stay in the folder.
    static const QRegularExpression package("^(\\d\\d_){4}\\d\\d_\\d\\d_\\d{4}\\.zip(\\.sha256)?$");
    for (const QString &old : QDir(folder).entryList(QDir::Files))
        if (package.match(old).hasMatch())
            QFile::remove(QDir(folder).filePath(old));
    const QString path = QDir(folder).filePath(release.PackageName());
    QString error = ZipPackage(path, release);
    if (error.isEmpty())
        error = WriteChecksum(path);
    if (!error.isEmpty())
        return error;

    // Deleting and inserting in one transaction lets both take effect together at Commit.
    DbQuery remove(&connection_, transaction_.get());
    remove.SetSQL("delete from updates where COMMENT starting with :MARK");
    remove.ParamByName("MARK").SetAsString(DemoReleaseMark);
    remove.Execute();
    DbQuery insert(&connection_, transaction_.get());
    insert.SetSQL("insert into updates (CH_TIME, V_ID1, V_ID2, V_ID3, V_ID4, COMMENT, DSIZE) "
                  "values (:CH_TIME, :V1, :V2, :V3, :V4, :COMMENT, :DSIZE)");
    insert.ParamByName("CH_TIME").SetAsDateTime(release.Date);
    for (int i = 0; i < 4; ++i)
        insert.ParamByName(QString("V%1").arg(i + 1)).SetAsInteger(release.Version[std::size_t(i)]);
    insert.ParamByName("COMMENT").SetAsString(DemoReleaseMark + ". " + release.Comment);
    // The size comes from the closed archive, so this must stay after ZipPackage.
    insert.ParamByName("DSIZE").SetAsInt64(QFileInfo(path).size());
    insert.Execute();
    return {};
}

void NoticeWriter::Commit() { transaction_->Commit(); }
