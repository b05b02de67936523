#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/debuglog/DebugLog.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/SqlThread.h"
#include "workstation/core/TimeConversion.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// Bounds a wait for a loader or the server, which a loaded machine slows:
// it only keeps a broken test from hanging.
constexpr int ServerWaitMs = 120000;

// The debug lines of the loaders, for tests that count what they did.
class LoaderLog : public ::testing::Test {
protected:
    void SetUp() override {
        SetDebugLogSink([this](const QString &line) {
            std::unique_lock lock(logMutex);
            log << line;
            if (!holdAt.isEmpty() && line.contains(holdAt)) {
                holdAt.clear();
                released.wait(lock, [this] { return !holding; });
            }
        });
    }

    void TearDown() override {
        Release();
        SetDebugLogSink({});
    }

    // The thread that logs the next line containing `text` waits there until
    // Release(), so a test acts at that point of a load however slow the
    // machine. All logging waits meanwhile: the main thread must not log.
    void HoldAt(const QString &text) {
        std::lock_guard lock(logMutex);
        holdAt = text;
        holding = true;
    }
    void Release() {
        {
            std::lock_guard lock(logMutex);
            holding = false;
        }
        released.notify_all();
    }

    int LogCount(const QString &text) {
        std::lock_guard lock(logMutex);
        int n = 0;
        for (const QString &line : log)
            n += line.contains(text);
        return n;
    }

private:
    std::mutex logMutex;
    std::condition_variable released;
    QStringList log;
    QString holdAt;
    bool holding = false;
};

// A database with the server's track procedure over a table the tests fill,
// and a cache folder of their own.
class TrackDatabase : public LoaderLog {
protected:
    // Rows of PTYPE 99 break the fetch, as a server that goes away; a set
    // SERVER_DOWN fails every query.
    static QString Schema() {
        return QStringLiteral("create exception TRACK_LOST 'track lost';\n"
                              "create table SERVER_DOWN (DOWN integer);\n"
                              "insert into SERVER_DOWN values (0);\n"
                              "create table GROUPTRACK (GROUP_ID bigint not null, OBJ_TIME timestamp not null,"
                              " X double precision, Y double precision, VELOCITY float, CURSE float, NAV integer,"
                              " POW float, FUEL1 float, FUEL2 float, UNIV_IN1 float, UNIV_IN2 float,"
                              " SWITCHS integer, RASH float, POW2 float, FUEL1_2 float, FUEL2_2 float,"
                              " RASH_2 float, PTYPE integer, H float);\n"
                              "set term ^;\n"
                              "create procedure GET_GROUP_TRACK1585 (GR_ID bigint, FROMTIME timestamp,"
                              " TOTIME timestamp)\n"
                              " returns (REG_TIME timestamp, O_X double precision, O_Y double precision,"
                              " O_VEL float, O_CUR float, O_NAV integer, O_POW float, O_FUEL1 float, O_FUEL2 float,"
                              " O_UNIV_IN1 float, O_UNIV_IN2 float, O_SWITCHS integer, O_RASH float, O_POW2 float,"
                              " O_FUEL1_2 float, O_FUEL2_2 float, O_RASH_2 float, O_PTYPE integer, O_H float) as\n"
                              "begin\n"
                              "  if (exists(select 1 from SERVER_DOWN where DOWN = 1)) then exception TRACK_LOST;\n"
                              "  for select OBJ_TIME, X, Y, VELOCITY, CURSE, NAV, POW, FUEL1, FUEL2, UNIV_IN1,"
                              "   UNIV_IN2, SWITCHS, RASH, POW2, FUEL1_2, FUEL2_2, RASH_2, PTYPE, H from GROUPTRACK"
                              "   where GROUP_ID = :GR_ID and OBJ_TIME >= :FROMTIME and OBJ_TIME < :TOTIME"
                              "   order by OBJ_TIME"
                              "   into :REG_TIME, :O_X, :O_Y, :O_VEL, :O_CUR, :O_NAV, :O_POW, :O_FUEL1, :O_FUEL2,"
                              "   :O_UNIV_IN1, :O_UNIV_IN2, :O_SWITCHS, :O_RASH, :O_POW2, :O_FUEL1_2, :O_FUEL2_2,"
                              "   :O_RASH_2, :O_PTYPE, :O_H do\n"
                              "  begin\n"
                              "    if (O_PTYPE = 99) then exception TRACK_LOST;\n"
                              "    suspend;\n"
                              "  end\n"
                              "end^\n"
                              "set term ;^\n");
    }

    void SetUp() override {
        static const QString path = FirebirdSandbox::Instance().CreateDatabase(Schema());
        database = path;
        connection.SetDatabaseName(database);
        connection.SetUserName(QStringLiteral("SYSDBA"));
        connection.Connect();
        Execute(QStringLiteral("delete from GROUPTRACK"));
        SetServerDown(false);
        SetLocalTimeZone(QTimeZone(3 * 3600));
        LoaderLog::SetUp();
    }

    void Execute(const QString &sql) {
        DbQuery query(&connection, &write);
        query.SetSQL(sql);
        query.Execute();
        write.Commit();
    }

    void SetServerDown(bool down) { Execute(down ? "update SERVER_DOWN set DOWN = 1" : "update SERVER_DOWN set DOWN = 0"); }

    // A row whose values all follow from n, so points can be told apart.
    void Insert(quint64 objectId, TDateTime time, int n, int pointType = 0) {
        DbQuery query(&connection, &write);
        query.SetSQL(QStringLiteral(
            "insert into GROUPTRACK values (:ID, :T, :X, 55.75, :V, 90, :NAV, 12.5, :F1, 5, :U1, :U2, :SW, 1.5,"
            " 24, 30, 3, 2.5, :PT, 150)"));
        query.ParamByName("ID").SetAsInt64(qint64(objectId));
        query.ParamByName("T").SetAsDateTime(time);
        query.ParamByName("X").SetAsFloat(37.0 + n * 0.001);
        query.ParamByName("V").SetAsFloat(40 + n);
        query.ParamByName("NAV").SetAsInt64(n % 3 == 2 ? 2 : 3); // every third without valid navigation
        query.ParamByName("F1").SetAsFloat(100 - n);
        query.ParamByName("U1").SetAsFloat(n);
        query.ParamByName("U2").SetAsFloat(2 * n);
        query.ParamByName("SW").SetAsInt64(n % 2 ? qint64(qint32(0x80000005)) : 4);
        query.ParamByName("PT").SetAsInt64(pointType);
        query.Execute();
        write.Commit();
    }

    TTrackSource Source() const { return {database, {QStringLiteral("SYSDBA"), {}, {}}, cache.path()}; }
    QString ObjectFolder(quint64 objectId) const { return HourCacheFolder(cache.path(), objectId); }

    QString database;
    QTemporaryDir cache;
    DbConnection connection;
    DbTransaction write{&connection, DbIsolation::ReadWriteSnapshot};
};
