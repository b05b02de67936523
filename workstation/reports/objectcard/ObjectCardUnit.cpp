/*
 * Lets the user pick an object, reads its data in a read-only transaction and prepares the card as
 * a report. InitReport leads to EditParams, where the picker sets ObjectId and ObjectName, and
 * from there to ShowBuilt and Build, which saves the prepared card under CardFileName. ShowCached,
 * Print and Export work with that file and pass Build along as the way to make it. While the
 * report is prepared it calls back into the form, which fills the views from the open object query
 * and from ObjectName, so the queries have to stay open until PrepareReport returns.
 */
#include "workstation/reports/objectcard/ObjectCardUnit.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/folders/DataFolders.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/ObjectTypes.h"
#include "workstation/core/ServerSql.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportFactory.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/objectcard/ObjCardExportFilter.h"
#include "workstation/reports/objectcard/ObjectCardCFG.h"
#include "workstation/reports/objectcard/ObjectCardPicture.h"
#include "workstation/reports/objectcard/ObjectCardTexts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Used twice, and both uses must agree: ReportBeforePrint writes the name in brackets into the
// heading, and ReportGetValue answers it with ObjectName.
const char *const CardNameVariable = "GetObjQueryGROUP_NAME";

TOfficeFont LabelFont(int size, bool bold) {
    TOfficeFont font;
    font.Name = QStringLiteral("Times New Roman");
    font.Size = size;
    font.Bold = bold;
    return font;
}

} // namespace

TObjReportForm::TObjReportForm(QWidget *owner, const TProgressEvent &progress, DbConnection *database,
                               TReportPreview *preview, const QString &fileName, const TStatusCallback &status,
                               QTreeWidget *objectTree)
    : TComForm(owner, progress, database, preview, fileName, status), CardFileName(fileName), OnStatus(status),
      ObjectTree(objectTree), ReadTransaction(new DbTransaction(database, DbIsolation::ReadOnlyReadCommitted, this)),
      GetObjQuery(new DbQuery(database, ReadTransaction, this)), GetOpQuery(new DbQuery(database, ReadTransaction, this)),
      ObjectDS(std::make_unique<TDbQueryDataset>(QStringLiteral("ObjectDS"), GetObjQuery)),
      OpersDS(std::make_unique<TDbQueryDataset>(QStringLiteral("OpersDS"), GetOpQuery)),
      // 16 and 11 pixels of the card's labels, in points.
      ReportTitleLabel(LabelFont(12, true)), TitleLabel(LabelFont(8, true)), TextLabel(LabelFont(8, false)),
      progress_(progress) {
    GetObjQuery->SetSQL(QString::fromLatin1(ServerSql::ObjectCardObject));
    GetOpQuery->SetSQL(QString::fromLatin1(ServerSql::ObjectCardDrivers));
    Report.LoadTemplate(TemplateFile());
    // The report gets bare pointers to datasets the form owns. Report is declared after them in
    // the class and is therefore destroyed before them.
    Report.AddDataset(ObjectDS.get());
    Report.AddDataset(OpersDS.get());
    Report.Preview = preview;
    Report.OnProgress = progress;
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { ReportGetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { ReportBeforePrint(memo, view); };
    // The vehicle rows only for vehicles.
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) {
        // Asked while the report is being prepared, when the object query is open and the type can
        // be read. Other bands keep the visibility they came with.
        if (band.Name == QLatin1String("Child3"))
            visible = ObjectTypes::IsVehicle(ObjectType());
    };
    const QFileInfo file(fileName);
    // Only the last suffix is dropped: "C:/rep/card.1.tmp" gives the base name "C:/rep/card.1".
    ExportFilter = std::make_unique<TObjCardExportFilter>(this, file.path() + u'/' + file.completeBaseName());
    ExportFilter->OnStatus = status;
}

// The prepared report goes with the form.
TObjReportForm::~TObjReportForm() {
    if (!CardFileName.isEmpty())
        QFile::remove(CardFileName);
    // The queries read through the transaction, so they are closed before it is committed.
    CloseQueries();
    if (ReadTransaction->Active())
        ReadTransaction->Commit();
    // The filter holds a plain pointer to this form, so it is released while the form's members
    // are still there.
    ExportFilter.reset();
    // The report's callbacks capture this form, so they are dropped before the members are
    // destroyed.
    Report.ClearEvents();
}

QString TObjReportForm::TemplateFile() { return ProgramFolder() + QStringLiteral("/Reports/ObjectCard.xml"); }

void TObjReportForm::CloseQueries() {
    GetObjQuery->Close();
    GetOpQuery->Close();
}

void TObjReportForm::SetParams() {
    GetObjQuery->ParamByName(QStringLiteral("GROUP_ID")).SetAsInt64(qint64(ObjectId));
    GetOpQuery->ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(ObjectId));
}

// Reads the current record of the object query, so it is meant for the time that query is open.
int TObjReportForm::ObjectType() const {
    return int(ObjectDS->FieldValue(QStringLiteral("OBJECT_TYPE")).AsInteger());
}

// The identifier given here serves as the picker's preselection; the object accepted there
// replaces it.
void TObjReportForm::InitReport(quint64 objectId) {
    ObjectId = objectId;
    SetParams();
    EditParams();
}

