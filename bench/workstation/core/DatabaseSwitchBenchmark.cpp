// The login of the real data module over the stand-in database with a user
// folder holding an hour cache of 222,600 files (a fleet of 100 objects, 93
// days each): with the cache this database's, and after a change of
// database, when the login claims the folder for the new one, also with the
// cache a link to a folder elsewhere and with DiscardedCaches on a read-only
// disk, where the old copies stay in place for the sweeper. Then the
// dispatcher's emptying of the hour cache in the same three ways, and the
// deletion that the old login did itself, now on the sweeper's thread.
// BENCH_HOUR_FILE_BYTES sets each file's size (140, one record, by default;
// about 7,000 makes the 1.5 GB of a real cache).

#include "bench/support/RatioReporter.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/workstation/core/ScriptedDM.h"
#include "tests/workstation/core/SessionFakes.h"
#include "workstation/core/CacheSweeper.h"
#include "workstation/core/DatabaseCaches.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr int Objects = 100;
constexpr int HoursPerObject = 2226;

struct TUserFolder {
    TScopedUserRegistry registry;
    QTemporaryDir folder;
    QString database;
    QString settings;
    TRecordingMessenger messenger;
    TMemoryPasswordStore keyring;

    TUserFolder() {
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        database = sandbox.ThroughServer(sandbox.StandinDatabase());
        settings = folder.filePath("settings.ini");
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the settings file");
        file.write("[Common]\nBaseName=" + database.toUtf8() + '\n');
        FillHourCache();
    }

    QString User() const { return folder.filePath("user"); }

    void FillHourCache() const {
        const qsizetype bytes = qEnvironmentVariableIntValue("BENCH_HOUR_FILE_BYTES") > 0
                                    ? qEnvironmentVariableIntValue("BENCH_HOUR_FILE_BYTES")
                                    : 140;
        const QByteArray record(bytes, 'x');
        for (int object = 0; object < Objects; ++object) {
            const QString objectFolder = QStringLiteral("%1/RoutesCash6/%2").arg(User()).arg(5001 + object);
            QDir().mkpath(objectFolder);
            for (int hour = 0; hour < HoursPerObject; ++hour) {
                const QByteArray path = QFile::encodeName(objectFolder + QStringLiteral("/h%1").arg(hour));
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || ::write(fd, record.constData(), size_t(record.size())) != record.size())
                    throw std::runtime_error("cannot write an hour file");
                ::close(fd);
            }
        }
    }

    void Mark(const QString &key) const {
        QFile marker(DatabaseCaches::MarkerPath(User()));
        if (!marker.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the marker");
        marker.write(key.toUtf8() + '\n');
    }

    // Puts back the hour cache that a claim set aside.
    void TakeBackSetAside() const {
        const QDir discarded(DatabaseCaches::DiscardedPath(User()));
        for (const QString &aside : discarded.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString routes = discarded.filePath(aside + "/RoutesCash6");
            if (QFileInfo(routes).isDir()) {
                QDir(User() + "/RoutesCash6").removeRecursively();
                QDir().rename(routes, User() + "/RoutesCash6");
            }
        }
        QDir(discarded).removeRecursively();
    }

    // One login; the data module is made and freed outside the timing.
    void Login(benchmark::State *state) {
        auto module = std::make_unique<TScriptedDM>(settings, User(), messenger, keyring);
        module->logins = {{{"north", "Север-1"}}};
        if (state)
            state->ResumeTiming();
        const bool opened = module->DataModuleCreate();
        if (state)
            state->PauseTiming();
        if (!opened)
            throw std::runtime_error("the login failed");
        module.reset();
    }
};

// Where the hour cache cannot be set aside while it lives.
class TNoSetAside {
public:
    enum TWay { CacheALink, ReadOnlyDiscarded };

    TNoSetAside(const TUserFolder &folder, TWay way) : routes_(folder.User() + "/RoutesCash6") {
        if (way == CacheALink) {
            elsewhere_ = folder.folder.filePath("elsewhere");
            if (!QDir().rename(routes_, elsewhere_) || !QFile::link(elsewhere_, routes_))
                throw std::runtime_error("cannot link the hour cache");
        } else {
            readOnly_.emplace(DatabaseCaches::DiscardedPath(folder.User()));
            if (!readOnly_->Mounted())
                throw std::runtime_error("cannot mount a read-only folder");
        }
    }
    ~TNoSetAside() {
        if (!elsewhere_.isEmpty()) {
            QFile::remove(routes_);
            QDir().rename(elsewhere_, routes_);
        }
    }
    TNoSetAside(const TNoSetAside &) = delete;
    TNoSetAside &operator=(const TNoSetAside &) = delete;

private:
    QString routes_;
    QString elsewhere_;
    std::optional<TReadOnlyFolder> readOnly_;
};

