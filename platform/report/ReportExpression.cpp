#include "platform/report/ReportExpression.h"

namespace ReportExpression {

QString Expand(const QString &text, const QString &displayFormat, const TResolver &resolve) {
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf('[', at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(']', open + 1);
        if (close < 0) {
            result += QStringView(text).mid(at);
            break;
        }
        result += QStringView(text).mid(at, open - at);
        result += resolve(text.mid(open + 1, close - open - 1).trimmed()).Format(displayFormat);
        at = close + 1;
    }
    return result;
}

bool SplitFieldReference(const QString &name, QString *dataset, QString *field) {
    const qsizetype dot = name.indexOf(QLatin1String(".\""));
    if (dot <= 0 || !name.endsWith('"') || name.size() < dot + 3)
        return false;
    *dataset = name.left(dot).trimmed();
    *field = name.mid(dot + 2, name.size() - dot - 3);
    return !field->isEmpty();
}

} // namespace ReportExpression
