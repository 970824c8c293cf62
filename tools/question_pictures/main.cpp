// Draws the question picture "question<id>.png" of every idiom of the master file from its
// "picture" column: a scene, emoji of the colour emoji font and a few drawn shapes (the notation is
// in README.md). Every description is read and checked before anything is written, so one bad row
// stops the run with its line, its idiom and the column named, and leaves the pictures as they were.
//
// Usage: question_pictures <idioms.tsv> <output directory> [<emoji font file>]
// The master is tab-separated; its first line names the columns, of which it needs id, idiom and picture.
// The font is the one the build was configured with unless another file is given.

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EmojiFont.h"
#include "PictureDescription.h"
#include "PicturePainter.h"
#include "engine/Log.h"

namespace {

const char* const kTag = "question_pictures";
// The size the game screen shows a question picture at: the frame it covers, 828 x 830.
const int kWidth = 828;
const int kHeight = 830;

struct Row {
    int id = 0;
    std::string idiom;
    qpics::PictureDescription picture;
};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) out.push_back(field);
    if (!line.empty() && line.back() == '\t') out.push_back("");
    return out;
}

bool stageId(const std::string& field, int& id) {
    char* end = nullptr;
    const long value = std::strtol(field.c_str(), &end, 10);
    if (field.empty() || *end != '\0' || value < 1 || value > 1000000) return false;
    id = static_cast<int>(value);
    return true;
}

// Every row of the master with its description parsed and its emoji checked against the font;
// false (logged) at the first bad row.
bool readMaster(const char* path, qpics::PicturePainter& painter, std::vector<Row>& rows) {
    std::ifstream in(path);
    if (!in) {
        engine::logTag(kTag, "cannot read %s", path);
        return false;
    }
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = fields(line);
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < header.size(); ++i) column.emplace(header[i], i);
    for (const char* name : {"id", "idiom", "picture"}) {
        if (column.count(name) == 0) {
            engine::logTag(kTag, "%s: the header has no \"%s\" column", path, name);
            return false;
        }
    }
    std::map<int, int> lineOfId;
    for (int lineNumber = 2; std::getline(in, line); ++lineNumber) {
        if (line.empty()) continue;
        const std::vector<std::string> f = fields(line);
        if (f.size() != header.size()) {
            engine::logTag(kTag, "%s:%d: %zu fields where the header has %zu", path, lineNumber, f.size(),
                           header.size());
            return false;
        }
        Row row;
        row.idiom = f[column["idiom"]];
        if (!stageId(f[column["id"]], row.id)) {
            engine::logTag(kTag, "%s:%d: %s: column id: bad stage id \"%s\"", path, lineNumber, row.idiom.c_str(),
                           f[column["id"]].c_str());
            return false;
        }
        if (!lineOfId.emplace(row.id, lineNumber).second) {
            engine::logTag(kTag, "%s:%d: %s: column id: stage id %d is already on line %d", path, lineNumber,
                           row.idiom.c_str(), row.id, lineOfId[row.id]);
            return false;
        }
        std::string error;
        if (!qpics::PictureDescription::parse(f[column["picture"]], row.picture, error) ||
            !painter.check(row.picture, error)) {
            engine::logTag(kTag, "%s:%d: %s: column picture: %s", path, lineNumber, row.idiom.c_str(), error.c_str());
            return false;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        engine::logTag(kTag, "%s holds no idioms", path);
        return false;
    }
    return true;
}

// Writes through a temporary name, so a failed run never leaves a torn picture under the final one.
bool writePicture(cairo_surface_t* surface, const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
    std::error_code error;
    if (status == CAIRO_STATUS_SUCCESS) std::filesystem::rename(temporary, target, error);
    if (status != CAIRO_STATUS_SUCCESS || error) {
        engine::logTag(kTag, "cannot write %s: %s", target.c_str(),
                       status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : error.message().c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        engine::logTag(kTag, "usage: question_pictures <idioms.tsv> <output directory> [<emoji font file>]");
        return 2;
    }
    qpics::EmojiFont font(argc == 4 ? argv[3] : QUESTION_PICTURE_FONT);
    if (!font.ok()) {
        engine::logTag(kTag, "%s", font.error().c_str());
        return 1;
    }
    qpics::PicturePainter painter(font, kWidth, kHeight);
    std::vector<Row> rows;
    if (!readMaster(argv[1], painter, rows)) return 1;
    const std::filesystem::path directory = argv[2];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        engine::logTag(kTag, "cannot create %s: %s", argv[2], error.message().c_str());
        return 1;
    }
    for (const Row& row : rows) {
        std::string why;
        cairo_surface_t* surface = painter.paint(row.picture, why);
        const bool written =
            surface != nullptr && writePicture(surface, directory / ("question" + std::to_string(row.id) + ".png"));
        if (surface == nullptr) engine::logTag(kTag, "%s: %s", row.idiom.c_str(), why.c_str());
        if (surface != nullptr) cairo_surface_destroy(surface);
        if (!written) return 1;
    }
    engine::logTag(kTag, "%zu question pictures written to %s", rows.size(), argv[2]);
    return 0;
}
