/*
 * Checks that a table saved to a file comes back with its columns, index, rows and nulls, and that
 * a bad file or a failed save does no harm. Fill builds tables from lists of rows and Contents
 * turns them back into lists, so whole tables can be compared. SavedBytes yields a good file,
 * which the damage tests alter and pass through WriteFile and LoadError. The remaining tests make
 * saving fail, or save more data than is read at one time.
 */
#include "platform/localtable/LocalTable.h"
#include "platform/localtable/LocalTableFile.h"

#include "platform/datetime/DateTime.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <zlib.h>

namespace {

// The rows below follow this order of columns, since Fill sets values by position.
const QList<TColumnDef> EveryType = {
    {"ID", TFieldType::LargeInt, true}, {"COUNT", TFieldType::Integer}, {"RATE", TFieldType::Float},
    {"NAME", TFieldType::Text},         {"NOTE", TFieldType::Memo},     {"WHEN", TFieldType::DateTime},
    {"ON", TFieldType::Boolean},        {"PHOTO", TFieldType::Blob},
};

// One row of EveryType: null where the QVariant is invalid.
using Row = QList<QVariant>;

// The first row holds ordinary values, though its ID, 2^53 + 1, is the first whole number that a
// double cannot hold, so a detour through double would show. The second is null but for its ID.
// The third has limits, a long text, and an empty string and empty bytes, which must not turn into
// nulls.
QList<Row> EveryTypeRows() {
    // The length is given because the bytes contain a zero, where a plain C string would end.
    QByteArray photo("\xFF\xD8\x00\x01\xFF", 5);
    return {
        {qlonglong((qint64(1) << 53) + 1), INT_MIN, 0.1, QString("Грузовик «Ёж» №7"), QString("строка 1\r\nстрока 2"),
         EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999), true, photo},
        {qlonglong(std::numeric_limits<qint64>::min()), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
        {qlonglong(std::numeric_limits<qint64>::max()), INT_MAX, -1e300, QString(""), QString(QString(300, u'ж')),
         -1.25, false, QByteArray("")},
    };
}

void Fill(TLocalTable &table, const QList<Row> &rows) {
    // With no rows given, the table still gets its columns.
    table.CreateTable(EveryType);
    for (const Row &row : rows) {
        table.Append();
        for (int column = 0; column < row.size(); ++column)
            table.SetValue(column, row[column]);
        table.Post();
    }
}

QList<Row> Contents(TLocalTable &table) {
    QList<Row> rows;
    // The rows come in the order of the table's current index, and the cursor is left at the end.
    for (table.First(); !table.Eof(); table.Next()) {
        Row row;
        for (int column = 0; column < table.ColumnCount(); ++column)
            row.append(table.Value(column));
        rows.append(row);
    }
    return rows;
}

quint32 Crc(const QByteArray &bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// The file's bytes with the checksum made right again, as if a wrong
// program had written the content.
QByteArray Resealed(QByteArray bytes) {
    // The last four bytes are the checksum of all those before them, so it is cut off, computed
    // again and put back.
    bytes.chop(4);
    quint32 crc = Crc(bytes);
    bytes.append(reinterpret_cast<const char *>(&crc), 4); // little-endian host
    return bytes;
}

class LocalTableFileTest : public ::testing::Test {
protected:
    QString Path(const QString &name = "table.tmp") const { return dir.filePath(name); }

    // The file stays in the folder as good.tmp, and the tests of failed saves check later that it
    // is unchanged.
    QByteArray SavedBytes() {
        TLocalTable table;
        Fill(table, EveryTypeRows());
        table.SetIndex({"COUNT"});
        table.SaveToFile(Path("good.tmp"));
        QFile file(Path("good.tmp"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteFile(const QByteArray &bytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Loads the file into a table that held rows: returns the error, and
    // checks that no row is left.
    QString LoadError() const {
        TLocalTable table;
        Fill(table, EveryTypeRows());
        // The clone shares the table's rows, so a failed load must empty it too.
        TLocalTable clone;
        clone.CloneCursor(table);
        try {
            table.LoadFromFile(Path());
        } catch (const ELocalTableError &error) {
            EXPECT_TRUE(table.IsEmpty());
            EXPECT_TRUE(table.Eof());
            EXPECT_TRUE(clone.IsEmpty());
            return error.Message();
        }
        // This word marks success, and callers compare with it; no row check is made on this path.
        return "loaded";
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(LocalTableFileTest, EveryTypeNullsAndTheIndexComeBackAsTheyWere) {
    TLocalTable table;
    Fill(table, EveryTypeRows());
    table.SetIndex({"ON", "ID"});
    // The rows are noted before the pending one is added, so they can be compared once that one is
    // deleted from the loaded table.
    const QList<Row> saved = Contents(table);
    table.Append();
    table.SetValue("ID", 99); // pending: saving posts it
    table.SaveToFile(Path());

    TLocalTable loaded;
    TLocalTable clone;
    // The clone is attached before the load, while there is nothing to see, and must afterwards
    // count the three rows and the posted one.
    clone.CloneCursor(loaded);
    loaded.LoadFromFile(Path());
    EXPECT_EQ(loaded.Columns(), EveryType);
    EXPECT_EQ(loaded.Index(), (QStringList{"ON", "ID"}));
    EXPECT_EQ(clone.RecordCount(), 4) << "clones see the loaded rows";
    ASSERT_TRUE(loaded.Locate("ID", 99));
    loaded.Delete();
    const QList<Row> back = Contents(loaded);
    ASSERT_EQ(back.size(), saved.size());
    for (int row = 0; row < back.size(); ++row) {
        for (int column = 0; column < EveryType.size(); ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + EveryType[column].Name.toStdString());
            EXPECT_EQ(back[row][column], saved[row][column]);
            // QVariant compares numbers of different types by value, so a column that came back as
            // int instead of qlonglong would pass the check above.
            EXPECT_EQ(back[row][column].typeId(), saved[row][column].typeId());
        }
    }
    loaded.Locate("ID", qlonglong((qint64(1) << 53) + 1));
    EXPECT_EQ(loaded.AsString("NAME"), "Грузовик «Ёж» №7");
}

TEST_F(LocalTableFileTest, AnEmptyTableAndATableWithoutColumnsRoundTrip) {
    TLocalTable table;
    // CreateTable has not been called yet, so this saves a table without a single column.
    table.SaveToFile(Path());
    table.LoadFromFile(Path());
    EXPECT_EQ(table.ColumnCount(), 0);
    table.CreateTable(EveryType);
    table.SetIndex({"NAME"});
    table.SaveToFile(Path());
    // Another layout takes the place of the saved one, so the columns and index checked below can
    // come only from the file.
    table.CreateTable({{"OTHER", TFieldType::Integer}});
    table.LoadFromFile(Path());
    EXPECT_EQ(table.Columns(), EveryType);
    EXPECT_EQ(table.Index(), QStringList{"NAME"});
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(LocalTableFileTest, DamagedOrForeignFilesGiveAClearErrorAndAnEmptyTable) {
    const QByteArray good = SavedBytes();
    ASSERT_GT(good.size(), 100);
    QByteArray otherVersion = good;
    // The checksum is left as it was and so no longer fits, yet the error expected is the one
    // about the version: the version must be checked first.
    qToLittleEndian(quint32(2), otherVersion.data() + TableFile::VersionOffset);
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x10);
    QByteArray hugeRowCount = good;
    // The row count sits right before the first row; find it by the known layout instead of
    // guessing: a count far beyond the file with a correct checksum must not be believed.
    const int rowCountAt = good.indexOf(QByteArray("\x03\x00\x00\x00\x00\x00\x00\x00", 8));
    ASSERT_GT(rowCountAt, 0);
    // 2^40 rows could not fit in a file this small. Resealed makes the checksum right below, so
    // only a check of the count itself can refuse it.
    qToLittleEndian(quint64(1) << 40, hugeRowCount.data() + rowCountAt);

    // A proper beginning that stops early is "truncated", even after 10 bytes or none. Wrong
    // leading bytes mean "not a table file", and a complete file whose content or length does not
    // fit is "damaged".
    const struct Case {
        const char *name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"truncated in the rows", good.left(good.size() / 2), "is truncated"},
        {"truncated by one byte", good.left(good.size() - 1), "is truncated"},
        {"truncated in the header", good.left(10), "is truncated"},
        {"empty", QByteArray(), "is truncated"},
        {"one flipped byte", flipped, "is damaged"},
        {"flipped checksum", good.left(good.size() - 1) + char(good.back() ^ 1), "is damaged"},
        {"a byte too many", good + 'x', "is damaged"},
        {"wrong magic", "KLVTABLX" + good.mid(8), "is not a table file"},
        {"a text file", "[Common]\nBaseName=127.0.0.1:None\n", "is not a table file"},
        {"another version", otherVersion, "has format version 2; this program reads version 1"},
        {"sealed but impossible row count", Resealed(hugeRowCount), "is damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.bytes);
        const QString error = LoadError();
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_TRUE(error.contains(Path())) << error.toStdString();
    }
    QFile::remove(Path());
    // A file that does not exist is reported differently from a bad one, and LoadError checks that
    // the table is emptied all the same.
    EXPECT_TRUE(LoadError().startsWith("Cannot read the table file " + Path()));
}

TEST_F(LocalTableFileTest, NoSingleFlippedBytePassesUnnoticed) {
    const QByteArray good = SavedBytes();
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray bytes = good;
        // The bit moves along with the byte: byte 0 has bit 0 flipped, byte 9 bit 1. The loop runs
        // to the end of the file and so includes the checksum's own bytes.
        bytes[at] = char(bytes[at] ^ (1 << (at % 8)));
        WriteFile(bytes);
        ASSERT_NE(LoadError(), "loaded") << "byte " << at;
    }
}

TEST_F(LocalTableFileTest, ASaveThatCannotWriteThrowsAndLeavesNoTemporaryFile) {
    const QByteArray good = SavedBytes();
    TLocalTable table;
    Fill(table, {});
    // The folder is not there and is not created for the save.
    EXPECT_THROW(table.SaveToFile(dir.filePath("missing/table.tmp")), ELocalTableError);
    // A file that cannot be replaced: its name is taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.tmp"));
    try {
        table.SaveToFile(Path("taken.tmp"));
        FAIL() << "saved over a folder";
    } catch (const ELocalTableError &error) {
        EXPECT_TRUE(error.Message().startsWith("Cannot write the table file")) << error.Message().toStdString();
    }
    QFile file(Path("good.tmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), good);
    // The list holds files only, so the folder taken.tmp does not appear in it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"good.tmp"}) << "no temporary file is left";
}

TEST_F(LocalTableFileTest, AShortWriteThrowsAndKeepsThePreviousFile) {
    const QByteArray good = SavedBytes();
    TLocalTable table;
    Fill(table, EveryTypeRows());
    {
        // 64 bytes are fewer than the file needs, so writing starts and then fails. The limit ends
        // with the block, before the old file is read again.
        TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(table.SaveToFile(Path("good.tmp")), ELocalTableError);
    }
    EXPECT_EQ(FileText(Path("good.tmp")), good);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"good.tmp"});
}

TEST_F(LocalTableFileTest, AFileLargerThanTheReadWindowComesBackWhole) {
    TLocalTable table;
    table.CreateTable({{"ID", TFieldType::Integer}, {"RTF", TFieldType::Blob}, {"TXT", TFieldType::Memo}});
    // The blob is 17 bytes over 1 MiB. The text below has 524293 letters of two bytes each, 10
    // bytes over 1 MiB, so neither ends on a round boundary.
    const QByteArray large((1 << 20) + 17, 'r');
    const QString longText((1 << 19) + 5, u'ж');
    for (int id = 0; id < 4000; ++id) {
        table.Append();
        table.SetValue("ID", id);
        // The letter changes with the id, 27 giving "b" for instance, so bytes taken from a
        // neighbouring row would be noticed. These 300-byte blobs alone add up to about 1.2
        // million bytes.
        table.SetValue("RTF", id == 3000 ? large : QByteArray(300, char('a' + id % 26)));
        table.SetValue("TXT", id == 2000 ? longText : QString::number(id));
    }
    table.SaveToFile(Path());
    TLocalTable loaded;
    loaded.LoadFromFile(Path());
    ASSERT_EQ(loaded.RecordCount(), 4000);
    int id = 0;
    for (loaded.First(); !loaded.Eof(); loaded.Next(), ++id) {
        ASSERT_EQ(loaded.AsInteger("ID"), id);
        ASSERT_EQ(loaded.AsBytes("RTF"), id == 3000 ? large : QByteArray(300, char('a' + id % 26))) << id;
        ASSERT_EQ(loaded.AsString("TXT"), id == 2000 ? longText : QString::number(id)) << id;
    }
}
