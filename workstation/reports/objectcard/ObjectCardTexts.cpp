/*
 * Maps the names of the card's views to the texts they print. Caption supplies the fixed text of
 * labels and column heads, and LabelViewOf leads from a value view to the label beside it, whose
 * name Caption accepts in turn. Nothing is kept between calls apart from a constant table of view
 * names.
 */
#include "workstation/reports/objectcard/ObjectCardTexts.h"

#include "workstation/core/ObjectTypes.h"

#include <QHash>

std::optional<QString> TObjectCardTexts::Caption(const QString &viewName, int objectType) {
    // Handled ahead of the table because this text depends on the object type.
    if (viewName == QLatin1String("Memo5"))
        return YearLabel(objectType);
    if (viewName == QLatin1String("Memo18"))
        return tr("Type of object") + u':';
    // Built anew on each call rather than kept static, so that the captions follow a change of
    // language.
    const QHash<QString, QString> captions = {
        {QStringLiteral("Memo1"), tr("Identifier:")},
        {QStringLiteral("Memo27"), tr("Fuel cons. (summer), l/100 km:")},
        {QStringLiteral("Memo10"), tr("Model:")},
        {QStringLiteral("Memo4"), tr("Registration number:")},
        {QStringLiteral("Memo24"), tr("VIN:")},
        {QStringLiteral("Memo16"), tr("Engine number:")},
        {QStringLiteral("Memo15"), tr("SIM card number:")},
        {QStringLiteral("Memo6"), tr("Fuel cons. (winter), l/100 km:")},
        {QStringLiteral("Memo12"), tr("Drivers:")},
        {QStringLiteral("Memo21"), QStringLiteral("#")},
        {QStringLiteral("Memo22"), tr("Name")},
        {QStringLiteral("Memo23"), tr("Phone 1")},
        {QStringLiteral("Memo25"), tr("Phone 2")},
    };
    const auto found = captions.constFind(viewName);
    // No value, as opposed to an empty text, tells ReportBeforePrint that the view is not a
    // caption.
    if (found == captions.constEnd())
        return std::nullopt;
    return *found;
}

QString TObjectCardTexts::YearLabel(int objectType) {
    return objectType == ObjectTypes::Animal ? tr("Year of birth:") : tr("Year of manufacture:");
}

QString TObjectCardTexts::LabelViewOf(const QString &valueView) {
    // Holds only view names, which no language changes, so one static table serves. Memo3 gives
    // Memo5, for example, which Caption turns into the year label.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("Memo14"), QStringLiteral("Memo1")},   {QStringLiteral("Memo19"), QStringLiteral("Memo18")},
        {QStringLiteral("Memo3"), QStringLiteral("Memo5")},    {QStringLiteral("Memo20"), QStringLiteral("Memo15")},
        {QStringLiteral("DispMemo"), QStringLiteral("Memo10")}, {QStringLiteral("TelMemo"), QStringLiteral("Memo4")},
        {QStringLiteral("Memo17"), QStringLiteral("Memo16")},  {QStringLiteral("Memo28"), QStringLiteral("Memo24")},
        {QStringLiteral("Memo29"), QStringLiteral("Memo27")},  {QStringLiteral("TypeMemo"), QStringLiteral("Memo6")},
    };
    return labels.value(valueView);
}

QString TObjectCardTexts::CardOf() { return tr("Object card:"); }
QString TObjectCardTexts::Preparing() { return tr("Preparing the report..."); }
QString TObjectCardTexts::Displaying() { return tr("Display report..."); }
