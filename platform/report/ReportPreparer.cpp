/*
 * Lays a report template out into finished pages. For each template page it sorts the bands into
 * sections, runs every section's dataset row by row with nested sections inside each row, and
 * sends each band through one path: ask the handler, fill the views, break the page if needed,
 * place. Printed rows are then counted into the aggregates of the running sections, the page and
 * the report. The current page, the vertical position, the kept header and the running sections
 * are shared state, so the order of steps around a page break matters.
 */
#include "platform/report/ReportPreparer.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/BandSplit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExpression.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The kinds whose memo is expanded and broken into lines; the memo of other kinds is left as it
// is.
bool HasText(TReportView::TKind kind) {
    return kind == TReportView::TKind::Memo || kind == TReportView::TKind::Rectangle
        || kind == TReportView::TKind::RoundRectangle;
}

// A template's fixed lines print in the language the report is built in:
// the built-in templates write theirs in Russian, as message ids, and a
// line the catalogue does not know prints as it stands. Once a build, not
// once a print: a month of a fleet prints hundreds of thousands of lines.
TReportTemplate InTheBuildsLanguage(TReportTemplate tpl) {
    // Runs before any reference is expanded, so the message id is the whole line with its
    // brackets, and a translation has to carry them too.
    for (TReportPage &page : tpl.Pages)
        for (TReportBand &band : page.Bands)
            for (TReportView &view : band.Views)
                for (QString &line : view.Memo)
                    if (!line.isEmpty())
                        line = QCoreApplication::translate("TReportTemplate", line.toUtf8().constData());
    return tpl;
}

// The footer and the child bands chained to it, whose views print its aggregates.
QList<const TReportBand *> ChainOf(TReportPage &page, int index) {
    QList<const TReportBand *> chain;
    const TReportBand *band = index >= 0 ? &page.Bands[index] : nullptr;
    // The contains test ends a chain that leads back to one of its own bands; an index of -1 gives
    // an empty chain.
    while (band && !chain.contains(band)) {
        chain << band;
        const TReportBand *child = band->ChildBand.isEmpty() ? nullptr : page.FindBand(band->ChildBand);
        band = child && child->Type == TReportBand::TType::Child ? child : nullptr;
    }
    return chain;
}

// Restores a member when the scope ends, also through an exception.
template <class T>
struct TRestore {
    T &member;
    T saved;
    // The old value is copied to saved before the member is overwritten, so scopes can nest and
    // unwind in reverse.
    TRestore(T &m, T value) : member(m), saved(m) { member = std::move(value); }
    ~TRestore() { member = std::move(saved); }
};

} // namespace

TReportPreparer::TReportPreparer(TReport &report, TReportTemplate tpl)
    : report_(report), template_(InTheBuildsLanguage(std::move(tpl))) {}

// Moves the result out at the end, so a preparer serves for one run.
TPreparedReport TReportPreparer::Run() {
    // Taken once, so DATE and TIME print the same moment on the first page and the last.
    started_ = Now();
    if (report_.OnBeginDoc)
        report_.OnBeginDoc();
    for (qsizetype i = 0; i < template_.Pages.size(); ++i) {
        bool visible = true;
        if (report_.OnBeginTemplatePage)
            report_.OnBeginTemplatePage(int(i), visible);
        if (visible)
            PreparePage(template_.Pages[i]);
    }
    if (report_.OnEndDoc)
        report_.OnEndDoc();
    return std::move(result_);
}

void TReportPreparer::PreparePage(TReportPage &page) {
    page_ = &page;
    bands_ = TPageBands::Of(page);
    QStringList topBands;
    // A SUM that names no band in the page footer or the summary adds the rows of these outermost
    // data bands; nested ones have to be named.
    for (const TBandSection &section : bands_.Sections)
        topBands << page.Bands[section.Data].Name;
    // Both sets are made anew for each template page, and before OpenPage, which restarts the
    // page's set.
    pageSums_.emplace(ChainOf(page, bands_.PageFooter), topBands);
    reportSums_.emplace(ChainOf(page, bands_.Summary), topBands);
    // The first page opens without its header, because the title prints above it.
    OpenPage(false);
    PrintBand(bands_.Title);
    PrintPageBand(bands_.PageHeader);
    for (const TBandSection &section : bands_.Sections)
        RunSection(section);
    PrintBand(bands_.Summary, &*reportSums_);
    ClosePage();
}

