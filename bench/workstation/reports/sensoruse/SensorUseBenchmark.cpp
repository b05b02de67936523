// The sensor-use report's band pass (the geofence filter of 20 geofences,
// the totals and the duration texts) over the engine's state changes of 25
// demo objects over 31 days, rows per second, against merely iterating the
// same rows; a second case adds each row's place from the address-tile cache.
// The rows are the ignition changes the generator recorded, which are the
// rows the stand-in's GET_SENS_USING gives for the engine (its tests hold
// them equal), made in memory at set-up.
#include "bench/workstation/reports/DemoMonth.h"
#include "workstation/map/addresses/Casher.h"
#include "workstation/reports/sensoruse/UsingSensPage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

struct TSensorMonth {
    std::vector<TSensUseRow> Rows;
    TZoneFilterList Zones;
    QTemporaryDir Tiles;

    static const TSensorMonth &Get() {
        static const TSensorMonth month;
        return month;
    }

private:
    TSensorMonth() {
        const FleetModel model = DemoFleetMonth(25);
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
            std::vector<TSensUseRow> object;
            for (const FleetEvent &e : model.Track(i).Events)
                if (e.Kind == FleetEventKind::IgnitionOn || e.Kind == FleetEventKind::IgnitionOff)
                    object.push_back({e.Start, e.Kind == FleetEventKind::IgnitionOn ? 8 : 9, e.Lon, e.Lat, 0});
            for (std::size_t k = 0; k < object.size(); ++k)
                object[k].Duration = (k + 1 < object.size() ? object[k + 1].Time : model.Until()) - object[k].Time;
            Rows.insert(Rows.end(), object.begin(), object.end());
        }
        // Twenty geofences of 300 m around places the fleet switches at, half wanted inside.
        for (std::size_t k = 0; k < 20 && k * 97 < Rows.size(); ++k) {
            TZone zone;
            zone.Name = QStringLiteral("Zone %1").arg(k);
            zone.Type = TZone::Circle;
            zone.Points = {{Rows[k * 97].Y, Rows[k * 97].X, 0}};
            zone.Radius = 300;
            Zones.push_back({zone, k % 2 ? TZoneFilter::Outside : TZoneFilter::Inside});
        }
        // One named point at each row's place, in the tile that holds it.
        QHash<QString, QByteArray> files;
        for (std::size_t k = 0; k < Rows.size(); ++k) {
            const TGoogleMercator::Cell cell = TCacher::TileOf(Rows[k].Y, Rows[k].X);
            files[QStringLiteral("%1_%2.txt").arg(cell.X).arg(cell.Y)] +=
                QStringLiteral("%1;%2;Place %3;\r").arg(Rows[k].X, 0, 'f', 7).arg(Rows[k].Y, 0, 'f', 7).arg(k).toUtf8();
        }
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            QFile out(Tiles.filePath(file.key()));
            if (!out.open(QIODevice::WriteOnly) || out.write(file.value()) != file.value().size())
                std::abort();
        }
    }
};

// The band pass of every row as the report prepares it: band M through the
// filter and totals, the row's texts, then the totals' texts.
qint64 BandPass(TUsingSensPage &page, TSensUseDataset &rows, bool places) {
    TReportBand band;
    band.Name = QStringLiteral("M");
    TReportView duration;
    duration.Name = QStringLiteral("Memo20");
    qint64 printed = 0;
    page.BeginDoc();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        bool visible = true;
        page.BeginBand(band, visible);
        if (!visible)
            continue;
        ++printed;
        QStringList memo;
        page.BeforePrint(memo, duration);
        TReportValue value;
        page.GetValue(QStringLiteral("MESSAGE"), value);
        page.GetValue(QStringLiteral("EVTIME"), value);
        if (places)
            page.GetValue(QStringLiteral("PLACE"), value);
        benchmark::DoNotOptimize(memo);
    }
    for (const char *total : {"DUR_1", "DUR_2", "NUM_1", "NUM_2"}) {
        TReportValue value;
        page.GetValue(QString::fromLatin1(total), value);
        benchmark::DoNotOptimize(value);
    }
    return printed;
}

void Run(benchmark::State &state, bool places) {
    const TSensorMonth &month = TSensorMonth::Get();
    TUsingSensState sensors;
    sensors.Rows = month.Rows;
    sensors.ZoneFilter = month.Zones;
    sensors.OnEventCode = 8;
    TSensUseDataset rows(sensors.Rows);
    TUsingSensPage page(sensors, rows);
    TCacher cacher(month.Tiles.path());
    if (places)
        page.Places.Lookup = [&cacher](double lat, double lon) { return cacher.Lookup(lat, lon); };
    double passSeconds = 0, iterateSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BandPass(page, rows, places));
        const auto t1 = std::chrono::steady_clock::now();
        double sum = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            sum += rows.Current()->Duration;
        benchmark::DoNotOptimize(sum);
        const auto t2 = std::chrono::steady_clock::now();
        passSeconds += std::chrono::duration<double>(t1 - t0).count();
        iterateSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(month.Rows.size()));
    state.counters["rows"] = double(month.Rows.size());
    state.counters["pass_to_iterate_time"] = passSeconds / iterateSeconds;
}

void BM_SensorUseBandPass(benchmark::State &state) { Run(state, false); }
void BM_SensorUseBandPassWithPlaces(benchmark::State &state) { Run(state, true); }

BENCHMARK(BM_SensorUseBandPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SensorUseBandPassWithPlaces)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
