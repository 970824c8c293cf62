// The tools that coins buy: the records the product lists, the counts kept in the stored tools
// text (valid, corrupt or of foreign types, which never break the load), buying with coins, and
// the accessors' answers for keys that name no tool.

#include "ShopFixture.h"

namespace shoptest {
namespace {

// Both helpers turn a stored text into plain values, so a test compares a whole case in one
// expectation. They return values, which rules out gtest's ASSERT macros inside them; a failed
// EXPECT is recorded and the helper still returns.
class ToolsTest : public ShopTest {
protected:
    // The owned counts of the product's two tools after a load over this stored text.
    static std::pair<int, int> countsAfterLoad(const std::string& stored) {
        // An empty text is not seeded at all: it stands for a store without the key. The helper
        // does not clear the store, so its caller must do that first.
        if (!stored.empty()) store().seed(kToolsKey, stored);
        Owned<ToolShop> shop;
        shop->load();
        // The count stays at 2 whatever the text holds, because stored records only change tools
        // the product itself creates and never add one.
        EXPECT_EQ(shop->getToolsCount(), 2);
        EXPECT_EQ(shop->getToolsInfo("other"), nullptr) << "a stored record without a tool key became a tool";
        return {shop->getToolNum("wangyj"), shop->getToolNum("shijian")};
    }