bool TReportPreparer::AtEnd(TReportDataset *dataset) const {
    return dataset->Eof() || (dataset->StopsOnReportTag() && report_.Tag != 0);
}

// Runs one section and, through PrintRow, the sections nested in its rows. A band without a
// dataset name prints one row; a name the report does not know is an error.
void TReportPreparer::RunSection(const TBandSection &section) {
    const TReportBand &data = page_->Bands[section.Data];
    TReportDataset *dataset = data.Dataset.isEmpty() ? nullptr : report_.FindDataset(data.Dataset);
    if (!data.Dataset.isEmpty() && !dataset)
        throw EReportError(TReportText::tr("The band %1 names the dataset %2, which the report does not have")
                               .arg(data.Name, data.Dataset));
    running_.push_back({dataset, TReportAggregates(ChainOf(*page_, section.Footer), {data.Name})});
    const std::size_t repeats = repeatedHeaders_.size();
    // Undoes this section's entries also when a handler throws. Cutting the list back to its
    // earlier length drops the repeated header this section added.
    struct TPop {
        TReportPreparer &preparer;
        std::size_t repeats;
        ~TPop() {
            preparer.running_.pop_back();
            preparer.repeatedHeaders_.resize(repeats);
        }
    } pop{*this, repeats};
    const TReportAggregates *sums = &running_.back().Sums;

    auto printHeader = [&] {
        if (section.Header < 0)
            return;
        // Notes where the header begins before it prints, so that it can move to the next page
        // together with its first row. Place adds the unexpanded texts while this is set.
        kept_ = TKeptHeader{&data, current_.Views.size(), curY_, pageHasBody_, {}};
        PrintBand(section.Header);
    };
    if (!dataset) {
        printHeader();
        PrintRow(section, dataset);
        PrintBand(section.Footer, sums);
        return;
    }
    dataset->First();
    bool any = false;
    while (!AtEnd(dataset)) {
        // The header waits until a first row is known, so an empty dataset prints none here, and
        // its views can already read that row's fields.
        if (!any)
            printHeader();
        PrintRow(section, dataset);
        // Added only after the first row: until then a page break moves the header itself, and a
        // repeated one would print it twice.
        if (!any && section.Header >= 0 && page_->Bands[section.Header].Repeat)
            repeatedHeaders_.push_back(section.Header);
        any = true;
        // A stop ends the rows before the next one is computed.
        if (dataset->StopsOnReportTag() && report_.Tag != 0)
            break;
        dataset->Next();
    }
    // A header whose data band never became visible is still kept here; left in place, it would go
    // on collecting the texts of later bands.
    if (kept_ && kept_->DataBand == &data)
        kept_.reset();
    if (!any && section.Header >= 0 && page_->Bands[section.Header].PrintIfEmpty)
        PrintBand(section.Header);
    if (any || (section.Footer >= 0 && page_->Bands[section.Footer].PrintIfEmpty))
        PrintBand(section.Footer, sums);
}

void TReportPreparer::PrintRow(const TBandSection &section, TReportDataset *dataset) {
    // A hidden row is not counted, yet its nested sections still run. Counting comes before them,
    // so their bands already see this row in the running values.
    if (PrintBand(section.Data))
        CountRow(page_->Bands[section.Data].Name, dataset);
    for (const TBandSection &child : section.Children)
        RunSection(child);
}

// The row goes to the outer sections too, so an outer footer can add up an inner band. It is
// counted after printing: if a page holds 10 and 20 and the row with 30 breaks it, the old footer
// prints 30 and the new page starts with the 30 of that row.
void TReportPreparer::CountRow(const QString &band, const TReportDataset *dataset) {
    const auto evaluate = [&](const QString &argument) { return RowValue(argument, dataset); };
    for (TRunningSection &section : running_)
        section.Sums.AddRow(band, evaluate);
    pageSums_->AddRow(band, evaluate);
    reportSums_->AddRow(band, evaluate);
}

