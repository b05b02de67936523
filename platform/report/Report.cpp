#include "platform/report/Report.h"

#include "platform/report/ReportPreparer.h"
#include "platform/report/TemplateXml.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QScopeGuard>

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::LoadTemplate(const QString &fileName) { Template = TemplateXml::LoadFile(fileName); }

void TReport::SaveTemplate(const QString &fileName) const { TemplateXml::SaveFile(Template, fileName); }

void TReport::ClearEvents() {
    OnBeginDoc = nullptr;
    OnEndDoc = nullptr;
    OnBeginPage = nullptr;
    OnBeginTemplatePage = nullptr;
    OnBeginBand = nullptr;
    OnGetValue = nullptr;
    OnBeforePrint = nullptr;
    OnProgress = nullptr;
}

void TReport::AddDataset(TReportDataset *dataset) { datasets_.insert(dataset->Name(), dataset); }

double TReport::CurY() const { return preparer_ ? preparer_->CurY() : 0; }

void TReport::NewPage() {
    if (preparer_)
        preparer_->RequestNewPage();
}

// A preparation that fails takes the earlier pages' file with it, so that
// nothing reads the earlier report back in its place.
void TReport::PrepareReport() {
    auto failed = qScopeGuard([this, keptFor = keptFor_, loadedFrom = loadedFrom_] {
        keptFor_ = keptFor;
        loadedFrom_ = loadedFrom;
        DropPrepared();
    });
    prepared_ = {};
    keptFor_.clear();
    loadedFrom_.clear();
    TReportPreparer preparer(*this, Template);
    preparer_ = &preparer;
    struct TDetach {
        TReportPreparer *&preparer;
        ~TDetach() { preparer = nullptr; }
    } detach{preparer_};
    prepared_ = preparer.Run();
    failed.dismiss();
}

// Pages read from a file are read again; others are laid out again by the
// same template, datasets and events, and the file they stand for is
// written afresh when next asked for.
void TReport::RebuildLostPages() {
    if (prepared_.Pages.intact())
        return;
    if (!loadedFrom_.isEmpty()) {
        if (!PreparedReportFile::Load(loadedFrom_, &prepared_))
            throw EReportError(TReportText::tr("The prepared report %1 cannot be read again").arg(loadedFrom_));
        return;
    }
    const QString keptFor = keptFor_;
    PrepareReport();
    KeepPreparedFor(keptFor);
}

void TReport::DropPrepared() {
    for (const QString &file : {keptFor_, loadedFrom_})
        if (!file.isEmpty())
            QFile::remove(file);
    prepared_ = {};
    keptFor_.clear();
    loadedFrom_.clear();
    keptWritten_ = false;
}

void TReport::SavePreparedReport(const QString &fileName) const { PreparedReportFile::Save(prepared_, fileName); }

void TReport::KeepPreparedFor(const QString &fileName) {
    keptFor_ = fileName;
    keptWritten_ = false;
}

bool TReport::LoadPreparedReport(const QString &fileName) {
    if (!keptFor_.isEmpty() && keptFor_ == fileName) {
        if (!prepared_.Pages.intact()) {
            keptFor_.clear();
            return false;
        }
        if (!keptWritten_ || !QFileInfo::exists(fileName)) {
            // The pages in memory serve either way; a file that cannot be
            // written, or that went away, is written when next asked for.
            try {
                SavePreparedReport(fileName);
                keptWritten_ = true;
            } catch (const EReportError &) {
            }
        }
        return true;
    }
    keptFor_.clear();
    if (!PreparedReportFile::Load(fileName, &prepared_))
        return false;
    loadedFrom_ = fileName;
    return true;
}
