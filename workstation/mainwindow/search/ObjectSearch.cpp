/*
 * Filters the live objects by the criteria given at construction. Apply walks the objects, drops
 * those not shown on the map, looks up each one's group and lets Matches decide; Matches uses
 * TextMatches for the text fields.
 */
#include "workstation/mainwindow/search/ObjectSearch.h"

#include <algorithm>

TObjectSearch::TObjectSearch(TSearchCriteria criteria, QLocale locale)
    : criteria_(std::move(criteria)), locale_(std::move(locale)) {}

bool TObjectSearch::TextMatches(const QString &objectText, const QString &searchText) const {
    const QString text = criteria_.CaseSensitive ? objectText : locale_.toUpper(objectText);
    const QString wanted = criteria_.CaseSensitive ? searchText : locale_.toUpper(searchText);
    if (criteria_.LineEntirely)
        return text == wanted;
    // An empty search text is contained in any string, so without this test it would match every
    // object. With LineEntirely it matches objects whose field is empty.
    return !wanted.isEmpty() && text.contains(wanted);
}

bool TObjectSearch::Matches(quint64 id, const TSMovePoint &object, int group) const {
    const TSearchCriteria &c = criteria_;
    std::vector<bool> results;
    // A checked group without a choice adds false: under "And" nothing is found, under "Or" the
    // other criteria still count.
    if (c.GroupChecked)
        results.push_back(c.Group && *c.Group == group);
    if (c.ObjectType)
        results.push_back(*c.ObjectType == object.ObjectType);
    // The identifier is compared as decimal text, so "12" also finds 512 unless LineEntirely is
    // set.
    const std::pair<const std::optional<QString> &, QString> texts[] = {
        {c.Model, object.Model}, {c.RegNum, object.RegNum}, {c.Vin, object.VIN},
        {c.EngineNum, object.EngineNum}, {c.Id, QString::number(id)}, {c.Name, object.Name}};
    for (const auto &[wanted, value] : texts)
        if (wanted)
            results.push_back(TextMatches(value, *wanted));
    // Needed because all_of over an empty list is true, which would return every object when no
    // criterion is on.
    if (results.empty())
        return false;
    if (c.AllCriteria)
        return std::all_of(results.begin(), results.end(), [](bool r) { return r; });
    return std::any_of(results.begin(), results.end(), [](bool r) { return r; });
}

std::vector<TSearchRow> TObjectSearch::Apply(const TSMovePointSet &objects,
                                             const TObjListElemInfoList &objectGroups) const {
    std::vector<TSearchRow> rows;
    for (const auto &[id, object] : objects) {
        if (!object.ShowOnMap)
            continue;
        const auto place = objectGroups.find(static_cast<qint64>(id));
        const int group = place == objectGroups.end() ? 0 : place->second.Group;
        if (Matches(id, object, group))
            rows.push_back({id, object.Name, object.RegNum, object.VIN, object.Description, object.Model});
    }
    return rows;
}

std::optional<quint64> SearchRowId(const QString &text) {
    bool ok = false;
    // " 42 " gives 42, while "12a" and an empty text give none.
    const quint64 id = text.trimmed().toULongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}
