/*
 * Writes a document as an .xlsx workbook in two stages. TXlsxBook first has the library produce a
 * workbook with the styles, page setup, column sizes and pictures but no rows, and hands back the
 * format indexes. TXlsxSheetXml then writes the rows into a new sheet part with those indexes, and
 * TXlsxPackage copies the workbook with that part put in. All of this happens in temporary files,
 * and the target changes only at the final commit.
 */
#include "platform/sheet/XlsxWriter.h"

#include "platform/files/SystemReason.h"
#include "platform/i18n/CNumbers.h"
#include "platform/sheet/SheetFile.h"
#include "platform/sheet/XlsxPackage.h"
#include "platform/sheet/XlsxSheetXml.h"
#include "platform/sheet/XmlText.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

namespace {

constexpr uint8_t PaperA4 = 9;

lxw_color_t Colour(QRgb rgb) {
    // A QRgb has its alpha in the top byte, which the library's colours do not take: 0xFF336699
    // becomes 0x336699.
    const lxw_color_t colour = rgb & 0xFFFFFF;
    return colour == 0 ? lxw_color_t(LXW_COLOR_BLACK) : colour; // 0 means "no colour" to the library
}

uint8_t HorizontalAlignment(THorizontalAlign align) {
    switch (align) {
    case THorizontalAlign::Left: return LXW_ALIGN_LEFT;
    case THorizontalAlign::Center: return LXW_ALIGN_CENTER;
    case THorizontalAlign::Right: return LXW_ALIGN_RIGHT;
    case THorizontalAlign::Default: break;
    }
    return LXW_ALIGN_NONE;
}

uint8_t VerticalAlignment(TVerticalAlign align) {
    switch (align) {
    case TVerticalAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case TVerticalAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case TVerticalAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case TVerticalAlign::Default: break;
    }
    return LXW_ALIGN_NONE;
}

// Owns the library's workbook for a single Write(). Closing the workbook both writes the file and
// frees everything made from it, including the formats, so their indexes have to be collected
// before that.
class TXlsxBook {
public:
    TXlsxBook(const TSheetDocument &document, const QByteArray &path)
        : document_(document), book_(workbook_new(path.constData())), formats_(document.Styles().size()) {}
    ~TXlsxBook() {
        if (book_)
            workbook_close(book_); // only after a failure before Close(): nothing is kept
    }

    // The workbook without the sheet's rows, which TXlsxSheetXml writes in
    // the formats this gives.
    lxw_error Write(TXlsxCellFormats *formats) {
        // workbook_new() gives null when it cannot allocate the workbook.
        if (!book_)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        const QByteArray name = XmlSafeText(document_.SheetName).toUtf8();
        sheet_ = workbook_add_worksheet(book_, name.isEmpty() ? nullptr : name.constData());
        // The library refuses some names, such as those too long or with characters Excel forbids;
        // the sheet then gets the library's default name.
        if (!sheet_)
            sheet_ = workbook_add_worksheet(book_, nullptr);
        WriteProperties();
        WritePage();
        WriteSizes();
        WritePictures();
        *formats = RegisterFormats();
        lxw_workbook *book = book_;
        // Cleared before the close, which frees the workbook even when it fails; otherwise the
        // destructor would close it a second time.
        book_ = nullptr;
        return workbook_close(book);
    }

private:
    // Style 0 stands for the library's default and gives null, unless `always` asks for a real
    // format of it.
    lxw_format *Format(int style, bool always = false) {
        if (style == 0 && !always)
            return nullptr;
        // A reference to the style's slot, so the format made below is kept and later calls for
        // the same style reuse it.
        lxw_format *&format = formats_[style];
        if (!format)
            format = MakeFormat(document_.Styles()[style]);
        return format;
    }

    lxw_format *MakeFormat(const TSheetStyle &style) {
        lxw_format *format = workbook_add_format(book_);
        const TSheetFont &font = style.Font;
        // Only settings that differ from the defaults are passed on; the library's own values
        // stand for the rest.
        if (!font.Name.isEmpty())
            format_set_font_name(format, font.Name.toUtf8().constData());
        if (font.Size > 0)
            format_set_font_size(format, font.Size);
        if (font.Color != qRgb(0, 0, 0))
            format_set_font_color(format, Colour(font.Color));
        if (font.Bold)
            format_set_bold(format);
        if (font.Italic)
            format_set_italic(format);
        if (font.Underline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (font.StrikeOut)
            format_set_font_strikeout(format);
        // A background colour shows only with a fill pattern, hence the solid one.
        if (style.HasBackground) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, Colour(style.Background));
        }
        if (style.BorderWidth > 0) {
            format_set_border(format, LXW_BORDER_THIN); // a frame is a thin line in any width
            format_set_border_color(format, Colour(style.BorderColor));
        }
        // One library function takes both alignments and keeps the horizontal and the vertical
        // apart, so the second call does not undo the first.
        if (style.Horizontal != THorizontalAlign::Default)
            format_set_align(format, HorizontalAlignment(style.Horizontal));
        if (style.Vertical != TVerticalAlign::Default)
            format_set_align(format, VerticalAlignment(style.Vertical));
        if (style.Wrap)
            format_set_text_wrap(format);
        if (!style.NumberFormat.isEmpty())
            format_set_num_format(format, style.NumberFormat.toUtf8().constData());
        return format;
    }

    void WriteProperties() {
        const QByteArray title = XmlSafeText(document_.Title).toUtf8();
        lxw_doc_properties properties = {};
        // The structure only borrows the pointer, so the title's bytes must live until the
        // properties are set.
        properties.title = const_cast<char *>(title.constData());
        workbook_set_properties(book_, &properties);
    }

