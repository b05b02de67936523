#include "platform/datetime/DateTime.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportExpression.h"

#include <gtest/gtest.h>

namespace {

TReportValue Lookup(const QString &name) {
    if (name == "TEXT") return TReportValue::Text("Газель [X]");
    if (name == "INT") return TReportValue::Integer(9007199254740993LL);
    if (name == "SMALL") return TReportValue::Integer(42);
    if (name == "FLOAT") return TReportValue::Float(12.34);
    if (name == "YES") return TReportValue::Boolean(true);
    if (name == "WHEN") return TReportValue::DateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    return {};
}

} // namespace

TEST(ExpressionTest, ReferencesExpandLeftToRightThroughTheDisplayFormat) {
    const QString sep = SystemDecimalSeparator();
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportExpression::Expand(c.Text, c.Format, Lookup), c.Expected) << c.Text.toStdString();
}

TEST(ExpressionTest, FieldReferencesNameDatasetAndField) {
    QString dataset, field;
    EXPECT_TRUE(ReportExpression::SplitFieldReference("GetObjQuery.\"GROUP_NAME\"", &dataset, &field));
    EXPECT_EQ(dataset, "GetObjQuery");
    EXPECT_EQ(field, "GROUP_NAME");
    for (const QString name : {"GetObjQueryGROUP_NAME", ".\"X\"", "Q.\"\"", "Q.\"X"})
        EXPECT_FALSE(ReportExpression::SplitFieldReference(name, &dataset, &field)) << name.toStdString();
}
