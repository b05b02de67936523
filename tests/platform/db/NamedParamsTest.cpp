/*
 * Checks the rewriting of `:name` parameters into the `?` marks of positional SQL, together with
 * the list of names that says which value belongs to which mark. Each case gives the SQL, the
 * expected text and the expected names.
 */
#include "platform/db/NamedParams.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase {
    const char *sql;
    const char *positional;
    // One entry per mark, in order and in upper case; a name used twice is listed twice, so `:x`
    // and `:X` give X, X.
    QStringList names;
};

class NamedParamsTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(NamedParamsTest, RewritesNamesOutsideQuotesAndComments) {
    const RewriteCase &c = GetParam();
    const PositionalSql result = RewriteNamedParams(QString::fromUtf8(c.sql));
    EXPECT_EQ(result.Sql, QString::fromUtf8(c.positional));
    EXPECT_EQ(result.Names, c.names);
}

// Quoted text, including a doubled quote, and both kinds of comment stay untouched, `:1` is no
// name because it starts with a digit, and a closing semicolon with the space around it is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParamsTest,
    ::testing::Values(
        RewriteCase{"select * from GET_SMENS(:OBJ_ID,:FROMTIME,:TOTIME,:GR_ID)",
                    "select * from GET_SMENS(?,?,?,?)", {"OBJ_ID", "FROMTIME", "TOTIME", "GR_ID"}},
        RewriteCase{"select 1 from T where A=:x or B=:X", "select 1 from T where A=? or B=?", {"X", "X"}},
        RewriteCase{"select 'a:b', 'it''s :no' from T where C=:c", "select 'a:b', 'it''s :no' from T where C=?",
                    {"C"}},
        RewriteCase{"select \"odd:name\" from T -- :skip\nwhere D=:d /* :also */",
                    "select \"odd:name\" from T -- :skip\nwhere D=? /* :also */", {"D"}},
        RewriteCase{"insert into T (A) values (:A);  \n", "insert into T (A) values (?)", {"A"}},
        RewriteCase{"select CAST(:T1 AS TIME), x :1 from T", "select CAST(? AS TIME), x :1 from T", {"T1"}},
        RewriteCase{"select 1 from rdb$database", "select 1 from rdb$database", {}}));

} // namespace