void TObjReportForm::EditParams() {
    TObjectRepParams picker(Owner(), MessengerOf(*this));
    // The map's objects are used only if the parent is a report window with a map window;
    // otherwise the tree is copied with an empty set.
    const auto *window = qobject_cast<const TReportForm *>(parent());
    const TSMovePointSet noObjects;
    picker.FillObjectsTree(ObjectTree, window && window->MapWindowForm ? window->MapWindowForm->Objects : noObjects,
                           ObjectId);
    bool waiting = false;
    // Runs on every way out, a cancelled picker and an exception included. The listener then gets
    // pcBuildEnded even if no pcBuildStarted came before, while the cursor is restored only if it
    // was overridden, since the two cursor calls must balance.
    const auto atEnd = qScopeGuard([this, &waiting] {
        if (waiting)
            QApplication::restoreOverrideCursor();
        if (progress_)
            progress_(pcBuildEnded);
    });
    if (picker.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
    if (progress_)
        progress_(pcBuildStarted);
    if (OnStatus)
        OnStatus(scStart, TObjectCardTexts::Preparing());
    // Kept in the form, so that the next EditParams opens the picker with this object preselected.
    ObjectId = picker.SelectedId();
    ObjectName = picker.SelectedCaption();
    SetParams();
    ShowBuilt(Report.Preview, progress_);
}

// The earlier card's file goes first: a build that fails leaves no card to
// print, export or show again.
void TObjReportForm::ShowBuilt(TReportPreview *preview, const TProgressEvent &) {
    Report.Preview = preview;
    QFile::remove(CardFileName);
    CloseQueries();
    if (ReadTransaction->Active())
        ReadTransaction->Commit();
    ReadTransaction->Start();
    GetObjQuery->Open();
    GetOpQuery->Open();
    Build();
    Report.ShowPreparedReport();
}

// The read transaction ends with the build, also when it fails.
void TObjReportForm::Build() {
    ReadTransaction->Start();
    // Set up before the queries are opened, so that an exception in a later step still closes them
    // and then ends the transaction.
    const auto atEnd = qScopeGuard([this] {
        CloseQueries();
        if (ReadTransaction->Active())
            ReadTransaction->Commit();
    });
    SetParams();
    GetObjQuery->Open();
    if (OnStatus)
        OnStatus(1, TObjectCardTexts::Preparing());
    GetOpQuery->Open();
    if (OnStatus) {
        OnStatus(1, TObjectCardTexts::Preparing());
        OnStatus(scFinishing, TObjectCardTexts::Displaying());
    }
    // Pulls the data through the datasets and fires the callbacks, so it must come before the
    // guard closes the queries.
    Report.PrepareReport();
    Report.Tag = Report.PreparedPageCount();
    // The file is written only after the preparation has succeeded, which keeps a failed build
    // from leaving a card behind.
    Report.SavePreparedReport(CardFileName);
    if (OnStatus)
        OnStatus(scEnd, QString());
}

void TObjReportForm::ShowCached(TReportPreview *preview) {
    Report.Preview = preview;
    // Unlike ShowBuilt, this leaves an existing card file in place and hands over Build for the
    // case that a card has to be made.
    TReportSequences::LoadOrBuild(Report, CardFileName, [this] { Build(); });
    Report.ShowPreparedReport();
}

void TObjReportForm::Print() {
    TReportSequences::Print(Report, CardFileName, [this] { Build(); }, Owner(), MessengerOf(*this), PrintDesk);
}

void TObjReportForm::Export() {
    TReportSequences::Export(Report, CardFileName, [this] { Build(); }, *ExportFilter);
}

void TObjReportForm::ReportGetValue(const QString &name, TReportValue &value) {
    if (name == QLatin1String(CardNameVariable))
        value = TReportValue::Text(ObjectName);
}

void TObjReportForm::ReportBeforePrint(QStringList &memo, TReportView &view) {
    const QString &name = view.Name;
    // The names tested here and those known to Caption do not overlap. A view that matches no
    // branch keeps the memo of the template.
    if (name == QLatin1String("Picture1")) {
        SetPicture(view);
    } else if (const std::optional<QString> caption = TObjectCardTexts::Caption(name, ObjectType())) {
        memo = QStringList{*caption};
    } else if (name == QLatin1String("Memo19")) {
        memo = QStringList{ObjectTypes::ObjectTypeName(ObjectType())};
    } else if (name == QLatin1String("Memo2")) {
        // With the English texts the memo becomes "Object card: [GetObjQueryGROUP_NAME]", and for
        // an object picked as "Truck 7" it prints "Object card: Truck 7".
        memo = QStringList{TObjectCardTexts::CardOf() + QStringLiteral(" [") + QLatin1String(CardNameVariable) + u']'};
    } else if (name == QLatin1String("TypeMemo") || name == QLatin1String("Memo29")) {
        // RASH stands beside the winter label Memo6 and RASH2 beside the summer label Memo27. A
        // norm of 12 prints as "12.0", or "12,0" where the decimal separator is a comma.
        const double norm = ObjectDS->FieldValue(name == QLatin1String("TypeMemo") ? QStringLiteral("RASH")
                                                                                   : QStringLiteral("RASH2"))
                                .AsFloat();
        memo = QStringList{FormatFloat(QStringLiteral("0.0"), norm, TextDecimalSeparator())};
    }
}

// A picture that neither reads as JPEG nor in the format its bytes show
// leaves the card without it.
void TObjReportForm::SetPicture(TReportView &view) const {
    view.Picture = ObjectCardPicture::Read(ObjectDS->FieldBytes(QStringLiteral("IMAGE")));
    // Set both ways, so a view hidden for an object without a picture shows again for one that has
    // it.
    view.Visible = !view.Picture.isNull();
}

void RegisterObjectCard(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(5, ReportCreator::ProgressFirst([](QWidget *owner, TProgressEvent progress,
                                                        DbConnection *database, TReportPreview *preview,
                                                        const QString &fileName, TStatusCallback status,
                                                        QTreeWidget *tree) -> TComForm * {
                         return new TObjReportForm(owner, progress, database, preview, fileName, status, tree);
                     }));
}