    // The records the reader makes from a stored text ("" for none), as "id about image count
    // cost", in the order read; the reader's result is checked against `result`.
    static std::vector<std::string> recordsRead(const std::string& stored, bool result) {
        // Cleared on each call, so that a test can read several texts in turn and "" means that
        // nothing is stored.
        store().reset();
        if (!stored.empty()) store().seed(kToolsKey, stored);
        // The base manager lists no tool keys, so what comes out is the reader's own work: records
        // of any key, such as "a" or "k", before a product picks out its tools.
        Owned<QYShopManagerBase> shop;
        engine::RefPtr<engine::Dictionary> tools = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary);
        EXPECT_EQ(shop->loadConfToolsInfoArray(tools.get()), result);
        std::vector<std::string> records;
        for (const engine::Dictionary::Entry& entry : tools->entries()) {
            // An object of another type is passed over and then shows up as a missing record in
            // the caller's comparison.
            auto* tool = dynamic_cast<QYToolsInfo*>(entry.value.get());
            if (tool == nullptr) continue;
            EXPECT_EQ(entry.textKey, tool->tls_id);
            // Empty texts keep their separators: key "b" with no about, no image, count -2 and
            // cost 0 gives "b   -2 0", with three spaces after the key.
            records.push_back(tool->tls_id + " " + tool->tls_about + " " + tool->tls_image + " " +
                              std::to_string(tool->tls_lefnum) + " " + std::to_string(tool->tls_cost));
        }
        return records;
    }
};

// The created counts are 3 and 2, so the numbers tell how far a record got. A 3 for "wangyj" means
// that no stored record reached the tool; a 0 means that one did, but its count was absent or did
// not convert, since a record the reader makes starts at 0. One unusable element does not stop the
// elements after it.
TEST_F(ToolsTest, TheLoadTakesOnlyTheOwnedCountsOfTheProductsToolsFromTheStoredText) {
    struct Row {
        const char* name;
        std::string stored;  // "" for none
        int wangyj, shijian;
    };
    const Row rows[] = {
        {"nothing stored: the created counts", "", 3, 2},
        {"valid counts", R"([{"tls_id":"wangyj","tls_lefnum":7},{"tls_id":"shijian","tls_lefnum":0}])", 7, 0},
        {"a tool without a stored record keeps its count", R"([{"tls_id":"shijian","tls_lefnum":9}])", 3, 9},
        {"a record of an unknown key is ignored", R"([{"tls_id":"other","tls_lefnum":5}])", 3, 2},
        {"a whole number written as a real", R"([{"tls_id":"wangyj","tls_lefnum":4.0}])", 4, 2},
        {"an absent count reads as none", R"([{"tls_id":"wangyj"}])", 0, 2},
        {"not JSON", "[{\"tls_id\":\"wangyj\",", 3, 2},
        {"JSON that is not an array", R"({"tls_id":"wangyj","tls_lefnum":7})", 3, 2},
        {"JSON null", "null", 3, 2},
        {"elements that are not objects are skipped", R"([5, "x", null, [1], {"tls_id":"wangyj","tls_lefnum":8}])", 8,
         2},
        {"a count as text is skipped, the record kept", R"([{"tls_id":"wangyj","tls_lefnum":"9"}])", 0, 2},
        {"a count out of the int range is skipped", R"([{"tls_id":"wangyj","tls_lefnum":1e20}])", 0, 2},
        {"a fractional count is truncated", R"([{"tls_id":"wangyj","tls_lefnum":7.5}])", 7, 2},
        {"a key that is a number names no tool", R"([{"tls_id":7,"tls_lefnum":9}])", 3, 2},
        {"a text member of another kind leaves its record",
         R"([{"tls_id":"wangyj","tls_about":["x"],"tls_lefnum":9},{"tls_id":"shijian","tls_lefnum":1}])", 9, 1},
        {"a cost of another kind leaves its record", R"([{"tls_id":"wangyj","tls_cost":{},"tls_lefnum":9}])", 9, 2},
        {"a record without a key is skipped", R"([{"tls_lefnum":9},{"tls_id":"shijian","tls_lefnum":4}])", 3, 4},
        {"deeply nested JSON", std::string(5000, '[') + std::string(5000, ']'), 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // countsAfterLoad leaves earlier texts in place, so without this a row that stores nothing
        // would load whatever was seeded before it.
        store().reset();
        EXPECT_EQ(countsAfterLoad(row.stored), std::make_pair(row.wangyj, row.shijian));
        // Loading only reads: even a text that cannot be parsed must stay in the store exactly as
        // it was found.
        if (!row.stored.empty()) {
            EXPECT_EQ(store().rawText(kToolsKey), row.stored) << "the load changed the stored text";
        }
    }
}

// Cost, texts and picture belong to the product and not to the player's saved state. The stored
// record says cost 1 and "cheap", yet the tool still costs 200 and only the count of 6 is taken
// over.
TEST_F(ToolsTest, TheStoredRecordsOtherMembersAreIgnoredAtLoad) {
    store().seed(kToolsKey, R"([{"tls_id":"wangyj","tls_lefnum":6,"tls_cost":1,"tls_about":"cheap","tls_image":"x.png"}])");
    Owned<ToolShop> shop;
    shop->load();
    QYToolsInfo* tool = shop->getToolsInfo("wangyj");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->tls_lefnum, 6);
    EXPECT_EQ(tool->tls_cost, 200);
    EXPECT_EQ(tool->tls_about, "life about");
    EXPECT_EQ(tool->tls_image, "shop_tool_search.png");
    // The name is not among the members that a save writes, so it can come only from the product.
    EXPECT_EQ(tool->tls_name, "life");
    EXPECT_EQ(tool->tls_id, "wangyj");
}

TEST_F(ToolsTest, TheReaderMakesOneRecordPerUsableElementUnderItsKey) {
    struct Row {
        const char* name;
        std::string stored;
        // True once the text is an array, even an empty one; false when nothing is stored or the
        // text is an object. It does not tell whether any record was made.
        bool result;
        std::vector<std::string> records;  // "id about image count cost"
    };
    const Row rows[] = {
        {"absent", "", false, {}},
        {"empty array", "[]", true, {}},
        {"two records",
         R"([{"tls_id":"a","tls_about":"A","tls_image":"a.png","tls_lefnum":1,"tls_cost":10},{"tls_id":"b","tls_lefnum":-2}])",
         true,
         {"a A a.png 1 10", "b   -2 0"}},
        {"an object", R"({"a":1})", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(recordsRead(row.stored, row.result), row.records);
    }
}

// Each member is read as JsonCpp converts it; a member whose kind cannot convert is skipped and
// the record, which has its key, stays.
TEST_F(ToolsTest, EveryMemberKindOfAStoredRecord) {
    struct Row {
        const char* kind;
        const char* value;  // the JSON text of the member, "" for a missing member
        std::string asText;  // the record with that value in "tls_about" (and "tls_image")
        std::string asCount;  // the record with that value in "tls_lefnum" (and "tls_cost")
    };
    // The same value converts differently by member. 7.5 is the text "7.5" but the count 7, and
    // -2.5 becomes -2, as the fraction is cut towards zero. 1e20 still has a text form, but fits
    // no int, so count and cost stay 0.
    const Row rows[] = {
        {"int", "7", "k 7 7 0 0", "k   7 7"},
        {"real", "7.5", "k 7.5 7.5 0 0", "k   7 7"},
        {"negative real", "-2.5", "k -2.5 -2.5 0 0", "k   -2 -2"},
        {"real beyond the int range", "1e20", "k 1e+20 1e+20 0 0", "k   0 0"},
        {"text", "\"x\"", "k x x 0 0", "k   0 0"},
        {"bool", "true", "k true true 0 0", "k   1 1"},
        {"null", "null", "k   0 0", "k   0 0"},
        {"array", "[1]", "k   0 0", "k   0 0"},
        {"object", "{}", "k   0 0", "k   0 0"},
        {"missing", "", "k   0 0", "k   0 0"},
    };
    // The value goes into the JSON as it stands, so a text must bring its own quotes. An empty
    // value leaves both members out and gives a record with the key alone.
    auto record = [](const char* first, const char* second, const char* value) {
        if (*value == '\0') return std::string(R"([{"tls_id":"k"}])");
        // The raw literal ends with the opening quote of the first member's name. For "tls_about",
        // "tls_image" and 7 the result is [{"tls_id":"k","tls_about":7,"tls_image":7}].
        return std::string(R"([{"tls_id":"k",")") + first + "\":" + value + ",\"" + second + "\":" + value + "}]";
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Each kind is read twice, once in the two text members and once in the two number
        // members. The pair left out keeps its defaults, hence the closing "0 0" here and the
        // empty texts in the next expectation.
        EXPECT_EQ(recordsRead(record("tls_about", "tls_image", row.value), true), std::vector<std::string>{row.asText});
        EXPECT_EQ(recordsRead(record("tls_lefnum", "tls_cost", row.value), true), std::vector<std::string>{row.asCount});
    }
    // The key itself converts as a text member does; one that cannot, or none, drops the record.
    EXPECT_EQ(recordsRead(R"([{"tls_id":7,"tls_lefnum":2}])", true), std::vector<std::string>{"7   2 0"});
    EXPECT_EQ(recordsRead(R"([{"tls_id":true}])", true), std::vector<std::string>{"true   0 0"});
    // All four elements are dropped, yet the reader still answers true, because the text as a
    // whole is an array.
    EXPECT_EQ(recordsRead(R"([{"tls_id":null,"tls_lefnum":2},{"tls_id":["k"]},{"tls_id":{}},{"tls_lefnum":2}])", true),
              std::vector<std::string>{});
}

// The boundary case: 30 coins against a cost of 30 must be enough, so the purchase may refuse only
// a balance below the cost.
TEST_F(ToolsTest, BuyingWithExactlyTheCostLeavesNoCoinsAndOneMoreToolStored) {
    Owned<ToolShop> shop;
    shop->load();
    shop->set_coin_num(30);
    QYToolsInfo* time = shop->getToolsInfo("shijian");
    ASSERT_NE(time, nullptr);
    // The steps below count on the cost being equal to the coins just set. With another price the
    // test stops here and not in sums that no longer fit.
    ASSERT_EQ(time->tls_cost, 30);

    EXPECT_TRUE(shop->BuyTool(time));
    EXPECT_EQ(shop->get_coin_num(), 0);
    // The balance in memory and the stored one are checked apart, since the first could be right
    // without having been saved.
    EXPECT_EQ(storedCacheValue(kCoinKey), "0");
    EXPECT_EQ(shop->getToolNum("shijian"), 3);
    EXPECT_TRUE(engine::PlatformMessageBox::shown().empty());

    // The stored text, as JsonCpp's styled writer lays it out, in the tools' key order.
    EXPECT_EQ(store().rawText(kToolsKey),
              "[\n"
              "   {\n"
              "      \"tls_about\" : \"life about\",\n"
              "      \"tls_cost\" : 200,\n"
              "      \"tls_id\" : \"wangyj\",\n"
              "      \"tls_image\" : \"shop_tool_search.png\",\n"
              "      \"tls_lefnum\" : 3\n"
              "   },\n"
              "   {\n"
              "      \"tls_about\" : \"time about\",\n"
              "      \"tls_cost\" : 30,\n"
              "      \"tls_id\" : \"shijian\",\n"
              "      \"tls_image\" : \"shop_tool_time.png\",\n"
              "      \"tls_lefnum\" : 3\n"
              "   }\n"
              "]\n");
    // A restart: the store is read from its file, and the bought tool is still there.
    store().reload();
    // A new shop creates its own tools with a count of 2, so a 3 here can only have come from the
    // stored text.
    Owned<ToolShop> again;
    again->load();
    EXPECT_EQ(again->getToolNum("shijian"), 3);
    EXPECT_EQ(again->get_coin_num(), 0);
}

TEST_F(ToolsTest, BuyingWithTooFewCoinsOrNoToolChangesNothing) {
    Owned<ToolShop> shop;
    shop->load();
    shop->set_coin_num(199);
    // Taken after the coins are set, so that a flush made by that step is not counted. From here
    // on a refused purchase must not write at all.
    int flushes = store().flushCount();
    // 199 coins are one short of the cost of 200.
    EXPECT_FALSE(shop->BuyTool(shop->getToolsInfo("wangyj")));
    // getToolsInfo gives null for an unknown key, so a caller may pass its answer straight on to
    // BuyTool.
    EXPECT_FALSE(shop->BuyTool(nullptr));
    EXPECT_EQ(shop->get_coin_num(), 199);
    EXPECT_EQ(shop->getToolNum("wangyj"), 3);
    EXPECT_EQ(store().flushCount(), flushes);
    EXPECT_EQ(store().rawText(kToolsKey), "");
}

TEST_F(ToolsTest, KeysThatNameNoToolGiveTheNeutralAnswers) {
    Owned<ToolShop> shop;
    shop->load();
    EXPECT_EQ(shop->getToolsInfoByIndex(0), shop->getToolsInfo("wangyj")) << "tool 0 is the first key";
    EXPECT_EQ(shop->getToolsInfoByIndex(1), shop->getToolsInfo("shijian"));
    // The indexes just below and just past the two keys; both must give null.
    EXPECT_EQ(shop->getToolsInfoByIndex(-1), nullptr);
    EXPECT_EQ(shop->getToolsInfoByIndex(2), nullptr);
    // A count of 0 does not tell an unknown tool from one that is used up; isExistToolsInfo does.
    EXPECT_EQ(shop->getToolNum("nope"), 0);
    EXPECT_EQ(shop->getToolsName("nope"), "");
    EXPECT_EQ(shop->getToolsName("shijian"), "time");
    EXPECT_FALSE(shop->isExistToolsInfo("nope"));
    EXPECT_TRUE(shop->isExistToolsInfo("wangyj"));
    EXPECT_FALSE(shop->modifyToolsNum("nope", 1));
    EXPECT_EQ(store().rawText(kToolsKey), "") << "a failed change stored the tools";
    // The number is a change and not a new count: 3 and -3 leave 0.
    EXPECT_TRUE(shop->modifyToolsNum("wangyj", -3));
    EXPECT_EQ(shop->getToolNum("wangyj"), 0);

    Owned<QYShopManagerBase> base;  // lists no tool keys
    base->load();
    EXPECT_EQ(base->getToolsCount(), 0);
    EXPECT_EQ(base->getToolsInfoByIndex(0), nullptr);
    EXPECT_EQ(base->createToolsInfoByKey("other"), nullptr);
}

TEST_F(ToolsTest, AReloadRebuildsTheToolsFromTheStoredCounts) {
    Owned<ToolShop> shop;
    shop->load();
    shop->set_coin_num(500);
    // Kept only to compare addresses. A reload replaces the tool objects, so a pointer taken
    // before it has to be fetched again.
    QYToolsInfo* before = shop->getToolsInfo("wangyj");
    // The store changes beneath a shop that is already loaded. "shijian" has no record here, so
    // after the reload it is back at its created count of 2.
    store().seed(kToolsKey, R"([{"tls_id":"wangyj","tls_lefnum":11}])");
    shop->set_coin_num(77);
    shop->reload();
    EXPECT_EQ(shop->getToolNum("wangyj"), 11);
    EXPECT_EQ(shop->getToolNum("shijian"), 2);
    EXPECT_NE(shop->getToolsInfo("wangyj"), before) << "the tools were not rebuilt";
    EXPECT_EQ(shop->get_coin_num(), 77) << "the reload touched the coins";
}

TEST_F(ToolsTest, APictureNameIsGivenOnlyWhenTheFileIsFound) {
    // The content is no real picture: getimagename depends on the file being found, not on its
    // being readable as an image.
    package_.write("shop_tool_time.png", "png");
    QYToolsInfo* found = QYToolsInfo::create("shijian");
    found->tls_image = "shop_tool_time.png";
    QYToolsInfo* missing = QYToolsInfo::create("wangyj");
    missing->tls_image = "shop_tool_search.png";
    EXPECT_EQ(found->getimagename(), "shop_tool_time.png");
    EXPECT_EQ(missing->getimagename(), "");
    // No picture was set on this one, which also gives an empty name.
    EXPECT_EQ(QYToolsInfo::create("x")->getimagename(), "");
}

// Tool texts come from the string tables, in whatever bytes they hold: each reads back as it was
// saved, also where the bytes are no UTF-8.
TEST_F(ToolsTest, StoredToolTextsReadBackByteForByte) {
    struct Row {
        const char* name;
        std::string text;
    };
    // The second and third rows are no valid UTF-8: B3 cannot start a character, and E4 announces
    // three bytes where only two follow the space. A save that decoded the text first would change
    // or lose them.
    const Row rows[] = {
        {"UTF-8 characters", "寻找 «ok» \U0001F600"},
        {"GBK bytes", "\xb3\xc9\xd3\xef"},
        {"a cut UTF-8 sequence", "life \xe4\xb8"},
        {"quotes, backslashes and control bytes", "a\"b\\c\x01\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().reset();
        Owned<ToolShop> shop;
        shop->load();
        QYToolsInfo* life = shop->getToolsInfo("wangyj");
        ASSERT_NE(life, nullptr);
        life->tls_about = row.text;
        // The suffix puts a dot right after the cut sequence, where a decoder still waiting for a
        // third byte could swallow it.
        life->tls_image = row.text + ".png";
        // Setting the members changes only the object in memory. The change of count is what saves
        // the records, and the new texts go with it.
        ASSERT_TRUE(shop->modifyToolsNum("wangyj", 1));

        store().reload();
        // Read back through the reader, because a ToolShop's load keeps the product's own texts
        // and would hide the stored ones.
        Owned<QYShopManagerBase> restarted;
        engine::RefPtr<engine::Dictionary> tools = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary);
        ASSERT_TRUE(restarted->loadConfToolsInfoArray(tools.get()));
        auto* stored = dynamic_cast<QYToolsInfo*>(tools->get("wangyj"));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->tls_about, row.text);
        EXPECT_EQ(stored->tls_image, row.text + ".png");
        EXPECT_EQ(stored->tls_lefnum, 4);
    }
}

}  // namespace
}  // namespace shoptest
