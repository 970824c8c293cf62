// The question pictures: the build draws one for every stage of the idiom master into its assets
// folder, and the drawing tool refuses a bad master without writing anything.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "ContentMaster.h"
#include "engine/ImageIO.h"

namespace contenttest {
namespace {

const int kSide = 512;

std::string picturePath(const std::string& directory, int id) {
    return directory + "/question" + std::to_string(id) + ".png";
}

// Reads each picture back from the build tree, so the build must have drawn them before this runs.
// Equal pixels give equal hashes, so the set ends up smaller than the row count if two stages look
// alike. An id listed twice in the master fails the same way, because the same file is read twice.
TEST(QuestionPictures, BuildDrawsADistinctPictureForEveryStage) {
    const Master& master = theMaster();
    ASSERT_TRUE(master.ok) << master.error;
    const std::string directory = std::string(TOVARINE_BINARY_DIR) + "/assets/data/imags";
    std::set<size_t> pictures;
    for (const MasterRow& row : master.rows) {
        SCOPED_TRACE(row.id);
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::readImageFile(picturePath(directory, row.id), image, &error)) << error;
        EXPECT_EQ(image.width, kSide);
        EXPECT_EQ(image.height, kSide);
        // A pixel is four bytes, so the comparison below covers red, green, blue and alpha
        // together. The centre must differ from the corner in at least one of them.
        const unsigned char* corner = image.pixel(0, 0);
        const unsigned char* centre = image.pixel(kSide / 2, kSide / 2);
        EXPECT_FALSE(std::equal(corner, corner + 4, centre)) << "the background covers the centre";
        EXPECT_EQ(image.pixel(10, 10)[3], 255) << "the background is not opaque";
        pictures.insert(std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size())));
    }
    EXPECT_EQ(pictures.size(), master.rows.size()) << "two stages share a picture";
}

class QuestionPicturesTool : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // name of the new folder is in pattern only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "question-pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw for a file system error, so a failed
        // removal cannot end the test run from TearDown.
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    // Runs the tool; its exit status, or -1 when it did not exit normally.
    int run(const std::string& master, const std::string& output) const {
        // Fontconfig's caches live until exit; a sanitizer build would report them as leaks.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(QUESTION_PICTURES_TOOL) + "' '" +
                                    master + "' '" + output + "' 2>/dev/null";
        // system() returns a wait status and not the exit code. The macros first check for a
        // normal exit and then extract the code, so a tool that a signal ended gives -1 and cannot
        // match an expected 0 or 1.
        const int status = std::system(command.c_str());
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::set<std::string> filesIn(const std::string& directory) const {
        std::set<std::string> names;
        std::error_code error;
        // When the folder does not exist, the error code is set and the iterator equals the end,
        // so the result is an empty set. The rows that expect nothing written therefore pass
        // whether or not the tool made the output folder.
        for (const auto& entry : std::filesystem::directory_iterator(directory, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string dir_;
};

TEST_F(QuestionPicturesTool, DrawsTheMasterIdsAndRefusesABadMaster) {
    const char* const header = "id\tlevel\tidiom\n";
    struct Row {
        const char* name;
        const char* master;  // null: no master file at all
        int exitCode;
        std::set<std::string> written;
    };
    // In the row with "four", the first id, 4, is valid, yet no picture is expected: the whole
    // master has to be checked before the first picture is drawn. The repeated id 5 is accepted
    // and leaves one file.
    const Row rows[] = {
        {"two stages", "3\t0\t...\n17\t1\t...\n", 0, {"question3.png", "question17.png"}},
        {"blank lines and a repeated id", "\n5\t0\n\n5\t1\n", 0, {"question5.png"}},
        {"no master file", nullptr, 1, {}},
        {"header only", "", 1, {}},
        {"id that is no number", "4\t0\nfour\t0\n", 1, {}},
        {"id zero", "0\t0\n", 1, {}},
        {"negative id", "-2\t0\n", 1, {}},
        {"id with trailing text", "7x\t0\n", 1, {}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The running number gives each row its own master and output folder, so pictures from an
        // earlier row are not counted in a later one.
        const std::string base = dir_ + "/" + std::to_string(++n);
        const std::string master = base + ".tsv";
        const std::string output = base + "-out";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts. An empty string still writes the header, which sets "header only" apart
        // from "no master file".
        if (row.master != nullptr) std::ofstream(master) << header << row.master;
        EXPECT_EQ(run(master, output), row.exitCode);
        EXPECT_EQ(filesIn(output), row.written);
        for (const std::string& name : row.written) {
            engine::Image image;
            EXPECT_TRUE(engine::readImageFile(output + "/" + name, image)) << name;
            EXPECT_EQ(image.width, kSide);
        }
    }
}

TEST_F(QuestionPicturesTool, SameIdDrawsTheSamePicture) {
    const std::string master = dir_ + "/master.tsv";
    // The id column alone is enough for a picture; this master has no level or idiom.
    std::ofstream(master) << "id\n9\n";
    ASSERT_EQ(run(master, dir_ + "/a"), 0);
    ASSERT_EQ(run(master, dir_ + "/b"), 0);
    engine::Image a, b;
    ASSERT_TRUE(engine::readImageFile(dir_ + "/a/question9.png", a));
    ASSERT_TRUE(engine::readImageFile(dir_ + "/b/question9.png", b));
    // Compares the decoded pixels, so the two PNG files themselves need not match byte for byte.
    EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
}  // namespace contenttest
