#pragma once

#include "platform/datetime/DateTime.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The layer's texts for the user.
class TReportText {
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// A template that cannot be read or written, or a prepared report that cannot be saved.
class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// Colours are 0x00BBGGRR values as the report families pass them; clNone is
// "no colour" (a transparent fill).
using TColor = quint32;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;

struct TReportFont {
    QString Name = "Arial";
    double Size = 10;        // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TColor Color = clBlack;
    int Charset = 204;       // the character set number a template names; texts are Unicode
    bool operator==(const TReportFont &) const = default;
};

// Frame lines of a view: any of the four sides.
struct TReportFrame {
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    int Lines = 0;
    double Width = 1;
    TColor Color = clBlack;
    bool operator==(const TReportFrame &) const = default;
};

enum class THAlign { Left, Center, Right };
enum class TVAlign { Top, Center, Bottom };

// A value a template reference prints: what OnGetValue answers or a field holds.
class TReportValue {
public:
    enum class Kind { Unset, Text, Integer, Float, Boolean, DateTime };

    TReportValue() = default;
    static TReportValue Text(const QString &text) { return {Kind::Text, text, 0, 0}; }
    static TReportValue Integer(qint64 value) { return {Kind::Integer, {}, value, double(value)}; }
    static TReportValue Float(double value) { return {Kind::Float, {}, 0, value}; }
    static TReportValue Boolean(bool value) { return {Kind::Boolean, {}, value ? 1 : 0, value ? 1. : 0.}; }
    static TReportValue DateTime(TDateTime value) { return {Kind::DateTime, {}, 0, value}; }

    Kind Type() const { return kind_; }
    bool IsUnset() const { return kind_ == Kind::Unset; }
    QString AsText() const { return text_; }
    qint64 AsInteger() const { return integer_; }
    double AsFloat() const { return number_; }
    bool AsBoolean() const { return integer_ != 0; }

    // The printed text: a number or date-time through the display format
    // when one is given, else in its plain form; unset prints nothing.
    // Numbers take the given decimal separator, else the desktop's.
    QString Format(const QString &displayFormat, QChar decimalSeparator = QChar()) const;

    bool operator==(const TReportValue &) const = default;

private:
    TReportValue(Kind kind, QString text, qint64 integer, double number)
        : kind_(kind), text_(std::move(text)), integer_(integer), number_(number) {}

    Kind kind_ = Kind::Unset;
    QString text_;
    qint64 integer_ = 0;
    double number_ = 0;
};

// The end-of-paragraph mark a wrapped memo line may end with.
constexpr QChar ParagraphEnd = QChar(1);
