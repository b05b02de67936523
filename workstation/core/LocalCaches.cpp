/*
 * Lays out the five cached lists as local tables and works out where their files and the groups
 * file lie. The column names are the ones the row conversions in ListRows.cpp ask for, so a column
 * renamed here must be renamed there too. The path functions only compose text and touch no disk.
 */
#include "workstation/core/LocalCaches.h"

#include "workstation/core/NameAsFileName.h"

namespace {

// Shorthands for the lists below; the flag marks a column as required. Real and Bytes offer no
// such flag, so those columns are optional throughout.
TColumnDef Large(const char *name, bool required = false) { return {name, TFieldType::LargeInt, required}; }
TColumnDef Int(const char *name, bool required = false) { return {name, TFieldType::Integer, required}; }
TColumnDef Real(const char *name) { return {name, TFieldType::Float, false}; }
TColumnDef Text(const char *name, bool required = false) { return {name, TFieldType::Text, required}; }
TColumnDef Bytes(const char *name) { return {name, TFieldType::Blob, false}; }

const QList<TColumnDef> ObjectColumns = {
    Large("GROUP_ID", true), Text("GROUP_NAME", true), Text("DESCRIPTION", true), Int("OBJECT_TYPE", true),
    Text("VIN"),          Text("REGNUM"),          Text("MODEL"),          Text("ENGINENUM"),
    Int("PRODYEAR"),      Text("CATEGORY"),        Text("CORPUSE_TYPE"),   Bytes("IMAGE"),
    Real("RASH"),         Real("RASH2"),           Real("RASH_2"),         Real("RASH2_2"),
    Text("SIM"),          Int("OPTIONS"),          Int("FUELVOL"),         Int("FUELVOL2"),
    Int("DELTAFUELPLUS"), Int("DELTAFUELMINUS"),   Int("DELTAFUELPLUS2"),  Int("DELTAFUELMINUS2"),
    Int("VOLTAGE"),       Int("VOLTAGE2"),         Int("SOPTIONS"),        Int("FULLPROVIDER"),
    Int("FULLPROVIDER2"), Int("SUMMER_START"),     Real("ODO_COEFF"),      Real("WORK_KOEFF"),
    Real("WORK_KOEFF2"),  Int("MIN_RUN"),          Int("MIN_STAY"),        Int("WAITTIME"),
    Text("MAPTEXTTPL"),
};

// MAPPED_IN is stored as the server counts it, from 1. MergeSensorRow does the subtraction, so
// storing an already lowered value would shift it twice.
const QList<TColumnDef> SensorColumns = {
    Large("OBJ_ID"),     Int("ID", true),     Int("S_TYPE", true), Text("NAME", true),
    Text("UFORMAT"),     Int("REACTION_0"),   Int("REACTION_1"),   Int("MAPPED_IN"),
};

const QList<TColumnDef> CommandColumns = {
    Large("OBJ_ID"), Int("ID", true), Int("S_TYPE", true), Text("NAME", true), Int("COMMAND"),
};

const QList<TColumnDef> ReactionColumns = {
    Int("ID", true),        Text("DISP_MSG_TXT"),       Int("DISP_MSG_F_COLOR"), Int("DISP_MSG_BG_COLOR"),
    Text("STATE_MSG_TXT"),  Int("STATE_MSG_F_COLOR"),   Int("STATE_MSG_BG_COLOR"), Int("STATE_ICON"),
    Int("PLSOUND"),
};

const QList<TColumnDef> DriverColumns = {
    Bytes("SMALLPHOTO"), Bytes("PHOTO"),  Text("NAME"),        Text("PHONE"),   Text("PHONE2"), Text("RROLE"),
    Text("GROUP"),       Large("CODE"),   Text("DESCRIPTION"), Int("DELETED"),  Int("DRV_ID"),
};

} // namespace

// The column lists are constants initialised at program start, so no static TCacheTables should be
// made in another source file: it could be built before they are filled.
TCacheTables::TCacheTables() {
    Objects.CreateTable(ObjectColumns);
    Objects.SetIndex({QStringLiteral("GROUP_ID")});
    SensorsNms.CreateTable(SensorColumns);
    // In the order of the server load, whose command keys a start from the
    // cache gives again.
    Commands.CreateTable(CommandColumns);
    ReactionsList.CreateTable(ReactionColumns);
    Drivers.CreateTable(DriverColumns);
}

// Group 12 gets <user folder>/Objects/12.tmp, <user folder>/Sensors/12.tmp and so on. The result
// is filled by position, so the order must match the fields of TCachePaths; all are strings, and
// the compiler would not notice a swap.
TCachePaths TCachePaths::ForGroup(const QString &userFolder, qint32 groupId) {
    const QString file = u'/' + QString::number(groupId) + QStringLiteral(".tmp");
    return {userFolder + QStringLiteral("/Objects") + file, userFolder + QStringLiteral("/Sensors") + file,
            userFolder + QStringLiteral("/Commands") + file, userFolder + QStringLiteral("/Reactions") + file,
            userFolder + QStringLiteral("/Drivers") + file};
}

// The file goes by dispatcher name and not by group, so dispatchers who share a group's caches in
// one user folder keep settings of their own.
QString GroupsFilePath(const QString &userFolder, const QString &dispatcherName) {
    return userFolder + QStringLiteral("/Groups/") + NameAsFileName(dispatcherName) + QStringLiteral(".ini");
}
