#include "platform/report/ReportPreparer.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExpression.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool HasText(TReportView::TKind kind) {
    return kind == TReportView::TKind::Memo || kind == TReportView::TKind::Rectangle
        || kind == TReportView::TKind::RoundRectangle;
}

} // namespace

TReportPreparer::TReportPreparer(TReport &report, TReportTemplate tpl)
    : report_(report), template_(std::move(tpl)) {}

TPreparedReport TReportPreparer::Run() {
    started_ = Now();
    if (report_.OnBeginDoc)
        report_.OnBeginDoc();
    for (TReportPage &page : template_.Pages)
        PreparePage(page);
    if (report_.OnEndDoc)
        report_.OnEndDoc();
    return std::move(result_);
}

void TReportPreparer::PreparePage(TReportPage &page) {
    page_ = &page;
    bands_ = TPageBands::Of(page);
    OpenPage(false);
    PrintBand(bands_.Title);
    if (bands_.PageHeader >= 0) {
        inPageBand_ = true;
        PrintBand(bands_.PageHeader);
        inPageBand_ = false;
    }
    for (const TBandSection &section : bands_.Sections)
        RunSection(section);
    PrintBand(bands_.Summary);
    ClosePage();
}

bool TReportPreparer::AtEnd(TReportDataset *dataset) const {
    return dataset->Eof() || (dataset->StopsOnReportTag() && report_.Tag != 0);
}

void TReportPreparer::RunSection(const TBandSection &section) {
    const QString name = page_->Bands[section.Data].Dataset;
    TReportDataset *dataset = name.isEmpty() ? nullptr : report_.FindDataset(name);
    if (!name.isEmpty() && !dataset)
        throw EReportError(TReportText::tr("The band %1 names the dataset %2, which the report does not have")
                               .arg(page_->Bands[section.Data].Name, name));
    running_.push_back(dataset);
    sums_.emplace_back(section.Footer >= 0 ? &page_->Bands[section.Footer] : nullptr);
    struct TPop {
        std::vector<TReportDataset *> &running;
        std::vector<TReportAggregates> &sums;
        ~TPop() {
            running.pop_back();
            sums.pop_back();
        }
    } pop{running_, sums_};

    auto printRow = [&] {
        if (PrintBand(section.Data))
            sums_.back().AddRow([&](const QString &argument) { return RowValue(argument, dataset); });
        for (const TBandSection &child : section.Children)
            RunSection(child);
    };
    if (!dataset) {
        PrintBand(section.Header);
        printRow();
        PrintBand(section.Footer);
        return;
    }
    dataset->First();
    bool any = false;
    while (!AtEnd(dataset)) {
        if (!any)
            PrintBand(section.Header);
        any = true;
        printRow();
        // A stop ends the rows before the next one is computed.
        if (dataset->StopsOnReportTag() && report_.Tag != 0)
            break;
        dataset->Next();
    }
    if (any)
        PrintBand(section.Footer);
}

bool TReportPreparer::PrintBand(int index) {
    if (index < 0)
        return false;
    // A chain that comes back to a band it passed ends there. Chains are short.
    std::vector<const TReportBand *> printed;
    TReportBand *band = &page_->Bands[index];
    bool visible = false;
    while (band && std::find(printed.begin(), printed.end(), band) == printed.end()) {
        printed.push_back(band);
        const bool shown = PrintOneBand(*band);
        if (printed.size() == 1)
            visible = shown;
        TReportBand *child = band->ChildBand.isEmpty() ? nullptr : page_->FindBand(band->ChildBand);
        band = child && child->Type == TReportBand::TType::Child ? child : nullptr;
    }
    return visible;
}

bool TReportPreparer::PrintOneBand(TReportBand &band) {
    bool visible = true;
    newPageRequested_ = false;
    if (report_.OnBeginBand)
        report_.OnBeginBand(band, visible);
    if (newPageRequested_ && !inPageBand_ && pageHasBody_)
        OpenPage(true);
    newPageRequested_ = false;
    if (!visible)
        return false;

    double height = 0;
    QList<QStringList> texts;
    QList<TReportView> views = FillViews(band, &height, &texts);
    const bool bodyBand = !inPageBand_ && band.Type != TReportBand::TType::ReportTitle;
    if (bodyBand && pageHasBody_ && curY_ + height > BodyBottom()) {
        OpenPage(true);
        // Only the page number differs on the new page; the texts are expanded again for it.
        for (qsizetype i = 0; i < views.size(); ++i)
            if (HasText(views[i].Kind) && texts[i].join(QString()).contains(QLatin1String("PAGE#")))
                FillText(views[i], texts[i]);
    }
    for (TReportView &view : views) {
        view.X += page_->LeftMargin;
        view.Y += curY_;
        current_.Views << std::move(view);
    }
    curY_ += height;
    pageHasBody_ = pageHasBody_ || bodyBand;
    return true;
}