// Prints the band and its chain of children. The answer tells only whether the first band was
// visible; a hidden band does not stop its children.
bool TReportPreparer::PrintBand(int index, const TReportAggregates *sums) {
    if (index < 0)
        return false;
    // A page break in the midst of a section footer prints a page footer with other aggregates;
    // the section's own come back afterwards.
    TRestore<const TReportAggregates *> printing(printingSums_, sums);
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
    // Cleared before the handler runs, so only a request made for this band counts, and again
    // below so it does not reach the next one.
    newPageRequested_ = false;
    if (report_.OnBeginBand)
        report_.OnBeginBand(band, visible);
    // Comes before the visibility test, so a hidden band can still force a page. A page without
    // body is not left, which avoids empty pages.
    if (newPageRequested_ && !inPageBand_ && pageHasBody_)
        OpenPage(true);
    newPageRequested_ = false;
    if (!visible)
        return false;

    double height = 0;
    QList<QStringList> texts;
    // Filled after a requested page break, so PAGE# already names the new page.
    QList<TReportView> views = FillViews(band, &height, &texts);
    // The title does not count as body, so a break is never made just to move it or what follows
    // it off an otherwise empty page.
    const bool bodyBand = !inPageBand_ && band.Type != TReportBand::TType::ReportTitle;
    const bool firstRow = kept_ && kept_->DataBand == &band;
    if (bodyBand && curY_ + height > BodyBottom()) {
        // The header moves only when something stood above it. Otherwise its page would be left
        // empty, and the row goes on alone.
        if (firstRow && kept_->PageHadBody && kept_->From < current_.Views.size()) {
            MoveKeptHeader();
            RefillPageNumbers(views, texts);
        } else if (pageHasBody_) {
            OpenPage(true);
            RefillPageNumbers(views, texts);
        }
    }
    // Dropped before the row is placed, so that Place does not add the row's texts to those of the
    // header.
    if (firstRow)
        kept_.reset();
    // Still too high after a possible break means the band is cut. Page bands are placed whole,
    // since a cut would open another page from inside OpenPage or ClosePage.
    if (!inPageBand_ && curY_ + height > BodyBottom())
        PlaceSplit(std::move(views), height);
    else
        Place(std::move(views), texts, height);
    pageHasBody_ = pageHasBody_ || bodyBand;
    return true;
}

// Turns positions within the band into positions on the page and moves curY_ down. While a header
// is kept, texts needs an entry for each view.
void TReportPreparer::Place(QList<TReportView> views, const QList<QStringList> &texts, double height) {
    for (qsizetype i = 0; i < views.size(); ++i) {
        views[i].X += page_->LeftMargin;
        views[i].Y += curY_;
        current_.Views << std::move(views[i]);
        if (kept_)
            kept_->Texts << texts[i];
    }
    curY_ += height;
}

// Places what fits, opens a page and goes on with the rest. If the cuts fall exactly at the room,
// a height of 1000 with 300 left and 600 on later pages gives pieces of 300, 600 and 100.
void TReportPreparer::PlaceSplit(QList<TReportView> views, double height) {
    // A header cut over pages cannot go on with its first row any more.
    kept_.reset();
    for (;;) {
        const double room = BodyBottom() - curY_;
        // With less than one pixel of room a cut would make no progress, so the piece is placed as
        // it is and the loop ends.
        if (height <= room || room < 1) {
            Place(std::move(views), QList<QStringList>(views.size()), height);
            return;
        }
        TBandCut cut = BandSplit::Cut(views, height, room, layout_);
        Place(std::move(cut.Top), QList<QStringList>(cut.Top.size()), cut.TopHeight);
        if (cut.Clipped)
            MarkClipped();
        pageHasBody_ = true;
        if (cut.Rest.isEmpty())
            return; // what is left of the band is empty space

        OpenPage(true);
        views = std::move(cut.Rest);
        height = cut.RestHeight;
    }
}

