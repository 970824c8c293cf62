// The question pictures: the build draws one for every idiom of the master into its assets folder,
// all different and the same bytes on every run, and the drawing tool refuses a bad master (naming
// the line, the idiom and the column) without writing anything.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "ContentMaster.h"
#include "engine/ImageIO.h"
#include "support/TempDir.h"

namespace contenttest {
namespace {

// The size the game screen shows a question picture at.
const int kWidth = 828;
const int kHeight = 830;

// The file is named after the stage id in the master, not after the position of the row.
std::string builtPicture(int id) {
    return std::string(TOVARINE_BINARY_DIR) + "/assets/data/imags/question" + std::to_string(id) + ".png";
}

// Runs the tool on a master with the pinned font; its exit status (-1 when it did not exit
// normally), with what it wrote to standard error in log.
int runTool(const std::string& master, const std::string& output, const std::string& font, std::string& log) {
    // The log lies beside the output folder and not in it, so it is never counted among the
    // pictures. The folder above must exist already, because the shell opens the log before the
    // tool starts.
    const std::string logFile = output + ".log";
    // Fontconfig's caches live until exit; a sanitizer build would report them as leaks.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(QUESTION_PICTURES_TOOL) + "' '" +
                                master + "' '" + output + "' '" + font + "' 2>'" + logFile + "'";
    const int status = std::system(command.c_str());
    log = testsupport::readAll(logFile);
    // The value from system() is a wait status and has to be decoded. When the shell cannot find
    // the tool it exits with 127, which matches no status expected here.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    std::error_code error;
    // With an error code passed in, a missing folder gives an empty range instead of an exception.
    // An output folder that was never made and an empty one therefore both count as nothing
    // written.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(QuestionPictures, BuildDrawsADistinctPictureForEveryIdiom) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    // Maps the hash of a picture's pixels to the first stage that has it.
    std::map<size_t, int> idOfPixels;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.idiom);
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::readImageFile(builtPicture(row.id), image, &error)) << error;
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        // A grid of 23 rows by 21 columns, 483 pixels, stands for the whole picture; the fourth
        // byte of each is alpha, and 255 means fully opaque.
        for (int y = 0; y < image.height; y += 37)
            for (int x = 0; x < image.width; x += 41) ASSERT_EQ(image.pixel(x, y)[3], 255) << x << "," << y;
        // The decoded pixels are hashed, not the file, so two files that differ only in their
        // compression still count as the same picture.
        const size_t pixels = std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size()));
        // emplace leaves an existing entry alone, so on a repeat "other" points at the earlier
        // stage and the message can name it.
        const auto [other, added] = idOfPixels.emplace(pixels, row.id);
        EXPECT_TRUE(added) << "the same picture as stage " << other->second;
    }
}

// Draws the full master again and compares it with the pictures of the build, so it also fails
// when the build's pictures come from another master or font.
TEST(QuestionPictures, ToolDrawsTheSameBytesOnEveryRun) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    testsupport::TempDir dir;
    std::string log;
    ASSERT_EQ(runTool(sourcePath("tools/content/idioms.tsv"), dir / "again", QUESTION_PICTURE_FONT, log), 0) << log;
    // The byte comparison below looks only at expected names; this count catches a file too many.
    EXPECT_EQ(filesIn(dir / "again").size(), master.rows.size());
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.idiom);
        const std::string name = "question" + std::to_string(row.id) + ".png";
        const std::string built = testsupport::readAll(builtPicture(row.id));
        // Two empty reads would compare equal, so the built file must hold something first.
        ASSERT_FALSE(built.empty());
        // The comparison stays inside EXPECT_TRUE, which keeps the bytes of two PNG files out of a
        // failure message.
        EXPECT_TRUE(built == testsupport::readAll(dir / ("again/" + name))) << "the two runs differ";
    }
}

TEST(QuestionPictures, ToolRefusesABadMasterWritingNothing) {
    // Three columns are enough for the tool, and they stand at other positions than in the full
    // master, so it has to find them by name.
    const std::string header = "id\tidiom\tpicture\n";
    const std::string snake = "scene meadow; 🐍 50,50 40; 🦶 40,80 10";
    struct Row {
        const char* name;
        std::string master;  // empty: no master file at all
        int exitCode;
        const char* log;  // a part of what the tool says
        std::set<std::string> written;
        const char* font = QUESTION_PICTURE_FONT;
    };
    // The first row is the good case: it shows that the log and file checks can succeed, and that
    // a blank line between records is skipped. In "bad description" and "repeated id" a valid line
    // comes before the bad one and still no picture is written, so the whole master must be
    // checked before the first file is saved.
    const Row rows[] = {
        {"two idioms", header + "3\t亡羊补牢\t" + snake + "\n\n17\t草木皆兵\tscene night; 🌲 50,50 30\n", 0,
         "2 question pictures written", {"question3.png", "question17.png"}},
        {"no master file", "", 1, "cannot read", {}},
        {"header only", header, 1, "holds no idioms", {}},
        {"no picture column", "id\tidiom\n1\t画蛇添足\n", 1, "the header has no \"picture\" column", {}},
        {"a row short of a field", header + "1\t画蛇添足\n", 1, ":2: 2 fields where the header has 3", {}},
        {"bad description", header + "1\t画蛇添足\t" + snake + "\n2\t守株待兔\tscene meadow; 🐇 50,50\n", 1,
         ":3: 守株待兔: column picture: item 2 (🐇): missing a size", {}},
        {"emoji the font lacks", header + "5\t井底之蛙\tscene well; 蛙 50,50 30\n", 1,
         ":2: 井底之蛙: column picture: the emoji font has no \"蛙\"", {}},
        {"two emoji as one", header + "5\t井底之蛙\tscene well; 🐸🐸 50,50 30\n", 1,
         "井底之蛙: column picture: \"🐸🐸\" is 2 glyphs of the emoji font, not one", {}},
        {"id that is no number", header + "four\t画蛇添足\t" + snake + "\n", 1,
         "画蛇添足: column id: bad stage id \"four\"", {}},
        {"id zero", header + "0\t画蛇添足\t" + snake + "\n", 1, "column id: bad stage id \"0\"", {}},
        {"repeated id", header + "4\t对牛弹琴\t" + snake + "\n4\t画蛇添足\t" + snake + "\n", 1,
         ":3: 画蛇添足: column id: stage id 4 is already on line 2", {}},
        {"no font file", header + "1\t画蛇添足\t" + snake + "\n", 1, "no font file", {}, "/no/such/font.ttf"},
    };
    testsupport::TempDir dir;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The counter gives each row its own names, such as 1.tsv and 1-out, so no row sees the
        // files of another.
        const std::string base = dir / std::to_string(++n);
        if (!row.master.empty()) dir.write(std::to_string(n) + ".tsv", row.master);
        std::string log;
        EXPECT_EQ(runTool(base + ".tsv", base + "-out", row.font, log), row.exitCode);
        EXPECT_NE(log.find(row.log), std::string::npos) << log;
        // The exact set is compared: a refused master must leave no file, and a good one no extra
        // file.
        EXPECT_EQ(filesIn(base + "-out"), row.written);
        for (const std::string& name : row.written) {
            engine::Image image;
            EXPECT_TRUE(engine::readImageFile(base + "-out/" + name, image)) << name;
            EXPECT_EQ(image.width, kWidth);
            EXPECT_EQ(image.height, kHeight);
        }
    }
}

}  // namespace
}  // namespace contenttest
