#pragma once
// The content converter, a developer tool the game never runs: it builds the stage-record and
// explanation databases from their sources.
//
// Stage source: a property list whose keys are stage ids in decimal and whose values read
// "first text|level|idiom[|decoys]". Explanation source: plain text, one idiom a line,
// "idiom||explanation[||origin]". The characters U+2000 to U+2010 are removed from both.

#include <string>

#include "QYDrawStageInfo.h"

namespace engine {
class Dictionary;
}

class File2DB {
public:
    // A new record (one reference for the caller) from one source value, or null when the value
    // does not parse, its picture is missing or its idiom is empty.
    static QYDrawStageInfo* parseDrawStageInfo(const std::string& text, int id);
    // Refills the "name" table at dbPath from the stage source. With dict, every record also goes
    // into it under its id, and a repeated id stops the conversion with false. An unreadable
    // source gives false and leaves the table as it was.
    static bool BaseInfoFile2DB(const std::string& dbPath, const std::string& sourcePath, engine::Dictionary* dict);
    // Refills the "explain" table at dbPath from the explanation source; an unreadable source
    // gives false and leaves the table as it was.
    static bool ExplainInfoFile2DB(const std::string& dbPath, const std::string& sourcePath);
    // Converts the packaged simplified-Chinese and default sources into the data directory and
    // copies every stage's picture into the writable directory.
    static bool WriteAll();
};