// What a view lost at the page edge is told on the page, above the edge.
void TReportPreparer::MarkClipped() {
    TReportView mark;
    mark.Name = QStringLiteral("ClippedMark");
    mark.Font.Size = 7;
    mark.Font.Color = 0x0000FF;
    mark.FillColor = clWhite;
    mark.HAlign = THAlign::Right;
    mark.WordWrap = false;
    mark.Memo = QStringList{TReportText::tr("(cut off at the page edge)")};
    mark.Width = page_->Width - page_->LeftMargin - page_->RightMargin;
    mark.Height = layout_.TextHeight(mark.Font, 1);
    mark.X = page_->LeftMargin;
    // Place has already moved curY_ to the lower edge of the piece, so the mark lies over its last
    // line. It has to be added before OpenPage closes this page.
    mark.Y = curY_ - mark.Height;
    current_.Views << mark;
}

// Takes the header off the page before OpenPage, which closes that page and stores it with its
// footer.
void TReportPreparer::MoveKeptHeader() {
    TKeptHeader kept = std::move(*kept_);
    kept_.reset();
    QList<TReportView> views = current_.Views.mid(kept.From);
    current_.Views.resize(kept.From);
    const double height = curY_ - kept.Top;
    curY_ = kept.Top;
    OpenPage(true);
    // Shifts by the difference of the two starting points: from a Top of 850 to a curY_ of 120 a
    // view at 855 lands at 125.
    for (TReportView &view : views)
        view.Y += curY_ - kept.Top;
    RefillPageNumbers(views, kept.Texts);
    current_.Views << views;
    curY_ += height;
    pageHasBody_ = true;
}

// Only the page number differs on a new page; the texts are expanded again for it.
void TReportPreparer::RefillPageNumbers(QList<TReportView> &views, const QList<QStringList> &texts) {
    // Works from the unexpanded text, as the printed one no longer shows where the number stood.
    // The band's height stays as first measured.
    for (qsizetype i = 0; i < views.size() && i < texts.size(); ++i)
        if (HasText(views[i].Kind) && texts[i].join(QString()).contains(QLatin1String("PAGE#")))
            FillText(views[i], texts[i]);
}

// Gives the visible views, the band's height and, in step with the views, their unexpanded texts
// for a later refill.
QList<TReportView> TReportPreparer::FillViews(const TReportBand &band, double *height, QList<QStringList> *texts) {
    QList<TReportView> views;
    views.reserve(band.Views.size());
    *height = band.Height;
    for (const TReportView &source : band.Views) {
        // A copy, so expanded text and grown heights do not stay in the template for the next row.
        TReportView view = source;
        if (view.Kind == TReportView::TKind::Picture)
            LoadPicture(view);
        QStringList memo = view.Memo;
        if (report_.OnBeforePrint)
            report_.OnBeforePrint(memo, view);
        // Tested after OnBeforePrint, because the handler may hide the view.
        if (!view.Visible)
            continue;
        if (HasText(view.Kind))
            FillText(view, memo);
        // In a band 20 high, a view at 2 that grows to 50 makes the band 52; a stretching
        // neighbour at 2 with height 18 is then drawn 50 high.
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
    // The pair comes first in the pattern, so it counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // The lines are joined before expansion, so a reference may span several of them, and line
    // breaks inside a value become paragraphs as well.
    const QString expanded = ReportExpression::Expand(
        memo.join('\n'), view.DisplayFormat,
        [this, &view](const QString &name) { return Resolve(name, view.DisplayFormat); }, view.DecimalSeparator);
    QStringList paragraphs;
    // A memo without lines gives no paragraph, while one whose value is empty keeps an empty line.
    if (!expanded.isEmpty() || !memo.isEmpty())
        paragraphs = expanded.contains('\n') || expanded.contains('\r') ? expanded.split(lineBreak)
                                                                        : QStringList{expanded};
    view.Memo = layout_.BreakLines(paragraphs, view.Font, view.Width, view.WordWrap);
    if (view.Stretch)
        view.Height = std::max(view.Height, layout_.TextHeight(view.Font, int(view.Memo.size())));
}

// A picture already in the view wins, then the file, then the dataset field.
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
    // The current page joins the result only when it closes, so with two stored pages the number
    // is 3.
    if (name == QLatin1String("PAGE#"))
        return TReportValue::Integer(result_.Pages.size() + 1);
    if (name == QLatin1String("LINE#"))
        return TReportValue::Integer(!running_.empty() && running_.back().Dataset ? running_.back().Dataset->RecNo()
                                                                                   : 1);
    if (name == QLatin1String("DATE") || name == QLatin1String("TIME")) {
        if (!displayFormat.isEmpty())
            return TReportValue::DateTime(started_);
        return TReportValue::Text(FormatDateTime(name == QLatin1String("DATE") ? ShortDateFormat() : LongTimeFormat(),
                                                 started_));
    }
    // Built-in names and aggregates come before fields, and OnGetValue is asked last, so it cannot
    // replace them.
    if (const std::optional<TAggregateCall> call = TAggregateCall::Of(name))
        return AggregateValue(name, *call);
    QString datasetName, field;
    if (ReportExpression::SplitFieldReference(name, &datasetName, &field)) {
        const TReportDataset *dataset = report_.FindDataset(datasetName);
        // An unknown dataset gives an unset value and is not passed on to OnGetValue.
        return dataset ? dataset->FieldValue(field) : TReportValue();
    }
    TReportValue value;
    if (report_.OnGetValue)
        report_.OnGetValue(name, value);
    return value;
}

