/*
 * The tests write property lists into a temporary directory that serves as the package root, read
 * them back through the engine, and compare the values as text, because scalars of every plist
 * kind tested here arrive as String objects. Results are adopted into a RefPtr, so a container and
 * its values go when the test body ends. The fixture then compares the number of live objects with
 * the number before the test, which turns a leaked value into a failure. Tests of bad input also
 * capture the log, since the message tells which stage refused the file.
 */
#include "engine/Plist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RefCounted.h"
#include "engine/Values.h"
#include "support/TempDir.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::RefPtr;
using engine::String;

const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The body goes in as it stands, without escaping, so callers write real markup and can also pass
// broken entries on purpose.
std::string plistOf(const std::string& body) { return std::string(kHeader) + "<plist version=\"1.0\">\n" + body + "\n</plist>\n"; }

// The text of a String value, "<none>" when absent and "<not text>" for another kind.
std::string textAt(const Dictionary* dict, const std::string& key) {
    engine::RefCounted* value = dict->get(key);
    if (!value) return "<none>";
    auto* s = dynamic_cast<String*>(value);
    return s ? s->str() : "<not text>";
}

std::string textAt(const Array* array, int index) {
    auto* s = dynamic_cast<String*>(array->at(index));
    return s ? s->str() : "<not text>";
}

// The keys keep the order of entries(), which lets a test check the order as well as the set of
// keys.
std::vector<std::string> keysOf(const Dictionary* dict) {
    std::vector<std::string> keys;
    for (const Dictionary::Entry& e : dict->entries()) keys.push_back(e.textKey);
    return keys;
}

class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setPackageRoot(root.path());
        // Taken after the file set-up, so that objects alive by then belong to the baseline and
        // not to the test.
        liveBefore = engine::RefCounted::liveObjectCount();
    }
    void TearDown() override {
        // The locals of a test body are destroyed before TearDown runs, so its RefPtrs have
        // already let go of their containers. Keeping a RefPtr in the fixture would break this, as
        // members outlive TearDown.
        EXPECT_EQ(engine::RefCounted::liveObjectCount(), liveBefore) << "every value is freed with its container";
        engine::FileUtils::shared().resetForTests();
    }

    testsupport::TempDir root;
    // Only the difference counts: objects that something else holds for the whole run may make
    // this more than 0.
    int liveBefore = 0;
};

