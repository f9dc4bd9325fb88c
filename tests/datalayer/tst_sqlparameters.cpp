/*
 * Checks that parseSqlParameters rewrites each named :parameter into a numbered $n placeholder. A
 * name gets one number however its case is written, and names come back uppercased in order of
 * first appearance. Colons are left alone inside quoted strings, quoted identifiers, :: casts,
 * line and block comments, $$-quoted bodies and array slices.
 */
#include "datalayer/sqlparameters.h"

#include <gtest/gtest.h>

using orvix::data::parseSqlParameters;

TEST(SqlParameters, RewritesNamesAndLeavesEverythingElse) {
    struct Case {
        const char* in;
        const char* out;
        std::vector<std::string> names;
    } cases[] = {
        {"select * from t where a = :id and b = :Id",
         "select * from t where a = $1 and b = $1",
         {"ID"}},
        {"select :1, :2 from dual", "select $1, $2 from dual", {"1", "2"}},
        {"select ':x' || \":y\" from t where c = :z",
         "select ':x' || \":y\" from t where c = $1",
         {"Z"}},
        {"select 'it''s :a', :b", "select 'it''s :a', $1", {"B"}},
        {"select x::text, :p::int", "select x::text, $1::int", {"P"}},
        {"-- :a\nselect /* :b */ :c", "-- :a\nselect /* :b */ $1", {"C"}},
        {"do $$ begin v := :a; end $$; select :b", "do $$ begin v := :a; end $$; select $1", {"B"}},
        {"select arr[1:2] from t", "select arr[1:2] from t", {}},
    };
    // Each row streams its input after a failed expectation, so the failing case can be identified
    // in the output.
    for (const auto& c : cases) {
        auto parsed = parseSqlParameters(c.in);
        EXPECT_EQ(parsed.text, c.out) << c.in;
        EXPECT_EQ(parsed.names, c.names) << c.in;
    }
}
