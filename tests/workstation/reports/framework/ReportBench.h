#pragma once

#include "RecordingReport.h"

#include "platform/theme/Theme.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <array>
#include <memory>

// A report window over a temporary reports folder, its list taken from a
// reports menu, every kind made by a recording creator.
class TReportBench {
public:
    // The built-in list: kind = position.
    TReportBench();
    // One entry per kind given, in order; the settings in the folder given,
    // else in one of the bench's own.
    explicit TReportBench(const QList<int> &kinds, const QString &configHome = {});

    // The user's settings (the registry among them) while the bench lives.
    class TConfigHome {
    public:
        explicit TConfigHome(const QString &folder);
        ~TConfigHome();

    private:
        QTemporaryDir own_;
        QByteArray saved_;
    } Config;
    QTemporaryDir Folder;
    TThemeManager Skins;
    QMenu Menu;
    QTreeWidget Tree;
    // Every call the report forms got, in order ("r3 InitReport 5 ...").
    QStringList Log;
    // The values each kind's creator got after the owner, described.
    std::array<QStringList, TReportFactory::KindCount> Arguments;
    // Applied to every form made.
    std::function<void(TRecordingReport &)> Prepare;
    // Last, so that its forms go before what they write into.
    std::unique_ptr<TReportForm> Window;

    // Registers a recording creator for the kind on the window's factory.
    void RegisterRecording(int kind);
    TRecordingReport *Form(int index) const;
    QString FileOf(int index) const { return Window->GetTempFileName(index); }
    TRecordingReport *Made(QWidget *owner, const TProgressEvent &progress, TReportPreview *preview,
                           const QString &fileName, const TStatusCallback &status);
};
