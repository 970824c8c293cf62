// The ad networks by their server names and their log names, and the none entry.

#include <gtest/gtest.h>

#include <string>

#include "data/STADRange.h"

namespace {

// Checks how server names become network numbers, how numbers become log names, and how one list
// entry behaves as a value. Name matching is exact: "GAD" and "gad " with a trailing space both
// give 1, the none network. The first test stores the number found by name in an entry and reads
// the log name back from it, so both lookups must agree on the number.
TEST(STADRange, ServerNamesGiveTheirNetworksAndAnyOtherNone) {
    struct Row {
        const char* name;
        int type;
        const char* logName;
    } rows[] = {
        {"", 1, "none"},        {"gad", 2, "gad1"},       {"iad", 3, "iad1"},        {"dom", 11, "dm"},
        {"ader", 13, "ader"},   {"anwo2", 14, "anwo"},    {"sage", 15, "aide"},      {"inmb", 16, "inmo"},
        {"vpon", 17, "vpon"},   {"bidu", 19, "bidu"},     {"guomob", 80, "guomob"},  {"mongo", 101, "mogo"},
        {"mediation", 102, "mediation"}, {"GAD", 1, "none"}, {"youmi", 1, "none"}, {"gad ", 1, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(STADRange::getADTypeByName(row.name), row.type);
        STADRange entry;
        entry.adtype = STADRange::getADTypeByName(row.name);
        EXPECT_EQ(entry.getadName(), row.logName);
    }
    EXPECT_EQ(STADRange::getadName(24), "mobfox") << "no server name, but a log name";
    // Numbers outside the table give "unknow", which is distinct from "none", the log name of
    // network 1.
    EXPECT_EQ(STADRange::getadName(10), "unknow");
    EXPECT_EQ(STADRange::getadName(0), "unknow");
}

TEST(STADRange, DefaultIsTheNoneEntryAndCopiesKeepEveryField) {
    STADRange none;
    EXPECT_EQ(none.index, 0);
    EXPECT_EQ(none.adtype, AD_SHOW_NONE);
    EXPECT_EQ(none.begin, 0);
    EXPECT_EQ(none.end, 0);
    EXPECT_EQ(none.key1, "");
    EXPECT_EQ(none.key2, "");

    // Each field gets a value unlike its default, so a copy that dropped one would show.
    STADRange entry;
    entry.index = 3;
    entry.adtype = AD_SHOW_BIDU;
    entry.begin = 30;
    entry.end = 100;
    entry.key1 = "k1";
    entry.key2 = "k2";
    STADRange copy = entry;
    STADRange assigned;
    assigned = entry;
    for (const STADRange* e : {&copy, &assigned}) {
        EXPECT_EQ(e->index, 3);
        EXPECT_EQ(e->adtype, AD_SHOW_BIDU);
        EXPECT_EQ(e->begin, 30);
        EXPECT_EQ(e->end, 100);
        EXPECT_EQ(e->key1, "k1");
        EXPECT_EQ(e->key2, "k2");
    }
}

}  // namespace
