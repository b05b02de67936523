/*
 * Reads the XML form of a report template in one forward pass and builds its pages, bands and
 * views, throwing EReportError at the first fault. Each level reads the attributes of its element
 * first and then loops over the children, because moving the stream forward drops the attributes.
 * Names that refer to other bands are gathered with their places during the pass and checked once
 * the page is complete. Unexpected elements stop the reading, while attributes with unknown names
 * pass unnoticed.
 */
#include "platform/report/TemplateXml.h"

#include "platform/files/SystemReason.h"
#include "platform/report/ReportAggregates.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// Reads one template; any fault throws with the place the reader stands on.
class TTemplateReader {
public:
    TTemplateReader(QIODevice *device, QString fileName) : xml_(device), fileName_(std::move(fileName)) {}

    TReportTemplate Read() {
        // A file that is not XML at all fails here, before a root is found, so it is reported as
        // foreign and not as a damaged template.
        if (!xml_.readNextStartElement()) {
            if (xml_.hasError())
                Foreign();
            Fail(TReportText::tr("the file holds no template"));
        }
        if (xml_.name() != QLatin1String("report-template"))
            Foreign();
        // A missing version reads as 0, which the range check below refuses.
        const int version = Integer("version", 0);
        if (version < 1 || version > TemplateXml::Version)
            Fail(TReportText::tr("the template format version %1 is not known").arg(version));
        TReportTemplate tpl;
        while (NextChild("page"))
            tpl.Pages << ReadPage();
        CheckEnd();
        return tpl;
    }

private:
    [[noreturn]] void Foreign() const {
        throw EReportError(TReportText::tr("The file %1 is not a report template of this program").arg(fileName_));
    }

    // A name a view or band gives, to be found once the page's bands are all read.
    struct TPlace {
        QString Name;
        qint64 Line, Column;
    };

    // Reports the reader's current position, so it fits only faults noticed before the stream
    // moves on. Faults found later go through FailAt with a saved place.
    [[noreturn]] void Fail(const QString &what) const { FailAt({{}, xml_.lineNumber(), xml_.columnNumber()}, what); }

    [[noreturn]] void FailAt(const TPlace &place, const QString &what) const {
        throw EReportError(TReportText::tr("The template %1 is damaged at line %2, column %3: %4")
                               .arg(fileName_).arg(place.Line).arg(place.Column).arg(what));
    }

    // Accepts a null pointer, so the result of a failed lookup can be passed in directly.
    static bool IsDataBand(const TReportBand *band) {
        using TType = TReportBand::TType;
        return band && (band->Type == TType::MasterData || band->Type == TType::DetailData
                        || band->Type == TType::SubdetailData);
    }

    // True at the next child element, which must be named `expected`; false at the parent's end.
    bool NextChild(const char *expected) {
        // readNextStartElement returns false both at the parent's end tag and on a parse error;
        // only hasError tells them apart. The previous child must have been read up to its own end
        // tag, otherwise that tag would be taken for the parent's.
        if (!xml_.readNextStartElement()) {
            if (xml_.hasError())
                Fail(xml_.errorString());
            return false;
        }
        if (xml_.name() != QLatin1String(expected))
            Fail(TReportText::tr("unexpected element <%1>").arg(xml_.name().toString()));
        return true;
    }

