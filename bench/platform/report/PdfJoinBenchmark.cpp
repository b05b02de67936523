// The join of a long report's PDF parts: one part of 2,700 pages of forty
// framed rows, painted once by Qt's writer, joined once and five times over
// (13,500 pages). Counters: the pages, the joined megabytes, the join's
// throughput, and its peak memory above what the process held before it,
// which must stay about the same for both.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/PeakMemory.h"
#include "platform/report/PdfJoin.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int PartPages = 2700;
constexpr int RowsPerPage = 40;

void WriteReportLikePart(const QString &file) {
    QPdfWriter writer(file);
    writer.setResolution(96);
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 9));
    for (int page = 0; page < PartPages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int row = 0; row < RowsPerPage; ++row) {
            const int y = 40 + row * 24;
            painter.drawRect(40, y, 680, 24);
            painter.drawText(44, y + 16, QString::number(page * RowsPerPage + row + 1));
            painter.drawText(120, y + 16, QString("ул. Тверская, д. %1, Москва").arg(row + 1));
            painter.drawText(480, y + 16, QString("%1 км/ч").arg((page + row) % 120));
        }
    }
}

void BM_JoinParts(benchmark::State &state) {
    OffscreenApplication<QGuiApplication>();
    QTemporaryDir folder;
    const QString part = folder.filePath("part.pdf");
    WriteReportLikePart(part);
    const QStringList parts(int(state.range(0)), part);
    std::string failure; // the benchmark library may keep the text's address
    for (auto _ : state) {
        QFile out(folder.filePath("joined.pdf"));
        if (!out.open(QIODevice::WriteOnly))
            state.SkipWithError("the joined file cannot be made");
        QString error;
        ResetPeakMemory();
        const double before = PeakMegabytes();
        const TStage join = MeasureStage([&] {
            if (!PdfJoin::Join(parts, out, &error)) {
                failure = error.toStdString();
                state.SkipWithError(failure.c_str());
            }
        });
        const double megabytes = double(out.size()) / (1 << 20);
        state.counters["pages"] = PartPages * parts.size();
        state.counters["joined_mb"] = megabytes;
        state.counters["mb_per_s"] = megabytes / join.Seconds;
        state.counters["peak_growth_mb"] = join.PeakMb - before;
    }
}

} // namespace

BENCHMARK(BM_JoinParts)->Arg(1)->Arg(5)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