TEST_F(PlistTest, DictionaryValuesMapToText) {
    // The entries pair input that must be kept exactly with input that must be changed. Spaces
    // inside a string stay, while the blanks and the newline around the integer 42 go. Entities,
    // character references and CDATA are resolved to plain text.
    root.write("Localizable_cn.plist", plistOf(R"(<dict>
  <key>diplayTitle</key><string>提示</string>
  <key>spaced</key><string>  two words  </string>
  <key>empty</key><string/>
  <key>escaped</key><string>a &amp; b &lt;c&gt; &#x6210;</string>
  <key>cdata</key><string><![CDATA[<b>%d</b>]]></string>
  <key>coins</key><integer> 42
  </integer>
  <key>big</key><integer>99999999999999999999</integer>
  <key>ratio</key><real>3.140</real>
  <key>negative</key><real>-0.50</real>
  <key>exp</key><real>1e-3</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>dup</key><string>first</string>
  <key>later</key><string>x</string>
  <key>dup</key><string>second</string>
</dict>)"));
    // adopt() takes over the reference that the reader hands out instead of adding one, so the
    // dictionary is freed with this variable.
    RefPtr<Dictionary> dict = RefPtr<Dictionary>::adopt(engine::plist::readDictionary("Localizable_cn.plist"));
    ASSERT_TRUE(dict);

    // Numbers are expected as they were written, not as a parsed value would print: 3.140 keeps
    // its last zero, 1e-3 keeps its exponent, and the twenty-digit integer is beyond 64 bits yet
    // comes through whole. The booleans become "1" and "0".
    struct Row {
        const char* key;
        std::string text;
    } rows[] = {
        {"diplayTitle", "提示"},
        {"spaced", "  two words  "},
        {"empty", ""},
        {"escaped", "a & b <c> 成"},
        {"cdata", "<b>%d</b>"},
        {"coins", "42"},
        {"big", "99999999999999999999"},
        {"ratio", "3.140"},
        {"negative", "-0.50"},
        {"exp", "1e-3"},
        {"on", "1"},
        {"off", "0"},
        {"dup", "second"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(textAt(dict.get(), row.key), row.text);
    }
    // The file has 15 key and value pairs, but "dup" occurs twice. The second value replaces the
    // first under the same key, which leaves 14 entries.
    EXPECT_EQ(dict->count(), 14);
    EXPECT_EQ(textAt(dict.get(), "absent"), "<none>");
    std::vector<std::string> keys = keysOf(dict.get());
    ASSERT_EQ(keys.size(), 14u);
    // The entries follow the order of the document, so the first key written is the first one
    // listed.
    EXPECT_EQ(keys.front(), "diplayTitle");
}

TEST_F(PlistTest, NestedArraysAndDictionaries) {
    root.write("audio/dorlume.plist", plistOf(R"(<dict>
  <key>12</key><string>一心一意|2|一心</string>
  <key>list</key>
  <array>
    <string>a</string>
    <integer>7</integer>
    <dict><key>inner</key><array><true/><string>deep</string></array></dict>
    <array/>
  </array>
  <key>none</key><dict/>
</dict>)"));
    // A full path is accepted here as well as a name relative to the package root. The directory
    // path ends in a separator, so the rest is simply appended.
    RefPtr<Dictionary> dict = RefPtr<Dictionary>::adopt(engine::plist::readDictionary(root.path() + "audio/dorlume.plist"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(textAt(dict.get(), "12"), "一心一意|2|一心");
    // Nested values are borrowed from the container that holds them. They are not adopted, and
    // they stay valid only as long as dict keeps them.
    auto* list = dynamic_cast<Array*>(dict->get("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(textAt(list, 0), "a");
    EXPECT_EQ(textAt(list, 1), "7");
    auto* inner = dynamic_cast<Dictionary*>(list->at(2));
    ASSERT_NE(inner, nullptr);
    auto* innerArray = dynamic_cast<Array*>(inner->get("inner"));
    ASSERT_NE(innerArray, nullptr);
    EXPECT_EQ(textAt(innerArray, 0), "1");
    EXPECT_EQ(textAt(innerArray, 1), "deep");
    // An empty array is still an element, and the empty dictionary below is still a value: both
    // are present with a count of 0 instead of being dropped.
    auto* emptyArray = dynamic_cast<Array*>(list->at(3));
    ASSERT_NE(emptyArray, nullptr);
    EXPECT_EQ(emptyArray->count(), 0);
    auto* none = dynamic_cast<Dictionary*>(dict->get("none"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);
}

TEST_F(PlistTest, TopLevelArray) {
    root.write("list.plist", plistOf("<array><string>x</string><real>0.25</real><false/></array>"));
    RefPtr<Array> array = RefPtr<Array>::adopt(engine::plist::readArray("list.plist"));
    ASSERT_TRUE(array);
    ASSERT_EQ(array->count(), 3);
    EXPECT_EQ(textAt(array.get(), 0), "x");
    EXPECT_EQ(textAt(array.get(), 1), "0.25");
    EXPECT_EQ(textAt(array.get(), 2), "0");
}

TEST_F(PlistTest, MalformedEntriesAreSkippedAndLogged) {
    // Four faults stand between good entries. The string comes before any key, "lonely" is
    // followed by another key, "when" has a value of an unsupported kind, and "dangling" is the
    // last thing in the dictionary. Reading has to recover after each of them for "last" to be
    // found.
    root.write("odd.plist", plistOf(R"(<dict>
  <string>no key</string>
  <key>good</key><string>kept</string>
  <key>lonely</key>
  <key>when</key><date>2024-01-01T00:00:00Z</date>
  <key>last</key><string>also kept</string>
  <key>dangling</key>
</dict>)"));
    // The capture must exist before the file is read, as the messages are logged during the
    // reading.
    engine::LogCapture capture;
    RefPtr<Dictionary> dict = RefPtr<Dictionary>::adopt(engine::plist::readDictionary("odd.plist"));
    ASSERT_TRUE(dict);
    // Comparing the whole list also proves that no skipped key stays behind with an empty value.
    EXPECT_EQ(keysOf(dict.get()), (std::vector<std::string>{"good", "last"}));
    EXPECT_EQ(textAt(dict.get(), "last"), "also kept");
    EXPECT_TRUE(capture.contains("<string> without a key, skipped"));
    EXPECT_TRUE(capture.contains("key lonely without a value, skipped"));
    EXPECT_TRUE(capture.contains("key dangling without a value, skipped"));
    EXPECT_TRUE(capture.contains("unsupported <date>, skipped"));
}

TEST_F(PlistTest, EntitiesAreNeitherFetchedNorExpanded) {
    // The same marker text is put in the files and in the internal entity, so finding it in a
    // value or a log line shows that a definition was loaded or expanded.
    root.write("secret.txt", "TOP-SECRET");
    root.write("secret.dtd", "<!ENTITY leak \"TOP-SECRET\">");
    // Each row gives its own document type and a value that refers to an entity. Where the parse
    // is expected to succeed, the reference vanishes and its neighbours stay: "a&xxe;b" reads
    // "ab".
    struct Row {
        const char* name;
        std::string doctype;
        std::string value;
        bool parsed;  // an entity left undeclared because its definition was not loaded fails the parse
    } rows[] = {
        {"external general entity",
         "<!DOCTYPE plist [<!ENTITY xxe SYSTEM \"file://" + root.path() + "secret.txt\">]>", "a&xxe;b", true},
        {"external entity over the network",
         "<!DOCTYPE plist [<!ENTITY net SYSTEM \"http://127.0.0.1:9/x\">]>", "a&net;b", true},
        {"external parameter entity",
         "<!DOCTYPE plist [<!ENTITY % ext SYSTEM \"file://" + root.path() + "secret.dtd\"> %ext;]>", "a&leak;b", false},
        {"internal entity", "<!DOCTYPE plist [<!ENTITY in \"TOP-SECRET\">]>", "a&in;b", true},
        {"external DTD", "<!DOCTYPE plist SYSTEM \"file://" + root.path() + "secret.dtd\">", "a&leak;b", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows overwrite one file in turn. The "after" entry stands behind the reference to
        // show that the rest of the dictionary is still read.
        root.write("x.plist", "<?xml version=\"1.0\"?>\n" + row.doctype +
                                  "\n<plist><dict><key>k</key><string>" + row.value +
                                  "</string><key>after</key><string>ok</string></dict></plist>");
        engine::LogCapture capture;
        RefPtr<Dictionary> dict = RefPtr<Dictionary>::adopt(engine::plist::readDictionary("x.plist"));
        EXPECT_EQ(static_cast<bool>(dict), row.parsed);
        if (dict) {
            EXPECT_EQ(textAt(dict.get(), "k"), "ab");
            EXPECT_EQ(textAt(dict.get(), "after"), "ok");
        }
        // The log is searched for the failing row too, since a parse error could quote the text it
        // stopped at.
        for (const std::string& line : capture.texts())
            EXPECT_EQ(line.find("TOP-SECRET"), std::string::npos) << line;
    }
}

TEST_F(PlistTest, FilesThatAreNotPlistsGiveNullAndALogLine) {
    const std::string good = plistOf("<dict><key>a</key><string>b</string></dict>");
    // Half of this text ends inside the DOCTYPE, before the plist element opens, so there is no
    // partial dictionary to return.
    root.write("truncated.plist", good.substr(0, good.size() / 2));
    root.write("html.plist", "<?xml version=\"1.0\"?><html><body>hi</body></html>");
    root.write("text.plist", "一心一意||全心全意||出处\n");
    root.write("empty.plist", "");
    root.write("bare_plist.plist", "<plist version=\"1.0\"></plist>");
    root.write("array.plist", plistOf("<array><string>a</string></array>"));
    // The length of 11 is the 8 characters of the signature plus the 3 bytes after it, without the
    // terminating null.
    root.write("binary.plist", std::string("bplist00\xd1\x01\x02", 11));
    root.write("locked.plist", good);
    // The file exists and holds a good dictionary, so only the injected read failure can make it
    // null.
    engine::FileUtils::shared().failReads("locked.plist");

    // The messages separate three stages. "cannot read" covers a missing, unreadable or empty
    // file, "cannot parse" covers text that is not well-formed XML, and the rest were parsed but
    // hold the wrong kind of root or value.
    struct Row {
        const char* name;
        std::string path;
        std::string logged;
    } rows[] = {
        {"missing file", "missing.plist", "plist: cannot read missing.plist"},
        {"unreadable file", "locked.plist", "plist: cannot read locked.plist"},
        {"empty file", "empty.plist", "plist: cannot read empty.plist"},
        {"truncated file", "truncated.plist", "plist: cannot parse truncated.plist"},
        {"plain text", "text.plist", "plist: cannot parse text.plist"},
        {"binary plist", "binary.plist", "plist: cannot parse binary.plist"},
        {"other XML", "html.plist", "plist: html.plist is not a property list"},
        {"plist without a value", "bare_plist.plist", "plist: bare_plist.plist holds no dictionary"},
        {"array where a dictionary is expected", "array.plist", "plist: array.plist holds no dictionary"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row keeps a message of an earlier row from satisfying this one.
        engine::LogCapture capture;
        EXPECT_EQ(engine::plist::readDictionary(row.path), nullptr);
        EXPECT_TRUE(capture.contains(row.logged)) << ::testing::PrintToString(capture.texts());
    }
    // The opposite mismatch: a good dictionary is refused when an array is asked for.
    engine::LogCapture capture;
    root.write("dict.plist", good);
    EXPECT_EQ(engine::plist::readArray("dict.plist"), nullptr);
    EXPECT_TRUE(capture.contains("plist: dict.plist holds no array"));
}

}  // namespace