std::unique_ptr<TUserFolder> theFolder;

TUserFolder &Folder() {
    if (!theFolder) {
        theFolder = std::make_unique<TUserFolder>();
        // The server's first attachment costs more than any later one.
        theFolder->Mark(DatabaseCaches::DatabaseKey(theFolder->database));
        theFolder->Login(nullptr);
    }
    return *theFolder;
}

void LoginWithWarmCache(benchmark::State &state) {
    TUserFolder &folder = Folder();
    folder.Mark(DatabaseCaches::DatabaseKey(folder.database));
    for (auto _ : state) {
        state.PauseTiming();
        folder.Login(&state);
        state.ResumeTiming();
    }
}

// Each iteration on the user folder as another database left it: `run`
// does the timing.
void AfterChange(benchmark::State &state, const std::function<void(TUserFolder &)> &run) {
    TUserFolder &folder = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        folder.TakeBackSetAside();
        folder.Mark(QStringLiteral("127.0.0.1:/srv/another.fdb"));
        run(folder);
    }
    folder.TakeBackSetAside();
}

void LoginAfterChange(benchmark::State &state) {
    AfterChange(state, [&state](TUserFolder &folder) {
        folder.Login(&state);
        state.ResumeTiming();
    });
}

// The login after a change where the hour cache stays in place: it deletes
// nothing itself.
void LoginAfterChangeWithoutSetAside(benchmark::State &state, TNoSetAside::TWay way) {
    AfterChange(state, [&state, way](TUserFolder &folder) {
        {
            const TNoSetAside noSetAside(folder, way);
            folder.Login(&state);
        }
        state.ResumeTiming();
    });
}

// "Empty the hour cache" on the main thread; the sweeper it starts is
// stopped outside the timing.
void EmptyHourCache(benchmark::State &state, std::optional<TNoSetAside::TWay> way) {
    TUserFolder &folder = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        folder.TakeBackSetAside();
        std::optional<TNoSetAside> noSetAside;
        if (way)
            noSetAside.emplace(folder, *way);
        TCacheSweeper sweeper(folder.User());
        state.ResumeTiming();
        sweeper.Add(DatabaseCaches::EmptyHourCache(folder.User()));
        sweeper.Start();
        state.PauseTiming();
        sweeper.Terminate();
        sweeper.WaitFor();
        state.ResumeTiming();
    }
    folder.TakeBackSetAside();
}

// The claim alone: the part of the login that a change of database adds.
void ClaimAfterChange(benchmark::State &state) {
    AfterChange(state, [&state](TUserFolder &folder) {
        state.ResumeTiming();
        DatabaseCaches::Claim(folder.User(), folder.database);
    });
}

// What the login did on the main thread before: deleting the other
// database's hour cache, here on the sweeper's thread.
void DeletionInTheBackground(benchmark::State &state) {
    TUserFolder &folder = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        folder.Mark(QStringLiteral("127.0.0.1:/srv/another.fdb"));
        DatabaseCaches::Claim(folder.User(), folder.database);
        TCacheSweeper sweeper(folder.User());
        state.ResumeTiming();
        sweeper.Start();
        sweeper.WaitFor();
    }
}

BENCHMARK(LoginWithWarmCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoginAfterChange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ClaimAfterChange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(LoginAfterChangeWithoutSetAside, CacheALink, TNoSetAside::CacheALink)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(LoginAfterChangeWithoutSetAside, ReadOnlyDiscarded, TNoSetAside::ReadOnlyDiscarded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(EmptyHourCache, SetAside, std::nullopt)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(EmptyHourCache, CacheALink, TNoSetAside::CacheALink)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(EmptyHourCache, ReadOnlyDiscarded, TNoSetAside::ReadOnlyDiscarded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(DeletionInTheBackground)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("KALVISTO_DEFAULTS_FILE"))
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_DEFAULTS_FILE);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "LoginWithWarmCache/iterations:10", [](const std::string &name, double, double ratio) {
            std::printf("%-36s %6.2f times the login with a warm cache\n", name.c_str(), ratio);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    theFolder.reset();
    benchmark::Shutdown();
    return 0;
}
