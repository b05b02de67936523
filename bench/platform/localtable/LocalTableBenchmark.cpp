/*
 * Times a table of 100,000 rows: loading and saving its file, filling it in the reverse of index
 * order, and counting rows through a filtered clone. FillMessages gives each case the same rows,
 * and runs before the timed loop wherever filling is not what is measured. The item rates are per
 * row of the table, not per file or per count.
 */
#include "platform/localtable/LocalTable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int MessageRows = 100000;

// The dispatcher's message cache at a size it may reach after years.
void FillMessages(TLocalTable &table, int rows) {
    table.CreateTable({{"ID", TFieldType::Integer, true},
                       {"DTIME", TFieldType::DateTime},
                       {"GR_ID", TFieldType::Integer},
                       {"STATE", TFieldType::Integer},
                       {"RTF", TFieldType::Blob},
                       {"TXT", TFieldType::Text},
                       {"READED", TFieldType::Integer}});
    // The index is set while the table is still empty, so the appends below all happen with it in
    // place.
    table.SetIndex({"ID"});
    const QByteArray rtf = QByteArray("{\\rtf1\\ansi ") + QByteArray(300, 'x') + "}";
    // The server sends the newest first, against the index.
    for (int id = rows; id > 0; --id) {
        table.Append();
        table.SetValue(0, id);
        // Dates rise with the ID: row 1 gets 45000.001 and row 100,000 gets 45100.0.
        table.SetValue(1, 45000.0 + id / 1000.0);
        table.SetValue(2, 7);
        table.SetValue(3, 0);
        table.SetValue(4, rtf);
        // One row in three is marked read, so 33,333 of 100,000 are read and 66,667 pass the
        // unread filter. Column 5, TXT, is given no value.
        table.SetValue(6, id % 3 == 0 ? 1 : 0);
        table.Post();
    }
}

void LoadMessageCache(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("messages.msg");
    {
        // The filled table lives only in this block, so the timed loop starts with nothing but the
        // saved file.
        TLocalTable table;
        FillMessages(table, MessageRows);
        table.SaveToFile(path);
    }
    for (auto _ : state) {
        TLocalTable table;
        table.LoadFromFile(path);
        table.Last();
        benchmark::DoNotOptimize(table.AsInteger(0));
    }
    state.SetItemsProcessed(state.iterations() * MessageRows);
}
BENCHMARK(LoadMessageCache)->Unit(benchmark::kMillisecond);

void SaveMessageCache(benchmark::State &state) {
    QTemporaryDir dir;
    TLocalTable table;
    FillMessages(table, MessageRows);
    for (auto _ : state)
        table.SaveToFile(dir.filePath("messages.msg"));
    state.SetItemsProcessed(state.iterations() * MessageRows);
}
BENCHMARK(SaveMessageCache)->Unit(benchmark::kMillisecond);

void AppendAgainstTheIndexAndWalk(benchmark::State &state) {
    for (auto _ : state) {
        // Creating and filling the table is part of the timed work here, unlike in the other
        // cases.
        TLocalTable table;
        FillMessages(table, MessageRows);
        table.First();
        benchmark::DoNotOptimize(table.AsInteger(0));
    }
    state.SetItemsProcessed(state.iterations() * MessageRows);
}
BENCHMARK(AppendAgainstTheIndexAndWalk)->Unit(benchmark::kMillisecond);

// Counting the unread messages through a filtered clone, as the messages form does.
void CountUnreadThroughAClone(benchmark::State &state) {
    TLocalTable table;
    FillMessages(table, MessageRows);
    // Looked up once and captured by value, so the filter does no search by name for each row.
    const int readed = table.ColumnIndex("READED");
    for (auto _ : state) {
        // A new clone each pass makes the filter start afresh; it is gone before the table it was
        // cloned from.
        TLocalTable unread;
        unread.CloneCursor(table);
        unread.SetFilter([readed](const TLocalRowReader &row) { return row.AsInteger(readed) == 0; });
        unread.SetFiltered(true);
        benchmark::DoNotOptimize(unread.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * MessageRows);
}
BENCHMARK(CountUnreadThroughAClone)->Unit(benchmark::kMillisecond);

} // namespace
