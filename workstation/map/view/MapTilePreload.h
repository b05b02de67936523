#pragma once

#include "platform/mapcontrol/MapWinMap.h"
#include "platform/threads/WorkerThread.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TMapTiles;

// The levels and the mode of a tile pre-load, kept in the dispatcher's
// settings. The load mode and the day limit are stored but not offered.
class TMapLoadForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int FirstLevel = 12;
    static constexpr int LastLevel = 20;

    explicit TMapLoadForm(QWidget *owner = nullptr);

    void SetLevels(int fromLevel, int toLevel);
    int GetFromLevel() const;
    int GetToLevel() const;
    void SetLoadMode(int mode);
    int GetLoadMode() const;
    void LoadSettings();
    void SaveSettings();
    void OKButtonClick();

    QComboBox *FromComboBox;
    QComboBox *ToComboBox;
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QRadioButton *LoadEmptyRadioButton;
    QRadioButton *sRadioButton2;
    QRadioButton *AllRadioButton;
    QSpinBox *DayEdit;

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    QLabel *fromLabel_;
    QLabel *toLabel_;
};

// Fetches the tiles of a box into the map's disk cache level by level and
// reports after each level. It frees itself when it ends.
class TFetchMapThread : public TWorkerThread {
    Q_OBJECT

public:
    using TProgressEvent = std::function<void(int tiles, int levelPercent, double megabytes, int totalPercent)>;

    TGeoExtents Extents;
    TMapTiles *Tiles = nullptr;
    int FromLevel = 0;
    int ToLevel = 0;
    int CurrentLevel = 0;
    // Runs on the main thread; cleared there by whoever stops listening.
    TProgressEvent OnProgress;

    TFetchMapThread();
    ~TFetchMapThread() override;
    // Asks the thread to end; the level being fetched sends no new request.
    void Stop();

protected:
    void Execute() override;
    virtual int PrefetchLevel(int level);
    void ReportProgress(int percent);
    const std::atomic_bool &StopFlag() const { return stop_; }

private:
    std::atomic_bool stop_{false};
};

// The pre-load's progress: a small window on top with the level's and the
// whole download's bars. It owns the thread; closing it stops the thread and
// no report reaches it afterwards.
class TMapLoadPrgForm : public QWidget {
    Q_OBJECT

public:
    // The thread to drive; a plain TFetchMapThread when none is given.
    explicit TMapLoadPrgForm(QWidget *owner = nullptr, TFetchMapThread *thread = nullptr);
    ~TMapLoadPrgForm() override;

    void SetCaptions(int mode);
    void ShowProgress(int tiles, int levelPercent, double megabytes, int totalPercent);

    QPointer<TFetchMapThread> Thread;
    QGroupBox *GroupBox1;
    QProgressBar *LayerBar;
    QProgressBar *CommonBar;
    QGroupBox *CountGroup; // hidden: the tiles and megabytes
    QLabel *TilesValue;
    QLabel *MegabytesValue;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void StopThread();

    QLabel *layerLabel_;
    QLabel *commonLabel_;
    QLabel *tilesLabel_;
    QLabel *megabytesLabel_;
};
