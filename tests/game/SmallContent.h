#pragma once
// A package root with small content: the built package's resources, pictures and texts (linked,
// not copied) with content databases of its own holding `stages` stages (ids 1.., each with its
// question picture from the package and an explanation), four idioms taken in turn. Zero stages
// makes an empty stage list. Configuration values of the product ("AppParameter") can be set
// for the package's own copies of its tables.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "ContentFixture.h"
#include "support/TempDir.h"

namespace gametest {

class SmallContent {
public:
    explicit SmallContent(int stages, const std::map<std::string, int>& config = {}) {
        namespace fs = std::filesystem;
        const fs::path built(TOVARINE_PACKAGE_ROOT);
        root_ = dir_.path() + "package/";
        fs::create_directories(root_ + "audio");
        for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
            if (entry.path().filename() == "audio") continue;
            if (!config.empty() && entry.path().filename().string().rfind("AppParameter", 0) == 0) {
                writeConfig(entry.path(), config);
                continue;
            }
            fs::create_symlink(entry.path(), root_ + entry.path().filename().string());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(built / "audio")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("orgin", 0) == 0 || name.rfind("explain", 0) == 0) continue;
            fs::create_symlink(entry.path(), root_ + "audio/" + name);
        }
        std::string stageRows;
        for (int id = 1; id <= stages; ++id) {
            const Idiom& idiom = idioms()[(id - 1) % 4];
            stageRows += "INSERT INTO name VALUES(" + std::to_string(id) + ", 0, '', '" + idiom.text + "', '" +
                         idiom.decoys + "', '', 1);";
        }
        std::string explainRows;
        for (const Idiom& idiom : idioms())
            explainRows += "INSERT INTO explain VALUES('" + std::string(idiom.text) + "', '解释', '出处');";
        for (const char* variant : {"", "_cn", "_tw", "_en"}) {
            run(root_ + "audio/orgin" + variant + ".mp3",
                "CREATE TABLE name(id int(11) PRIMARY KEY, level int(11), pngname varchar(200), key1 varchar(40), "
                "key2 varchar(40), key3 varchar(40), isvalid int(11));" + stageRows);
            run(root_ + "audio/explain" + variant + ".mp3",
                "CREATE TABLE explain(duname int(20) PRIMARY KEY, expain varchar(2048), dufrom varchar(2048));" +
                    explainRows);
        }
    }

    const std::string& root() const { return root_; }  // ends in "/"

private:
    // The table with each given key's integer replaced.
    void writeConfig(const std::filesystem::path& source, const std::map<std::string, int>& config) {
        std::ifstream in(source);
        std::stringstream text;
        text << in.rdbuf();
        std::string plist = text.str();
        for (const auto& [key, value] : config) {
            const std::regex entry("(<key>" + key + "</key>\\s*<integer>)-?[0-9]+(</integer>)");
            std::smatch found;
            if (!std::regex_search(plist, found, entry)) {
                ADD_FAILURE() << key << " is not in " << source;
                continue;
            }
            plist = found.prefix().str() + found[1].str() + std::to_string(value) + found[2].str() + found.suffix().str();
        }
        std::ofstream(root_ + source.filename().string()) << plist;
    }

    struct Idiom {
        const char* text;
        const char* decoys;
    };
    static const std::array<Idiom, 4>& idioms() {
        static const std::array<Idiom, 4> list = {Idiom
            {"画蛇添足", "话龙舌"}, Idiom{"守株待兔", "手珠代"}, Idiom{"对牛弹琴", "队羊谈"}, Idiom{"掩耳盗铃", "眼儿道"}};
        return list;
    }

    testsupport::TempDir dir_{"tovarine-small-content"};
    std::string root_;
};

}  // namespace gametest
