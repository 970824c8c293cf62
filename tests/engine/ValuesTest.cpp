/*
 * Exercises the reference-counted value types: strings, arrays and dictionaries. The containers
 * retain what is put in and release it at once when it leaves, which the tests follow through
 * retain counts and a probe that counts its own destruction. The fixture resets the release pool
 * around each test, so the pool sizes seen belong to that test. Misuse such as a wrong key kind, a
 * bad index or a null element leaves the container unchanged.
 */
#include "engine/Values.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/Log.h"
#include "engine/ReleasePool.h"
#include "engine/Threads.h"

namespace {

using namespace engine;

// Adds one to the caller's counter when destroyed, so a test can tell the exact step at which the
// last reference went. The counter must outlive the probe.
class Probe : public RefCounted {
public:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

class ValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setMainThread();
        ReleasePool::shared().resetForTests();
    }
    void TearDown() override { ReleasePool::shared().resetForTests(); }
    LogCapture capture_;
};

TEST_F(ValuesTest, StringReadsNumbersAndComparesBytes) {
    // Parsing skips leading spaces and stops at the first character that does not fit. "+2.5e2" is
    // 2 as an int, which ends at the point, and 250 as a double, which reads the exponent.
    struct Row {
        const char* text;
        int asInt;
        double asDouble;
    } rows[] = {
        {"42", 42, 42},        {"  -7xyz", -7, -7},  {"3.75", 3, 3.75},
        {"", 0, 0},            {"abc", 0, 0},        {"+2.5e2", 2, 250},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        String s(row.text);
        EXPECT_EQ(s.toInt(), row.asInt);
        EXPECT_DOUBLE_EQ(s.toDouble(), row.asDouble);
    }
    // Three bytes each and one character each: length() counts bytes. c differs from a in its last
    // byte, 0x81 against 0x80, so a sorts first.
    String a("\xe4\xb8\x80"), b("\xe4\xb8\x80"), c("\xe4\xb8\x81");
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(nullptr));
    // An object of another type is unequal, and so is null.
    Integer i(1);
    EXPECT_FALSE(a.isEqual(&i));
    EXPECT_EQ(a.length(), 3);
    EXPECT_LT(a.compare(c.c_str()), 0);
    EXPECT_EQ(a.compare(b.c_str()), 0);
}

TEST_F(ValuesTest, StringFormatHasNoLengthLimitAndIsAutoreleased) {
    std::string big(70000, 'x');
    String* s = String::format("%s-%d", big.c_str(), 5);
    // 70000 letters plus "-5" make 70002.
    EXPECT_EQ(s->length(), 70002);
    EXPECT_EQ(ReleasePool::shared().poolSize(), 1);
    String worker("made elsewhere");
    EXPECT_EQ(worker.retainCount(), 1);
}

TEST_F(ValuesTest, ArrayRetainsAndReleasesAtOnce) {
    int deaths = 0;
    Array* a = new Array;
    Probe* p = new Probe(&deaths);
    a->add(p);
    EXPECT_EQ(p->retainCount(), 2);
    p->release();
    // The count goes from 1 back to 2. remove() takes out one occurrence and leaves 1, and
    // removeAt() then drops the last reference and destroys the probe.
    a->add(p);  // twice
    a->remove(p);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->count(), 1);
    a->removeAt(0);
    EXPECT_EQ(deaths, 1);  // no pool involved
    EXPECT_EQ(ReleasePool::shared().poolSize(), 0);
    a->release();
}

TEST_F(ValuesTest, ArrayOrderOperations) {
    Array a;
    // The strings are declared after the array and so are destroyed before it, which is why the
    // array is cleared before the test ends.
    String s0("0"), s1("1"), s2("2");
    a.add(&s1);
    a.insert(&s0, 0);
    // An index equal to the count is allowed and appends.
    a.insert(&s2, 2);
    ASSERT_EQ(a.count(), 3);
    EXPECT_EQ(a.at(0), &s0);
    EXPECT_EQ(a.last(), &s2);
    EXPECT_EQ(a.indexOf(&s1), 1);
    a.swap(0, 2);
    a.swap(1, 1);
    EXPECT_EQ(a.at(0), &s2);
    EXPECT_EQ(a.at(2), &s0);
    EXPECT_EQ(a.at(3), nullptr);
    // Appending an array to itself doubles it from 3 to 6; the elements being added are not
    // visited again.
    a.append(&a);
    EXPECT_EQ(a.count(), 6);
    // Index 9 is past the end of 6 elements and null is no element, so both calls leave the count
    // as it is.
    a.insert(&s0, 9);
    a.add(nullptr);
    EXPECT_EQ(a.count(), 6);
    int seen = 0;
    for (RefCounted* o : a) seen += o ? 1 : 0;
    EXPECT_EQ(seen, 6);
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(s0.retainCount(), 1);
}

