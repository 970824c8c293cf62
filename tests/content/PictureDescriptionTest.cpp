// The picture notation of the idiom master: every idiom's description reads, and a description
// that is wrong in any part is refused with the item and the fault named.

#include <gtest/gtest.h>

#include <string>

#include "ContentMaster.h"
#include "PictureDescription.h"

namespace contenttest {
namespace {

using qpics::PictureDescription;
using qpics::Scene;
using qpics::Shape;

// Faults in a description are EXPECT failures, so one run lists every idiom with a bad one; an
// empty description is an ASSERT and ends the test there.
TEST(PictureDescription, EveryIdiomHasOneThatReadsAndDrawsNoneOfItsCharacters) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.idiom);
        ASSERT_FALSE(row.picture.empty());
        PictureDescription picture;
        std::string error;
        EXPECT_TRUE(PictureDescription::parse(row.picture, picture, error)) << error;
        // Each character of the idiom is three bytes of UTF-8; no emoji may carry one.
        for (size_t c = 0; c + 3 <= row.idiom.size(); c += 3) {
            // A twelve-byte idiom gives the offsets 0, 3, 6 and 9, and each three-byte piece is
            // looked up in the glyph of every item. This catches an idiom drawn by writing its own
            // characters.
            for (const qpics::Item& item : picture.items)
                EXPECT_EQ(item.glyph.find(row.idiom.substr(c, 3)), std::string::npos) << item.glyph;
        }
    }
}

// One text sets the options of several shapes at once. Its uneven blanks, the missing space after
// a semicolon and the space before one are part of the test: none of them may change what is read.
TEST(PictureDescription, ReadsEveryPartOfAnItem) {
    PictureDescription picture;
    std::string error;
    ASSERT_TRUE(PictureDescription::parse(
        "scene river;  🧑+🌾 20,30.5 25 turn -30 mirror flip alpha 40 times 3 step 5,-2 shadow crop 0,10,60,100 ;"
        "line 1,2 3,4 0.5 #ff8000 dash bend -6; poly 0,0 10,0 5,8 jade; bubble 50,20 30,16 tail 40,60",
        picture, error))
        << error;
    EXPECT_EQ(picture.scene, Scene::River);
    // Five parts stand between the semicolons but four items come out, because the scene is kept
    // in its own field. Index 0 here is thus the second part of the text.
    ASSERT_EQ(picture.items.size(), 4u);

    const qpics::Item& glyph = picture.items[0];
    EXPECT_EQ(glyph.shape, Shape::Glyph);
    // The plus sign in the notation is read as the zero-width joiner U+200D, which makes one emoji
    // out of two.
    EXPECT_EQ(glyph.glyph, "🧑\u200d🌾");
    ASSERT_EQ(glyph.points.size(), 1u);
    EXPECT_DOUBLE_EQ(glyph.points[0].x, 20);
    EXPECT_DOUBLE_EQ(glyph.points[0].y, 30.5);
    // A glyph has a single size, and it is kept in the x of the extent.
    EXPECT_DOUBLE_EQ(glyph.extent.x, 25);
    EXPECT_DOUBLE_EQ(glyph.turn, -30);
    EXPECT_TRUE(glyph.mirror && glyph.flip && glyph.shadow);
    // The notation gives alpha in percent and the item holds a fraction, so 40 is read as 0.4.
    EXPECT_DOUBLE_EQ(glyph.alpha, 0.4);
    EXPECT_EQ(glyph.times, 3);
    EXPECT_DOUBLE_EQ(glyph.step.x, 5);
    EXPECT_DOUBLE_EQ(glyph.step.y, -2);
    // The four crop numbers keep the order of the text: 0,10,60,100 puts 10 at index 1 and 60 at
    // index 2.
    EXPECT_DOUBLE_EQ(glyph.crop[1], 10);
    EXPECT_DOUBLE_EQ(glyph.crop[2], 60);

    const qpics::Item& line = picture.items[1];
    EXPECT_EQ(line.shape, Shape::Line);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_DOUBLE_EQ(line.points[1].y, 4);
    EXPECT_DOUBLE_EQ(line.width, 0.5);
    EXPECT_DOUBLE_EQ(line.colour.r, 1);
    // Hex 80 is 128, and 128/255 has no exact double, hence the tolerance. The ff and 00 beside it
    // give exactly 1 and 0.
    EXPECT_NEAR(line.colour.g, 128 / 255.0, 1e-9);
    EXPECT_DOUBLE_EQ(line.colour.b, 0);
    EXPECT_TRUE(line.dash);
    EXPECT_DOUBLE_EQ(line.bend, -6);
    // The glyph before this line was mirrored; an option must not carry over to the next item.
    EXPECT_FALSE(line.mirror);

    EXPECT_EQ(picture.items[2].shape, Shape::Poly);
    EXPECT_EQ(picture.items[2].points.size(), 3u);
    const qpics::Item& bubble = picture.items[3];
    EXPECT_EQ(bubble.shape, Shape::Bubble);
    EXPECT_TRUE(bubble.hasTail);
    EXPECT_DOUBLE_EQ(bubble.tail.y, 60);
    EXPECT_DOUBLE_EQ(bubble.extent.y, 16);
}