// A footer prints its own level's aggregates; elsewhere an aggregate is the
// running value of the innermost section that has it.
TReportValue TReportPreparer::AggregateValue(const QString &name, const TAggregateCall &call) const {
    if (printingSums_)
        if (const std::optional<TReportValue> value = printingSums_->Value(name))
            return *value;
    for (auto section = running_.rbegin(); section != running_.rend(); ++section)
        if (const std::optional<TReportValue> value = section->Sums.Value(name))
            return *value;
    // An aggregate no level holds prints as zero, not as an unset value.
    return call.Kind == TAggregateCall::TKind::Sum ? TReportValue::Float(0) : TReportValue::Integer(0);
}

// The argument of SUM([RUN]) arrives as "[RUN]"; without its brackets it is looked up in the row's
// own dataset first and then resolved like a memo name.
TReportValue TReportPreparer::RowValue(const QString &argument, const TReportDataset *dataset) const {
    QString name = argument;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2).trimmed();
    if (dataset && dataset->HasField(name))
        return dataset->FieldValue(name);
    return Resolve(name, QString());
}

// On a page 1000 high with a bottom margin of 50 and a footer of 30 the body ends at 920.
double TReportPreparer::BodyBottom() const {
    const double footer = bands_.PageFooter >= 0 ? page_->Bands[bands_.PageFooter].Height : 0;
    return page_->Height - page_->BottomMargin - footer;
}

// The flag keeps PrintOneBand from breaking the page or cutting the band, which would call
// OpenPage again from within itself.
void TReportPreparer::PrintPageBand(int index, const TReportAggregates *sums) {
    TRestore<bool> inPageBand(inPageBand_, true);
    PrintBand(index, sums);
}

void TReportPreparer::OpenPage(bool withHeader) {
    ClosePage();
    current_ = {page_->Width, page_->Height, page_->Landscape, {}};
    pageOpen_ = true;
    pageHasBody_ = false;
    curY_ = page_->TopMargin;
    // Restarted after ClosePage has printed the old page's footer and before a row of the new page
    // is counted.
    pageSums_->Restart();
    const int number = int(result_.Pages.size()) + 1;
    if (report_.OnProgress)
        report_.OnProgress(number);
    if (report_.OnBeginPage)
        report_.OnBeginPage(number);
    if (!withHeader)
        return;
    // Page and repeated headers leave pageHasBody_ false, so a page that holds only these still
    // counts as empty.
    PrintPageBand(bands_.PageHeader);
    // Headers of the sections that go on to this page; a kept header being moved is not yet among them.
    TRestore<std::optional<TKeptHeader>> noKeep(kept_, std::nullopt);
    for (const int header : repeatedHeaders_)
        PrintPageBand(header);
}

void TReportPreparer::ClosePage() {
    if (!pageOpen_)
        return;
    if (bands_.PageFooter >= 0) {
        // The footer starts at the body's end, however little the page holds.
        curY_ = BodyBottom();
        PrintPageBand(bands_.PageFooter, &*pageSums_);
    }
    // Stored after the footer has printed, since PAGE# is one more than the stored pages.
    result_.Pages << std::move(current_);
    pageOpen_ = false;
}