TEST_F(ValuesTest, TakeLastAndTakeAllHandTheReferenceOver) {
    int deaths = 0;
    Array a;
    Probe* p = new Probe(&deaths);
    Probe* q = new Probe(&deaths);
    a.add(p);
    a.add(q);
    p->release();
    q->release();
    // The array's reference passes to the caller without a release, so q lives on until the caller
    // releases it.
    RefCounted* last = a.takeLast();
    EXPECT_EQ(last, q);
    EXPECT_EQ(deaths, 0);
    last->release();
    EXPECT_EQ(deaths, 1);
    std::vector<RefCounted*> out;
    // As with takeLast, the caller now owns a reference to each object in the vector and has to
    // release it.
    a.takeAll(out);
    EXPECT_TRUE(a.empty());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(deaths, 1);
    out[0]->release();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(a.takeLast(), nullptr);
}

TEST_F(ValuesTest, DictionaryKeyKindIsFixedByTheFirstInsertion) {
    String v("v");  // outlives the dictionary that holds it
    Dictionary d;
    d.set(7, &v);
    // The dictionary already has int keys, so this entry is dropped and logged, and the count
    // stays at 1.
    d.set("seven", &v);
    EXPECT_EQ(d.count(), 1);
    EXPECT_EQ(d.get("seven"), nullptr);
    EXPECT_EQ(d.get(7), &v);
    EXPECT_TRUE(capture_.contains("text key used on a dictionary with int keys"));
    // Clearing also forgets the key kind, so the next insertion may choose text.
    d.clear();
    d.set("seven", &v);
    EXPECT_EQ(d.get("seven"), &v);
    EXPECT_EQ(d.keyKind(), Dictionary::KeyKind::Text);
}

TEST_F(ValuesTest, DictionaryReplacesAndErases) {
    int deaths = 0;
    Dictionary d;
    Probe* a = new Probe(&deaths);
    Probe* b = new Probe(&deaths);
    d.set("k", a);
    a->release();
    // The dictionary held the last reference to a, so replacing the value destroys a at once.
    d.set("k", b);
    b->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(d.get("k"), b);
    EXPECT_EQ(d.get("missing"), nullptr);
    d.erase("k");
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(d.count(), 0);
}

TEST_F(ValuesTest, DictionaryIteratesInInsertionOrderOverASnapshot) {
    Dictionary d;
    std::vector<String*> values;
    int keys[] = {30, 10, 20, 50, 40};
    for (int k : keys) {
        String* s = new String(std::to_string(k));
        d.set(k, s);
        // set() took its own reference, so the one from new is given up here.
        s->release();
    }
    d.set(10, String::create("ten"));  // a replacement keeps its place
    std::vector<int> order;
    for (const Dictionary::Entry& e : d.entries()) {
        order.push_back(e.intKey);
        d.erase(e.intKey);  // removing the current key is safe
        // The entry in the snapshot holds the value itself, so it is still there after the key has
        // been erased.
        EXPECT_NE(e.value.get(), nullptr);
    }
    EXPECT_EQ(order, (std::vector<int>{30, 10, 20, 50, 40}));
    EXPECT_EQ(d.count(), 0);

    Dictionary t;
    for (int i = 0; i < 100; ++i) t.set("k" + std::to_string(i), String::create("v"));
    // Leaves k90 to k99. Setting k0 again makes 11 keys and puts it last: an erased key loses its
    // place, whereas a replaced one keeps it.
    for (int i = 0; i < 90; ++i) t.erase("k" + std::to_string(i));
    t.set("k0", String::create("again"));
    Array* k = t.keys();
    ASSERT_EQ(k->count(), 11);
    EXPECT_STREQ(static_cast<String*>(k->at(0))->c_str(), "k90");
    EXPECT_STREQ(static_cast<String*>(k->at(10))->c_str(), "k0");
    EXPECT_STREQ(static_cast<String*>(t.get("k95"))->c_str(), "v");
}

}  // namespace