QList<TReportView> TReportPreparer::FillViews(const TReportBand &band, double *height, QList<QStringList> *texts) {
    QList<TReportView> views;
    views.reserve(band.Views.size());
    *height = band.Height;
    for (const TReportView &source : band.Views) {
        TReportView view = source;
        if (view.Kind == TReportView::TKind::Picture)
            LoadPicture(view);
        QStringList memo = view.Memo;
        if (report_.OnBeforePrint)
            report_.OnBeforePrint(memo, view);
        if (!view.Visible)
            continue;
        if (HasText(view.Kind))
            FillText(view, memo);
        if (band.Stretch && view.Stretch)
            *height = std::max(*height, view.Y + view.Height);
        views << std::move(view);
        *texts << memo;
    }
    // The stretching views of a grown band reach down to its new bottom, so a row's frames line up.
    if (band.Stretch && *height > band.Height)
        for (TReportView &view : views)
            if (view.Stretch)
                view.Height = std::max(view.Height, *height - view.Y);
    return views;
}

void TReportPreparer::FillText(TReportView &view, const QStringList &memo) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QString expanded = ReportExpression::Expand(
        memo.join('\n'), view.DisplayFormat,
        [this, &view](const QString &name) { return Resolve(name, view.DisplayFormat); }, view.DecimalSeparator);
    QStringList paragraphs;
    if (!expanded.isEmpty() || !memo.isEmpty())
        paragraphs = expanded.contains('\n') || expanded.contains('\r') ? expanded.split(lineBreak)
                                                                        : QStringList{expanded};
    view.Memo = layout_.BreakLines(paragraphs, view.Font, view.Width, view.WordWrap);
    if (view.Stretch)
        view.Height = std::max(view.Height, layout_.TextHeight(view.Font, int(view.Memo.size())));
}

void TReportPreparer::LoadPicture(TReportView &view) const {
    if (!view.Picture.isNull())
        return;
    if (!view.PictureFile.isEmpty()) {
        view.Picture.load(view.PictureFile);
    } else if (!view.PictureDataset.isEmpty()) {
        if (const TReportDataset *dataset = report_.FindDataset(view.PictureDataset))
            view.Picture.loadFromData(dataset->FieldBytes(view.PictureField));
    }
}

// The date and time of the preparation print in the regional forms unless
// the memo gives a display format.
TReportValue TReportPreparer::Resolve(const QString &name, const QString &displayFormat) const {
    if (name == QLatin1String("PAGE#"))
        return TReportValue::Integer(result_.Pages.size() + 1);
    if (name == QLatin1String("LINE#"))
        return TReportValue::Integer(!running_.empty() && running_.back() ? running_.back()->RecNo() : 1);
    if (name == QLatin1String("DATE") || name == QLatin1String("TIME")) {
        if (!displayFormat.isEmpty())
            return TReportValue::DateTime(started_);
        return TReportValue::Text(FormatDateTime(name == QLatin1String("DATE") ? ShortDateFormat() : LongTimeFormat(),
                                                 started_));
    }
    QString argument;
    if (ReportExpression::SumArgument(name, &argument)) {
        for (auto frame = sums_.rbegin(); frame != sums_.rend(); ++frame)
            if (const std::optional<double> sum = frame->Sum(argument))
                return TReportValue::Float(*sum);
        return TReportValue::Float(0);
    }
    QString datasetName, field;
    if (ReportExpression::SplitFieldReference(name, &datasetName, &field)) {
        const TReportDataset *dataset = report_.FindDataset(datasetName);
        return dataset ? dataset->FieldValue(field) : TReportValue();
    }
    TReportValue value;
    if (report_.OnGetValue)
        report_.OnGetValue(name, value);
    return value;
}

TReportValue TReportPreparer::RowValue(const QString &argument, const TReportDataset *dataset) const {
    QString name = argument;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2).trimmed();
    if (dataset && dataset->HasField(name))
        return dataset->FieldValue(name);
    return Resolve(name, QString());
}

double TReportPreparer::BodyBottom() const {
    const double footer = bands_.PageFooter >= 0 ? page_->Bands[bands_.PageFooter].Height : 0;
    return page_->Height - page_->BottomMargin - footer;
}

void TReportPreparer::OpenPage(bool withHeader) {
    ClosePage();
    current_ = {page_->Width, page_->Height, page_->Landscape, {}};
    pageOpen_ = true;
    pageHasBody_ = false;
    curY_ = page_->TopMargin;
    const int number = int(result_.Pages.size()) + 1;
    if (report_.OnProgress)
        report_.OnProgress(number);
    if (report_.OnBeginPage)
        report_.OnBeginPage(number);
    if (withHeader && bands_.PageHeader >= 0) {
        inPageBand_ = true;
        PrintBand(bands_.PageHeader);
        inPageBand_ = false;
    }
}

void TReportPreparer::ClosePage() {
    if (!pageOpen_)
        return;
    if (bands_.PageFooter >= 0) {
        inPageBand_ = true;
        curY_ = BodyBottom();
        PrintBand(bands_.PageFooter);
        inPageBand_ = false;
    }
    result_.Pages << std::move(current_);
    pageOpen_ = false;
}