    // The stream is parsed only as far as it is pulled, so a fault after the root's end tag would
    // go unnoticed without reading to the very end.
    void CheckEnd() {
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement())
                Fail(TReportText::tr("unexpected element <%1>").arg(xml_.name().toString()));
        }
        if (xml_.hasError())
            Fail(xml_.errorString());
    }

    // A missing attribute and an empty one both give an empty string here. Where the difference
    // matters, Has is asked first: an empty number, flag or colour is an error, a missing one
    // takes the fallback.
    QString Text(const char *name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool Has(const char *name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    [[noreturn]] void BadValue(const char *name) const {
        Fail(TReportText::tr("the attribute %1 has a wrong value \"%2\"").arg(QLatin1String(name), Text(name)));
    }

    double Number(const char *name, double fallback) const {
        if (!Has(name))
            return fallback;
        bool ok = false;
        const double value = Text(name).toDouble(&ok);
        // The isfinite test is needed besides the range, because NaN compares false with both
        // limits and would pass them.
        if (!ok || !std::isfinite(value) || value < -100000 || value > 100000)
            BadValue(name);
        return value;
    }

    int Integer(const char *name, int fallback) const {
        if (!Has(name))
            return fallback;
        bool ok = false;
        const int value = Text(name).toInt(&ok);
        if (!ok)
            BadValue(name);
        return value;
    }

    bool Flag(const char *name, bool fallback) const {
        if (!Has(name))
            return fallback;
        const QString text = Text(name);
        if (text != "true" && text != "false")
            BadValue(name);
        return text == "true";
    }

    TColor Colour(const char *name, TColor fallback) const {
        if (!Has(name))
            return fallback;
        const QString text = Text(name);
        if (text == "none")
            return clNone;
        bool ok = false;
        // The digits are the TColor value itself: "#0000ff" becomes 0x0000FF, which is red in
        // 0x00BBGGRR order and not blue as in HTML. The length test below keeps the value within
        // six digits.
        const uint value = text.mid(1).toUInt(&ok, 16);
        if (!text.startsWith('#') || text.size() != 7 || !ok)
            BadValue(name);
        return value;
    }

    // One of `names`, by its place in the list.
    int Choice(const char *name, const QStringList &names, int fallback) const {
        if (!Has(name))
            return fallback;
        const int index = names.indexOf(Text(name));
        if (index < 0)
            BadValue(name);
        return index;
    }

    TReportPage ReadPage() {
        TReportPage page;
        page.Width = Number("width", page.Width);
        page.Height = Number("height", page.Height);
        page.Landscape = Choice("orientation", {"portrait", "landscape"}, 0) == 1;
        page.LeftMargin = Number("left", page.LeftMargin);
        page.TopMargin = Number("top", page.TopMargin);
        page.RightMargin = Number("right", page.RightMargin);
        page.BottomMargin = Number("bottom", page.BottomMargin);
        // The default page passes with 794 - 38 - 38 = 718 pixels of width. A page whose margins
        // use up exactly its whole size is refused too.
        if (page.Width <= page.LeftMargin + page.RightMargin || page.Height <= page.TopMargin + page.BottomMargin)
            Fail(TReportText::tr("the page leaves no room inside its margins"));
        // Both lists belong to one page, so a reference can be met only by a band of the same
        // page.
        children_.clear();
        dataBandsNamed_.clear();
        while (NextChild("band")) {
            // Must come before ReadBand, which moves the stream to the band's end tag, where the
            // attributes and the place of the start tag are gone.
            if (!Text("child").isEmpty())
                children_ << TPlace{Text("child"), xml_.lineNumber(), xml_.columnNumber()};
            page.Bands << ReadBand();
        }
        // Checked only now because a band may name a child band that stands further down the page.
        for (const TPlace &place : children_) {
            const TReportBand *child = page.FindBand(place.Name);
            if (!child || child->Type != TReportBand::TType::Child)
                FailAt(place, TReportText::tr("there is no child band \"%1\"").arg(place.Name));
        }
        for (const TPlace &place : dataBandsNamed_)
            if (!IsDataBand(page.FindBand(place.Name)))
                FailAt(place, TReportText::tr("there is no data band \"%1\"").arg(place.Name));
        return page;
    }

    TReportBand ReadBand() {
        TReportBand band;
        if (!BandTypeFromName(Text("type"), &band.Type))
            BadValue("type");
        band.Name = Text("name");
        band.Dataset = Text("dataset");
        band.Height = Number("height", 0);
        band.Stretch = Flag("stretch", false);
        band.ChildBand = Text("child");
        band.PrintIfEmpty = Flag("print-if-empty", false);
        band.Repeat = Flag("repeat", false);
        // The attributes are all read by this point. The loop ends on the band's end tag, where
        // NextChild in ReadPage goes on from.
        while (NextChild("view"))
            band.Views << ReadView();
        return band;
    }

    TReportView ReadView() {
        TReportView view;
        if (!ViewKindFromName(Text("kind"), &view.Kind))
            BadValue("kind");
        view.Name = Text("name");
        view.X = Number("x", 0);
        view.Y = Number("y", 0);
        view.Width = Number("width", 0);
        view.Height = Number("height", 0);
        view.Tag = Text("tag");
        view.Visible = Flag("visible", true);
        view.FillColor = Colour("fill", clNone);
        // The index is cast straight to the enumerator, so these lists must keep the order of
        // THAlign and TVAlign: "center" is at place 1, as THAlign::Center is.
        view.HAlign = THAlign(Choice("halign", {"left", "center", "right"}, 0));
        view.VAlign = TVAlign(Choice("valign", {"top", "center", "bottom"}, 0));
        view.WordWrap = Flag("wrap", true);
        view.Stretch = Flag("stretch", false);
        view.DisplayFormat = Text("format");
        // When the attribute is absent the separator stays null, which stands for the desktop's.
        // An attribute that is present but empty is refused.
        if (Has("decimal-separator")) {
            const QString separator = Text("decimal-separator");
            if (separator.size() != 1)
                BadValue("decimal-separator");
            view.DecimalSeparator = separator[0];
        }
        // The children of a view have several names, so NextChild does not fit. ReadViewPart must
        // leave the stream on the end tag of the part it was given.
        while (xml_.readNextStartElement())
            ReadViewPart(view);
        if (xml_.hasError())
            Fail(xml_.errorString());
        return view;
    }

    void ReadViewPart(TReportView &view) {
        const auto name = xml_.name();
        if (name == QLatin1String("line")) {
            // Saved before readElementText moves the stream past the text, so that a fault in the
            // line, or a missing band found at the end of the page, is reported where the line
            // begins.
            const qint64 line = xml_.lineNumber(), column = xml_.columnNumber();
            view.Memo << xml_.readElementText();
            QStringList bands;
            if (const QString fault = ReportFunctions::Check(view.Memo.last(), &bands); !fault.isEmpty())
                FailAt({{}, line, column}, fault);
            // The bands named in the line may not have been read yet, so ReadPage checks them
            // after its band loop.
            for (const QString &band : bands)
                dataBandsNamed_ << TPlace{band, line, column};
        } else if (name == QLatin1String("font")) {
            view.Font.Name = Text("name");
            view.Font.Size = Number("size", view.Font.Size);
            view.Font.Bold = Flag("bold", false);
            view.Font.Italic = Flag("italic", false);
            view.Font.Underline = Flag("underline", false);
            view.Font.Color = Colour("color", clBlack);
            view.Font.Charset = Integer("charset", view.Font.Charset);
            // Goes to the font's end tag. Without it the loop in ReadView would meet that tag,
            // take it for the end of the view and drop the parts that follow.
            xml_.skipCurrentElement();
        } else if (name == QLatin1String("frame")) {
            const QStringList sides{"left", "top", "right", "bottom"};
            for (const QString &side : Text("lines").split(' ', Qt::SkipEmptyParts)) {
                if (!sides.contains(side))
                    BadValue("lines");
                // The order of the sides matches the bits of TReportFrame::Side: left is 1 << 0
                // and bottom is 1 << 3, so "left bottom" gives 9. A side named twice changes
                // nothing.
                view.Frame.Lines |= 1 << sides.indexOf(side);
            }
            view.Frame.Width = Number("width", 1);
            view.Frame.Color = Colour("color", clBlack);
            xml_.skipCurrentElement();
        } else if (name == QLatin1String("picture")) {
            // The attributes are taken before readElementText, which leaves the start tag.
            view.PictureFile = Text("file");
            view.PictureDataset = Text("dataset");
            view.PictureField = Text("field");
            const QByteArray data = QByteArray::fromBase64(xml_.readElementText().toLatin1());
            // An element without image data is valid: the picture then comes from the file or the
            // dataset field.
            if (!data.isEmpty() && !view.Picture.loadFromData(data, "PNG"))
                Fail(TReportText::tr("the picture cannot be read"));
        } else {
            Fail(TReportText::tr("unexpected element <%1>").arg(name.toString()));
        }
        // readElementText and skipCurrentElement report no fault by themselves, so the stream is
        // asked here, after whichever branch ran.
        if (xml_.hasError())
            Fail(xml_.errorString());
    }

    QXmlStreamReader xml_;
    QString fileName_;
    // Filled and checked by ReadPage.
    QList<TPlace> children_;
    // Filled by ReadViewPart while the bands are read, checked by ReadPage after them.
    QList<TPlace> dataBandsNamed_;
};

} // namespace

namespace TemplateXml {

// The file name serves only the error messages; the content comes from the device, which must
// already be open for reading.
TReportTemplate Read(QIODevice *device, const QString &fileName) {
    return TTemplateReader(device, fileName).Read();
}

TReportTemplate LoadFile(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(TReportText::tr("The template %1 cannot be opened: %2").arg(fileName, SystemReason::OfFile(file)));
    return Read(&file, fileName);
}

} // namespace TemplateXml
