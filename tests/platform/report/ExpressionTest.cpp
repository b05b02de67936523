/*
 * Tests how bracketed references in memo text are found, looked up and formatted. Expand gets its
 * values from the Lookup function here, which stands for the report's data; the other tests call
 * the parsing helpers for field references, lists of references and SUM arguments directly.
 */
#include "platform/datetime/DateTime.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportExpression.h"

#include <gtest/gtest.h>

namespace {

TReportValue Lookup(const QString &name) {
    // The value itself contains brackets, which must come through untouched: inserted text is not
    // expanded a second time.
    if (name == "TEXT") return TReportValue::Text("Газель [X]");
    // This is 2^53 + 1, which a double cannot hold exactly, so the digits survive only if the
    // value stays an integer all the way.
    if (name == "INT") return TReportValue::Integer(9007199254740993LL);
    if (name == "SMALL") return TReportValue::Integer(42);
    if (name == "FLOAT") return TReportValue::Float(12.34);
    if (name == "YES") return TReportValue::Boolean(true);
    if (name == "WHEN") return TReportValue::DateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // An unknown name yields an empty value and prints as nothing, as in "True//".
    return {};
}

} // namespace

TEST(ExpressionTest, ReferencesExpandLeftToRightThroughTheDisplayFormat) {
    const QString sep = SystemDecimalSeparator();
    // Brackets are matched in pairs, so F([FLOAT]) is one unknown name and vanishes whole, leaving
    // the space and the second reference. An unclosed bracket stays as plain text. In date formats
    // nn stands for the minutes.
    const struct {
        QString Text, Format, Expected;
    } cases[] = {
        {"[TEXT] and [ TEXT ]", "", "Газель [X] and Газель [X]"},
        {"#[INT]", "", "#9007199254740993"},
        {"[FLOAT] l", "0.0", "12" + sep + "3 l"},
        {"[FLOAT]", "", "12" + sep + "34"},
        {"[INT]", "0.00", "9007199254740993"},
        {"[SMALL]", "000", "042"},
        {"[WHEN]", "dd.mm.yy hh:nn:ss", "05.03.24 14:07:09"},
        {"[WHEN]", "", "05.03.2024 14:07:09"},
        {"[YES]/[UNKNOWN]/", "", "True//"},
        {"a [b", "", "a [b"},
        {"[]x]", "", "x]"},
        {"[F([FLOAT])] [FLOAT]", "", " 12" + sep + "34"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportExpression::Expand(c.Text, c.Format, Lookup), c.Expected) << c.Text.toStdString();
}

TEST(ExpressionTest, FieldReferencesNameDatasetAndField) {
    QString dataset, field;
    EXPECT_TRUE(ReportExpression::SplitFieldReference("GetObjQuery.\"GROUP_NAME\"", &dataset, &field));
    EXPECT_EQ(dataset, "GetObjQuery");
    EXPECT_EQ(field, "GROUP_NAME");
    // Refused in turn: no dot and quotes, an empty dataset, an empty field, and a missing closing
    // quote.
    for (const QString name : {"GetObjQueryGROUP_NAME", ".\"X\"", "Q.\"\"", "Q.\"X"})
        EXPECT_FALSE(ReportExpression::SplitFieldReference(name, &dataset, &field)) << name.toStdString();
}

TEST(ExpressionTest, ADecimalSeparatorOfTheViewAndNestedSumReferences) {
    // The separator passed in replaces the system's, with or without a format.
    EXPECT_EQ(ReportExpression::Expand("[FLOAT] km, [SMALL]", "0.0", Lookup, u','), "12,3 km, 42,0");
    EXPECT_EQ(ReportExpression::Expand("[FLOAT]", "", Lookup, u','), "12,34");
    // The inner [MOVER2] is not listed on its own, names are trimmed, and the unclosed [x is left
    // out.
    EXPECT_EQ(ReportExpression::References("Σ [SUM([MOVER2])] of [ NAME ] [x"),
              QStringList({"SUM([MOVER2])", "NAME"}));
    QString argument;
    EXPECT_TRUE(ReportExpression::SumArgument("SUM([MOVER2])", &argument));
    EXPECT_EQ(argument, "[MOVER2]");
    EXPECT_TRUE(ReportExpression::SumArgument("sum ( Rows.\"RUN\" )", &argument));
    EXPECT_EQ(argument, "Rows.\"RUN\"");
    // These fail for an empty argument, a longer name that merely starts with SUM, a missing
    // closing parenthesis and another function.
    for (const QString name : {"SUM()", "SUMMARY", "SUM([A]", "MAX([A])"})
        EXPECT_FALSE(ReportExpression::SumArgument(name, &argument)) << name.toStdString();
}
