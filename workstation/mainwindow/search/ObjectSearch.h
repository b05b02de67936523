#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

// What the dispatcher asks of the search: each criterion is on when it holds
// a value. The group and the type are choices; the others are texts.
struct TSearchCriteria {
    std::optional<int> Group;      // a group number; on without a choice: never matches
    bool GroupChecked = false;
    std::optional<int> ObjectType; // the type list's index
    std::optional<QString> Name;
    std::optional<QString> Vin;
    std::optional<QString> Id;
    std::optional<QString> RegNum;
    std::optional<QString> Model;
    std::optional<QString> EngineNum;
    bool LineEntirely = false;
    bool CaseSensitive = false;
    bool AllCriteria = false; // "And"; otherwise "Or"
};

// One found object, as the result list shows it.
struct TSearchRow {
    quint64 Id = 0;
    QString Name;
    QString RegNum;
    QString Vin;
    QString Description;
    QString Model;
};

// Finds objects among the live records shown on the map; never asks the
// database.
class TObjectSearch {
public:
    explicit TObjectSearch(TSearchCriteria criteria, QLocale locale = QLocale());

    // Whether the object's text matches the search text under the options.
    bool TextMatches(const QString &objectText, const QString &searchText) const;
    // The objects found, in ascending identifier order. An object missing
    // from the group map counts as group 0 (the map is left untouched).
    std::vector<TSearchRow> Apply(const TSMovePointSet &objects, const TObjListElemInfoList &objectGroups) const;

private:
    bool Matches(quint64 id, const TSMovePoint &object, int group) const;

    TSearchCriteria criteria_;
    QLocale locale_;
};

// The identifier of a result row's "Num." text; none when it is not a
// whole decimal number.
std::optional<quint64> SearchRowId(const QString &text);