    void WritePage() {
        const TPageSetup &page = document_.Page;
        worksheet_set_paper(sheet_, PaperA4);
        if (page.Landscape)
            worksheet_set_landscape(sheet_);
        else
            worksheet_set_portrait(sheet_);
        // The library takes inches, so a margin of 25.4 mm is passed as 1. Without margins in the
        // document the library's own stay.
        if (const auto &m = page.Margins)
            worksheet_set_margins(sheet_, m->Left / 25.4, m->Right / 25.4, m->Top / 25.4, m->Bottom / 25.4);
    }

    void WriteSizes() {
        // Widths go from millimetres to pixels at 96 to the inch: 50 mm is 188.98, rounded to 189.
        // A column without a width keeps the default one but can still be hidden.
        for (const auto &[column, setting] : document_.Columns()) {
            lxw_row_col_options options = {};
            options.hidden = setting.Hidden;
            // Stored in characters of Calibri 11; other readers size them by the digit of their own font.
            if (setting.Width > 0)
                worksheet_set_column_pixels_opt(sheet_, column, column, int(std::lround(setting.Width / 25.4 * 96)),
                                                nullptr, &options);
            else
                worksheet_set_column_opt(sheet_, column, column, LXW_DEF_COL_WIDTH, nullptr, &options);
        }
    }

    // Every style's format, so the styles part holds all the rows may use.
    TXlsxCellFormats RegisterFormats() {
        TXlsxCellFormats formats;
        formats.ByStyle.resize(document_.Styles().size());
        // Starts at 1, leaving style 0 with index 0, which the sheet writer takes as no format.
        // The library numbers a format when its index is first asked for, and equal formats share
        // a number.
        for (std::size_t style = 1; style < formats.ByStyle.size(); ++style)
            formats.ByStyle[style] = lxw_format_get_xf_index(Format(int(style)));
        // Needs the document to have style 0 in its list, as its slot is used here.
        formats.Merged = lxw_format_get_xf_index(Format(0, true));
        formats.Link = lxw_format_get_xf_index(workbook_get_default_url_format(book_));
        return formats;
    }

    void WritePictures() {
        for (const TSheetPicture &picture : document_.Pictures())
            worksheet_insert_image_buffer(sheet_, picture.Row, picture.Column,
                                          reinterpret_cast<const unsigned char *>(picture.Data.constData()),
                                          size_t(picture.Data.size()));
    }

    const TSheetDocument &document_;
    lxw_workbook *book_;
    lxw_worksheet *sheet_ = nullptr;
    // One slot for each document style, null until Format() first makes it; the workbook owns the
    // formats.
    std::vector<lxw_format *> formats_;
};

} // namespace

// The library writes the workbook without the sheet's rows, as it would hold
// them all in memory; the rows are written into its sheet part as they come.
bool WriteXlsx(const TSheetDocument &document, const QString &path, QString *error) {
    // Four temporary files: the library's workbook, the sheet part, its relationships and the
    // finished package. Only the last is committed; the others are removed on every way out.
    TReplacingFile book(path), sheet(path), relationships(path), file(path);
    for (const TReplacingFile *part : {&book, &sheet, &relationships, &file})
        if (part->TemporaryPath().isEmpty()) {
            *error = part->Error();
            return false;
        }
    // The library names only its own stage of a failed write ("Zip generic
    // error ZIP_ERRNO..."); the system's reason (no space, file too large)
    // is what its last call left in errno.
    errno = 0;
    TXlsxCellFormats formats;
    lxw_error result;
    {
        // The library prints the page's and the columns' numbers by the C locale.
        const TThreadCNumbers points;
        result = TXlsxBook(document, QFile::encodeName(book.TemporaryPath())).Write(&formats);
    }
    // Copied at once, since later calls may overwrite errno.
    const int reason = errno;
    if (result != LXW_NO_ERROR) {
        // Relies on the order of the library's error values: those between these two concern
        // creating and zipping the file, where errno can tell more. Other errors keep the
        // library's text.
        const bool fileStage = result >= LXW_ERROR_CREATING_XLSX_FILE && result <= LXW_ERROR_ZIP_CLOSE;
        *error = fileStage && reason != 0 ? SystemReason::OfError(reason)
                                          : QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    const TXlsxPackage package(book.TemporaryPath());
    // The workbook has a single worksheet, so its part has this fixed name.
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString relationshipsPart = QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels");
    QByteArray emptySheet, sheetRelationships;
    // A missing relationships part is no error: it gives empty bytes, and the sheet writer then
    // starts a new one. A sheet with pictures already has one, for its drawing.
    if (!package.Read(sheetPart, &emptySheet, error) || !package.Read(relationshipsPart, &sheetRelationships, error))
        return false;
    TXlsxSheetXml rows(document, formats);
    if (!rows.Write(emptySheet, sheetRelationships, sheet.TemporaryPath(), relationships.TemporaryPath(), error))
        return false;
    std::map<QString, QString> parts{{sheetPart, sheet.TemporaryPath()}};
    // Added only when there is something to relate; the copy replaces the part if the workbook has
    // one and adds it if not.
    if (rows.HasRelationships(sheetRelationships))
        parts.emplace(relationshipsPart, relationships.TemporaryPath());
    if (!package.CopyTo(file.TemporaryPath(), parts, error))
        return false;
    // Up to this point a failure leaves an existing target as it was.
    if (!file.Commit()) {
        *error = file.Error();
        return false;
    }
    return true;
}
