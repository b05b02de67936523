/*
 * Checks which objects TObjectSearch finds, in what order, and what a result row carries. A table
 * of SearchCase pairs criteria with the identifiers they must give, and one loop runs every case
 * over the same objects and groups. The second test follows a single object into its row and
 * checks that SearchRowId turns an identifier's text back into the exact 64-bit number.
 */
#include "workstation/mainwindow/search/ObjectSearch.h"

#include <gtest/gtest.h>

namespace {

TSMovePoint Object(const QString &name, const QString &reg, bool shown = true, int type = 0) {
    TSMovePoint object;
    object.Name = name;
    object.RegNum = reg;
    object.ShowOnMap = shown;
    object.ObjectType = type;
    object.VIN = QStringLiteral("VIN-") + name;
    return object;
}

struct SearchCase {
    const char *what;
    TSearchCriteria criteria;
    // In ascending order, since comparing the vectors checks the order as well as the members.
    std::vector<quint64> found;
};

TEST(ObjectSearch, FindsShownObjectsByTheCheckedCriteriaInIdentifierOrder) {
    TSMovePointSet objects;
    objects[7] = Object(QStringLiteral("My Car 1"), QStringLiteral("A123"));
    objects[3] = Object(QStringLiteral("CARAVAN"), QStringLiteral("B777"));
    objects[12] = Object(QStringLiteral("car"), QStringLiteral("A500"), true, 2);
    // The hidden object fits the name "car", the registration "A1" and type 2, so it would turn up
    // in several cases if visibility were ignored.
    objects[5] = Object(QStringLiteral("Hidden car"), QStringLiteral("A123"), false, 2);
    objects[9] = Object(QStringLiteral("Фургон"), QStringLiteral("Е001"));
    objects[4000000000000] = Object(QStringLiteral("Truck"), QStringLiteral("T1"));
    // Objects 5, 9 and 4000000000000 are left out of the map, which the case for group 0 relies
    // on.
    const TObjListElemInfoList groups{{7, {2, true}}, {12, {2, true}}, {3, {1, true}}};

    const auto name = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    std::vector<SearchCase> cases;
    cases.push_back({"nothing checked, Or", {}, {}});
    // One variable serves the cases in turn and keeps its settings until it is reset with {}, so
    // the order of the steps below matters.
    TSearchCriteria c;
    c.AllCriteria = true;
    cases.push_back({"nothing checked, And", c, {}});
    c = {};
    c.Name = name("car");
    cases.push_back({"part of the name, any case", c, {3, 7, 12}});
    c.LineEntirely = true;
    cases.push_back({"whole name, any case", c, {12}});
    c = {};
    c.Name = name("car");
    c.CaseSensitive = true;
    cases.push_back({"case sensitive", c, {12}});
    c = {};
    c.Name = name("");
    cases.push_back({"an empty text never matches a part", c, {}});
    c = {};
    c.Name = name("фург");
    cases.push_back({"Cyrillic folds its case", c, {9}});
    c = {};
    c.Name = name("car");
    c.RegNum = name("A");
    c.AllCriteria = true;
    cases.push_back({"And: name and registration", c, {7, 12}});
    c.RegNum = name("A1");
    cases.push_back({"And: the name alone is not enough", c, {7}});
    // The registration "A1" is still set from the case before: object 7 matches by its A123 and
    // the truck by its name, while A500 does not contain "A1".
    c.AllCriteria = false;
    c.Name = name("truck");
    cases.push_back({"Or: either criterion", c, {7, 4000000000000}});
    c = {};
    c.Id = name("4000000000000");
    c.LineEntirely = true;
    cases.push_back({"identifier, whole line", c, {4000000000000}});
    // The text is the beginning of the truck's identifier, so a search for parts would find it; a
    // whole-line search must not.
    c.Id = name("400000000000");
    cases.push_back({"identifier, whole line, one digit short", c, {}});
    c = {};
    c.GroupChecked = true;
    c.Group = 2;
    cases.push_back({"group by the object-to-group map", c, {7, 12}});
    c.Group = 0;
    cases.push_back({"an object out of the map is in group 0", c, {9, 4000000000000}});
    c.Group.reset();
    cases.push_back({"group checked without a choice", c, {}});
    c = {};
    c.ObjectType = 2;
    cases.push_back({"type: hidden objects are never found", c, {12}});

    for (const SearchCase &test : cases) {
        std::vector<quint64> found;
        // The locale is given explicitly, so the folding of Cyrillic letters does not depend on
        // the machine's settings.
        for (const TSearchRow &row : TObjectSearch(test.criteria, QLocale(QLocale::Russian)).Apply(objects, groups))
            found.push_back(row.Id);
        EXPECT_EQ(found, test.found) << test.what;
    }
    EXPECT_EQ(groups.size(), 3u) << "the search adds no group entries";
}

TEST(ObjectSearch, AResultRowCarriesTheObjectsFieldsAndItsNumberReadsBackExactly) {
    TSMovePointSet objects;
    // This identifier is 59 below 2^64, too large for a signed 64-bit number as well.
    objects[18446744073709551557ull] = Object(QStringLiteral("Van"), QStringLiteral("X9"));
    objects[18446744073709551557ull].Description = QStringLiteral("night shift");
    objects[18446744073709551557ull].Model = QStringLiteral("Transit");
    TSearchCriteria c;
    c.Name = QStringLiteral("van");
    const auto rows = TObjectSearch(c).Apply(objects, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Vin, "VIN-Van");
    EXPECT_EQ(rows[0].Description, "night shift");
    EXPECT_EQ(rows[0].Model, "Transit");
    // Past 2^53 a double would land on another object.
    EXPECT_EQ(SearchRowId(QStringLiteral("18446744073709551557")), 18446744073709551557ull);
    // Only plain digits make an identifier: an empty text, letters, an exponent, a sign or a
    // fraction gives no value.
    for (const char *text : {"", "12a", "1e3", "-5", "1.5"})
        EXPECT_FALSE(SearchRowId(QString::fromLatin1(text))) << text;
}

} // namespace
