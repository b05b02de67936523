#include "platform/report/Report.h"

#include "platform/report/ReportPreparer.h"
#include "platform/report/TemplateXml.h"

#include <QPrinter>

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::LoadTemplate(const QString &fileName) { Template = TemplateXml::LoadFile(fileName); }

void TReport::SaveTemplate(const QString &fileName) const { TemplateXml::SaveFile(Template, fileName); }

void TReport::AddDataset(TReportDataset *dataset) { datasets_.insert(dataset->Name(), dataset); }

double TReport::CurY() const { return preparer_ ? preparer_->CurY() : 0; }

void TReport::NewPage() {
    if (preparer_)
        preparer_->RequestNewPage();
}

void TReport::PrepareReport() {
    prepared_ = {};
    TReportPreparer preparer(*this, Template);
    preparer_ = &preparer;
    struct TDetach {
        TReportPreparer *&preparer;
        ~TDetach() { preparer = nullptr; }
    } detach{preparer_};
    prepared_ = preparer.Run();
}

void TReport::SavePreparedReport(const QString &fileName) const { PreparedReportFile::Save(prepared_, fileName); }

bool TReport::LoadPreparedReport(const QString &fileName) { return PreparedReportFile::Load(fileName, &prepared_); }
