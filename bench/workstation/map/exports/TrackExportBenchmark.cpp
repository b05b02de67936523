// Each path export writer on a 250,000-point path, in MB/s, against one
// QFile::write of as many bytes.
#include "bench/support/RatioReporter.h"
#include "workstation/map/exports/TrackExportFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Runs four export writers on the same made-up path and then writes as many plain bytes for each,
// to show what formatting costs beyond the disk. Writer() records each file's size in
// WrittenBytes() under the short name, RawWrite() takes its size from there, and main() walks the
// same map to join the two times. The writers therefore have to run before the raw writes.
constexpr std::size_t PathPoints = 250000;

const TTrackPointSet &Path() {
    static const TTrackPointSet points = [] {
        TTrackPointSet path(PathPoints);
        for (std::size_t i = 0; i < path.size(); ++i) {
            TTrackPoint &p = path[i];
            // Points are 10 seconds apart, so 250,000 of them cover just under 29 days, within the
            // period given to the KML writer.
            p.REG_TIME = EncodeDate(2026, 3, 1) + double(i) * 10 * OneSecond;
            // The factor i % 997 makes neighbouring points differ by changing amounts, up to about
            // 0.1 degree from the centre. The latitude uses 991, so the two do not jump back at
            // the same points.
            p.O_X = float(37.6 + 1e-4 * std::sin(i * 1e-3) * double(i % 997));
            p.O_Y = float(55.7 + 1e-4 * std::cos(i * 1e-3) * double(i % 991));
            p.O_VEL = float(i % 90);
            p.O_CUR = float(i % 360);
            p.O_POW = 27.5f;
            p.Flags = tpNavValid;
        }
        return path;
    }();
    return points;
}

QTemporaryDir &Folder() {
    static QTemporaryDir folder;
    return folder;
}

std::map<std::string, qint64> &WrittenBytes() {
    static std::map<std::string, qint64> bytes;
    return bytes;
}

// Truncating makes each iteration start from an empty file. A short write aborts the program,
// since its time would belong to fewer bytes than reported.
void WriteWhole(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// One writer: it makes the file, and its bytes are what the raw write repeats.
template <typename TWrite> void Writer(benchmark::State &state, const char *name, TWrite write) {
    const QString path = Folder().filePath(QString::fromLatin1(name));
    for (auto _ : state)
        write(path);
    // The path is the same in each iteration, so the size of the last file holds for the earlier
    // ones too.
    const qint64 bytes = QFileInfo(path).size();
    WrittenBytes()[name] = bytes;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void RawWrite(benchmark::State &state, const char *name) {
    // at() throws if the writer of this name has not run in the same process, so a filter that
    // selects a raw write must select its writer as well.
    const QByteArray bytes(WrittenBytes().at(name), 'x');
    const QString path = Folder().filePath(QStringLiteral("raw"));
    for (auto _ : state)
        WriteWhole(path, bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Polish(benchmark::State &state) {
    Writer(state, "Polish", [](const QString &path) {
        QStringList lines;
        TrackExport::AppendPolishMapLines(lines, QStringLiteral("Truck"), Path());
        WriteWhole(path, TrackExport::SingleByteText(lines));
    });
}
void BM_Kml(benchmark::State &state) {
    Writer(state, "Kml", [](const QString &path) {
        QStringList lines;
        TrackExport::AppendKmlLines(lines, QStringLiteral("Truck"), QStringLiteral("(01.03.2026-30.03.2026)"),
                                    Path());
        WriteWhole(path, TrackExport::Utf8Text(lines));
    });
}
void BM_Sql(benchmark::State &state) {
    Writer(state, "Sql", [](const QString &path) {
        QStringList lines;
        TrackExport::AppendSqlLines(lines, 4242, Path());
        WriteWhole(path, TrackExport::SingleByteText(lines));
    });
}
void BM_Gpx(benchmark::State &state) {
    // WriteGpx makes the file itself, so WriteWhole is not used here; the callback it takes is
    // left empty.
    Writer(state, "Gpx", [](const QString &path) { TrackExport::WriteGpx(path, QStringLiteral("Truck"), Path(), [] {}); });
}

} // namespace

BENCHMARK(BM_Polish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered, so these must stay below the writers. The
// capture's name makes the full name RawWrite/Polish, which main() looks up.
BENCHMARK_CAPTURE(RawWrite, Polish, "Polish")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawWrite, Kml, "Kml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawWrite, Sql, "Sql")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawWrite, Gpx, "Gpx")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        for (const auto &[name, bytes] : WrittenBytes()) {
            const auto writer = seconds.find("BM_" + name);
            const auto raw = seconds.find("RawWrite/" + name);
            if (writer == seconds.end() || raw == seconds.end())
                continue;
            // 25,000,000 bytes in 0.5 s print as 50 MB/s; if the raw write took 0.01 s, the ratio
            // is 50.
            std::printf("%-8s %8.1f MB/s, %6.1f times one QFile::write of its %lld bytes\n", name.c_str(),
                        double(bytes) / writer->second / 1e6, writer->second / raw->second, (long long)bytes);
        }
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
