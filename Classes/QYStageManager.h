#pragma once
// The game's stage manager: the stage-progress store plus the content. It owns the three content
// databases, builds the list of playable stages in a fixed play order that it remembers in
// "passname.ini" (new stages placed easy-first, then easy and difficult mixed, then the hardest),
// leaves out the stages the server reports as invalid and those whose idiom has no explanation,
// and makes the characters of the board from a stage's idiom, its extra characters and random
// decoys. A stage's index in the list is the stage number the rest of the game uses.
//
// Created once by the application object. Main thread only, except updateInBack, which runs on
// the worker and touches only the request head, the device facts and the download manager.

#include <functional>
#include <set>
#include <string>

#include "base/QYStageManagerBase.h"

namespace engine {
class Array;
class Dictionary;
class String;
}  // namespace engine
class DorlumeExplainDb;
class DorlumeExplainInfo;
class DorlumeOriginDb;
class DorlumeStageDb;
class QYDrawStageInfo;

class QYStageManager : public QYStageManagerBase {
public:
    QYStageManager();  // also starts the invalid-stage query
    ~QYStageManager() override;

    void initStageData() override;     // opens the databases and builds the stage list
    void LanguageChanged() override;   // reopens the databases of the new language, rebuilds
    bool StageHasStar() override { return false; }
    int getShowStageNum() override;    // highest opened + 30, at most the stage count

    // Empties the stage list and the decoy pool and builds the list again; true.
    bool loadStageDataFromFile(int stage);
    bool loadStageData();
    // Appends the records of left (id -> QYDrawStageInfo) that no saved order placed, then
    // writes the whole order to "passname.ini". An empty left changes nothing.
    bool BuildLeftStageData(engine::Dictionary* left);
    // An earlier version's stored order into text; whether one was found.
    bool loadOldViewStageData(std::string& text);
    // The stage at that index, or null; an empty list is built again first.
    QYDrawStageInfo* getStageData(int stage);
    // Back to the first stage (with all) without changing the play order; saves; true.
    bool ResetAllLevel(bool all);

    // Characters.
    void initMixWords();  // the decoy pool: every distinct key character of the stage list
    // The one-character texts of text appended to array; with dict, characters already in it
    // are skipped and the others put into it. False for an empty text.
    bool parseWordFromString(const std::string& text, engine::Array* array, engine::Dictionary* dict);
    bool parseWordFromStringToDict(const std::string& text, engine::Dictionary* dict);
    // answer := the idiom's characters; mix := the idiom's characters, then its extra characters,
    // then decoys up to n. False for a null record.
    bool createSelectWordArray(QYDrawStageInfo* info, engine::Array* mix, engine::Array* answer, int n);

    // The invalid-stage query: queued on the worker, answered on the main thread.
    void updateinvalidimages();
    void updateInBack(engine::RefCounted* data);
    void updateConfigureFinish(engine::RefCounted* answer);  // an engine::String

    // The explanation and origin of an idiom. Asked before the databases exist: a broken build.
    bool getExplainInfo(const std::string& idiom, DorlumeExplainInfo* info);

#if TOVARINE_TEST_SEAMS
    // The random draws of the ordering and the decoys, given n and giving 0..n-1 (null restores
    // arc4random() % n).
    using RandomIndexSource = std::function<unsigned(unsigned n)>;
    static void setRandomIndexSourceForTests(RandomIndexSource source);
#endif

protected:
    void openDatabases();
    void closeDatabases();

    std::set<int> m_invalid_ids;
    engine::Array* m_stage_list;    // QYDrawStageInfo in play order
    engine::Array* m_mix_words;     // one-character engine::String
    DorlumeExplainDb* m_explain_db;
    DorlumeOriginDb* m_origin_db;
    DorlumeStageDb* m_stage_db;
    engine::String* m_order_path;   // <writable>passname.ini
};
