#include "platform/sheet/XlsxWriter.h"

#include "platform/sheet/SheetFile.h"
#include "platform/sheet/XmlText.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <xlsxwriter.h>

namespace {

constexpr int MaxCellText = 32767;
constexpr int MaxLinkTip = 255;
constexpr uint8_t PaperA4 = 9;

lxw_color_t Colour(QRgb rgb) {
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

double MmToPoints(double mm) { return std::round(mm / 25.4 * 72 * 100) / 100; }

class TXlsxBook {
public:
    TXlsxBook(const TSheetDocument &document, const QByteArray &path)
        : document_(document), book_(workbook_new(path.constData())), formats_(document.Styles().size()) {}
    ~TXlsxBook() {
        if (book_)
            workbook_close(book_); // only after a failure before Close(): nothing is kept
    }

    lxw_error Write() {
        if (!book_)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        const QByteArray name = XmlSafeText(document_.SheetName).toUtf8();
        sheet_ = workbook_add_worksheet(book_, name.isEmpty() ? nullptr : name.constData());
        if (!sheet_)
            sheet_ = workbook_add_worksheet(book_, nullptr);
        WriteProperties();
        WritePage();
        WriteSizes();
        WriteMerges();
        WriteCells();
        WriteLinks();
        WritePictures();
        lxw_workbook *book = book_;
        book_ = nullptr;
        return workbook_close(book);
    }

private:
    lxw_format *Format(int style, bool always = false) {
        if (style == 0 && !always)
            return nullptr;
        lxw_format *&format = formats_[style];
        if (!format)
            format = MakeFormat(document_.Styles()[style]);
        return format;
    }

    lxw_format *MakeFormat(const TSheetStyle &style) {
        lxw_format *format = workbook_add_format(book_);
        const TSheetFont &font = style.Font;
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
        if (style.HasBackground) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, Colour(style.Background));
        }
        if (style.BorderWidth > 0) {
            format_set_border(format, LXW_BORDER_THIN); // a frame is a thin line in any width
            format_set_border_color(format, Colour(style.BorderColor));
        }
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
        if (const auto &m = page.Margins)
            worksheet_set_margins(sheet_, m->Left / 25.4, m->Right / 25.4, m->Top / 25.4, m->Bottom / 25.4);
    }

    void WriteSizes() {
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
        for (const auto &[row, height] : document_.RowHeights())
            worksheet_set_row(sheet_, row, MmToPoints(height), nullptr);
    }

    void WriteMerges() {
        for (const TCellRange &merge : document_.Merges()) {
            const TSheetCell *first = document_.Cell(merge.FirstRow, merge.FirstColumn);
            lxw_format *format = Format(first ? first->Style : 0, true);
            worksheet_merge_range(sheet_, merge.FirstRow, merge.FirstColumn, merge.LastRow, merge.LastColumn, "",
                                  format);
            // The merge wrote an empty text into its first cell; an empty cell stays empty.
            worksheet_write_blank(sheet_, merge.FirstRow, merge.FirstColumn, format);
        }
    }

    void WriteCells() {
        for (int row = 0; row < document_.RowCount(); ++row)
            for (int column = 0; column < document_.ColumnCount(row); ++column) {
                const TSheetCell &cell = *document_.Cell(row, column);
                lxw_format *format = Format(cell.Style);
                switch (cell.Kind) {
                case TSheetCell::TKind::Empty:
                    if (format)
                        worksheet_write_blank(sheet_, row, column, format);
                    break;
                case TSheetCell::TKind::Text:
                    worksheet_write_string(sheet_, row, column, cell.Text.left(MaxCellText).toUtf8().constData(),
                                           format);
                    break;
                case TSheetCell::TKind::Number:
                case TSheetCell::TKind::DateTime:
                    worksheet_write_number(sheet_, row, column, cell.Number, format);
                    break;
                }
            }
    }

    // A link the format cannot hold leaves the cell with its text.
    void WriteLinks() {
        for (const TSheetHyperlink &link : document_.Hyperlinks()) {
            const TSheetCell *cell = document_.Cell(link.Row, link.Column);
            const QByteArray text = cell->Text.left(MaxCellText).toUtf8();
            const QByteArray tip = link.Tip.left(MaxLinkTip).toUtf8();
            worksheet_write_url_opt(sheet_, link.Row, link.Column, link.Address.toUtf8().constData(),
                                    Format(cell->Style), text.isEmpty() ? nullptr : text.constData(),
                                    tip.isEmpty() ? nullptr : tip.constData());
        }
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
    std::vector<lxw_format *> formats_;
};

} // namespace

bool WriteXlsx(const TSheetDocument &document, const QString &path, QString *error) {
    TReplacingFile file(path);
    if (file.TemporaryPath().isEmpty()) {
        *error = file.Error();
        return false;
    }
    // The library names only its own stage of a failed write ("Zip generic
    // error ZIP_ERRNO..."); the system's reason (no space, file too large)
    // is what its last call left in errno.
    errno = 0;
    const lxw_error result = TXlsxBook(document, QFile::encodeName(file.TemporaryPath())).Write();
    const int reason = errno;
    if (result != LXW_NO_ERROR) {
        const bool fileStage = result >= LXW_ERROR_CREATING_XLSX_FILE && result <= LXW_ERROR_ZIP_CLOSE;
        *error = fileStage && reason != 0 ? QString::fromLocal8Bit(std::strerror(reason))
                                          : QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    if (!file.Commit()) {
        *error = file.Error();
        return false;
    }
    return true;
}
