#pragma once

#include <QObject>

// Qt's X11 plugin ends the program with exit(1) as soon as it finds its
// connection to the X server broken (the server ended, the link to it
// dropped), from inside whichever event loop runs: no close runs, and
// exit() destroys the libraries' statics under threads still at work. The
// plugin warns first, on the main thread; this hears that warning and emits
// Lost there while everything still stands. Every event loop from then on
// would end the program the same way, so a receiver finishes its work
// without one and shows nothing; the process then ends with ExitCode,
// without the exit handlers. One instance per program.
class TEndOnDisplayLoss : public QObject {
    Q_OBJECT

public:
    static constexpr int ExitCode = 1;

    explicit TEndOnDisplayLoss(QObject *parent = nullptr);
    ~TEndOnDisplayLoss() override;

signals:
    void Lost();
};