// Each row spoils one part of a description. The faults range from the order of the items to
// single numbers, so a rule that is loosened in the parser shows up under the name of its row.
TEST(PictureDescription, RefusesABadOneNamingTheItemAndTheFault) {
    struct Row {
        const char* name;
        const char* text;
        const char* error;  // a part of the message
    };
    // Messages number the items from 1 and count the scene, unlike the parsed list: in "scene sky;
    // ; 🐍 50,50 20" the empty part is item 2. A semicolon at the end opens one more item, which is
    // empty and refused. Numbers are plain decimals, so 2e1 and 0x10 fail although strtod would
    // take both.
    const Row rows[] = {
        {"empty", "", "the description is empty"},
        {"scene alone", "scene sky", "nothing is drawn over the scene"},
        {"no scene", "🐍 50,50 20", "the first item must be the scene"},
        {"scene twice", "scene sky; 🐍 50,50 20; scene sea", "item 3 (scene): the scene comes first, once"},
        {"unknown scene", "scene moon; 🐍 50,50 20", "\"scene moon\" names no scene"},
        {"empty item", "scene sky; ; 🐍 50,50 20", "item 2 is empty"},
        {"trailing separator", "scene sky; 🐍 50,50 20;", "item 3 is empty"},
        {"unknown shape", "scene sky; star 50,50 20,20 red", "item 2 (star): unknown shape \"star\""},
        {"emoji with ASCII", "scene sky; 🐍x 50,50 20", "\"🐍x\" is not an emoji"},
        {"doubled joiner", "scene sky; 🧑++🌾 50,50 20", "is not an emoji"},
        {"joiner at the end", "scene sky; 🧑+ 50,50 20", "\"🧑+\" is not an emoji"},
        {"missing size", "scene sky; 🐍 50,50", "item 2 (🐍): missing a size"},
        {"place without comma", "scene sky; 🐍 50 20", "\"50\" is not a place x,y"},
        {"place far outside", "scene sky; 🐍 50,151 20", "\"50,151\" is not a place x,y"},
        {"size zero", "scene sky; 🐍 50,50 0", "\"0\" is not a size"},
        {"number with exponent", "scene sky; 🐍 50,50 2e1", "\"2e1\" is not a size"},
        {"hex number", "scene sky; 🐍 50,50 0x10", "\"0x10\" is not a size"},
        {"unknown colour", "scene sky; rect 50,50 10,10 teal", "\"teal\" is not a colour"},
        {"short hex colour", "scene sky; rect 50,50 10,10 #fff", "\"#fff\" is not a colour"},
        {"polygon of two places", "scene sky; poly 1,1 2,2 red", "a polygon needs three places or more"},
        {"unknown option", "scene sky; 🐍 50,50 20 spin 3", "unknown word \"spin\""},
        {"option of another shape", "scene sky; 🐍 50,50 20 dash", "\"dash\" does not apply to 🐍"},
        {"mirror on a rect", "scene sky; rect 50,50 10,10 red mirror", "\"mirror\" does not apply to rect"},
        {"option without value", "scene sky; 🐍 50,50 20 turn", "\"turn\" needs a value"},
        {"turn too far", "scene sky; 🐍 50,50 20 turn 400", "\"400\" is not a value of \"turn\""},
        {"alpha zero", "scene sky; 🐍 50,50 20 alpha 0", "\"0\" is not a value of \"alpha\""},
        {"times not whole", "scene sky; 🐍 50,50 20 times 2.5", "\"2.5\" is not a value of \"times\""},
        {"crop of three", "scene sky; 🐍 50,50 20 crop 0,0,50", "\"0,0,50\" is not a value of \"crop\""},
        {"crop inside out", "scene sky; 🐍 50,50 20 crop 60,0,40,100", "is not a value of \"crop\""},
        {"tail on a glyph", "scene sky; 🐍 50,50 20 tail 1,1", "\"tail\" does not apply to 🐍"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh objects for each row, so a message left by the row before cannot satisfy this one.
        PictureDescription picture;
        std::string error;
        EXPECT_FALSE(PictureDescription::parse(row.text, picture, error));
        // Only a part of the message is compared; the full text is printed when that part is
        // missing.
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace contenttest
