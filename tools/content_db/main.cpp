// The build's content step: converts the eight content sources into the eight asset databases.
//
//   content_db <sources dir> <pictures root> <output dir>
//
// <sources dir> holds dorlume{,_cn,_tw,_en}.plist and jieshi{,_cn,_tw,_en}.plist; <pictures root>
// holds data/imags/question<id>.png (the converter keeps only stages with a picture); the
// databases go to <output dir>/audio/orgin{,_cn,_tw,_en}.mp3 and explain{,_cn,_tw,_en}.mp3.
// Each database is built under a temporary name and renamed when its conversion succeeded.
// Exit status 0 when all eight were written and the four variants hold the same stage count.

#include "File2DB.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Values.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace {

// Runs one conversion into "<target>.building" and renames it over target when it succeeded.
bool convert(const std::string& target, const std::string& source,
             const std::function<bool(const std::string& building)>& conversion) {
    const std::string building = target + ".building";
    std::error_code ec;
    std::filesystem::remove(building, ec);
    bool ok = conversion(building);
    if (ok) {
        std::filesystem::rename(building, target, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(building, ec);
        std::fprintf(stderr, "content_db: cannot convert %s into %s\n", source.c_str(), target.c_str());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: content_db <sources dir> <pictures root> <output dir>\n");
        return 2;
    }
    const std::string sources = std::string(argv[1]) + "/";
    const std::string audio = std::string(argv[3]) + "/audio/";
    std::error_code ec;
    std::filesystem::create_directories(audio, ec);
    if (ec) {
        std::fprintf(stderr, "content_db: cannot create %s\n", audio.c_str());
        return 1;
    }
    engine::FileUtils::shared().setPackageRoot(argv[2]);

    // The converter logs every line it reads; the log is shown only when something fails.
    engine::LogCapture log(true);
    static const char* const kVariants[] = {"", "_cn", "_tw", "_en"};
    bool ok = true;
    int stageCount = -1;
    for (const char* variant : kVariants) {
        auto stages = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary());
        const std::string suffix = std::string(variant) + ".mp3";
        const std::string stageSource = sources + "dorlume" + variant + ".plist";
        const std::string explainSource = sources + "jieshi" + variant + ".plist";
        ok = convert(audio + "orgin" + suffix, stageSource, [&](const std::string& building) {
                 return File2DB::BaseInfoFile2DB(building, stageSource, stages.get());
             }) && ok;
        ok = convert(audio + "explain" + suffix, explainSource, [&](const std::string& building) {
                 return File2DB::ExplainInfoFile2DB(building, explainSource);
             }) && ok;
        if (stageCount >= 0 && stages->count() != stageCount) {
            std::fprintf(stderr, "content_db: dorlume%s.plist gives %d stages, the first variant %d\n", variant,
                         stages->count(), stageCount);
            ok = false;
        }
        if (stageCount < 0) stageCount = stages->count();
    }
    if (stageCount <= 0) {
        std::fprintf(stderr, "content_db: no stage converted\n");
        ok = false;
    }
    if (!ok) {
        for (const std::string& line : log.texts()) std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    std::printf("content_db: %d stages in each of the four variants\n", stageCount);
    return 0;
}
