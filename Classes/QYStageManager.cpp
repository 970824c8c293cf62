/*
 * Decides the order in which stages are played and deals the characters for each board.
 * initStageData opens the databases and loads: loadStageData filters the records, places those
 * named in the saved order and passes the rest to BuildLeftStageData, which mixes them by
 * difficulty, appends them and saves the whole order for later loads. createSelectWordArray takes
 * its decoys from a pool gathered over all loaded stages. Apart from this, the constructor starts
 * a background query for invalid stage ids, whose answer is stored and read by a later load.
 */
#include "QYStageManager.h"

#include "DorlumeContentCopy.h"
#include "DorlumeExplainDb.h"
#include "DorlumeOriginDb.h"
#include "DorlumeStageDb.h"
#include "QYDrawStageInfo.h"
#include "data/QYRegisterManager.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/Utf.h"
#include "engine/Values.h"
#include "util/CUtils.h"
#include "util/DeviceUtils.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYDownloadManager.h"
#include "util/QYFileManager.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

#include <json/json.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Stored setting with comma-separated stage ids: updateConfigureFinish writes it and loadStageData
// reads it.
const char kInvalidListKey[] = "invalid.id.list";

#if TOVARINE_TEST_SEAMS
QYStageManager::RandomIndexSource& randomIndexSource() {
    static QYStageManager::RandomIndexSource source;
    return source;
}
#endif

// A random number in 0..n-1; n must be above 0.
unsigned randomBelow(unsigned n) {
#if TOVARINE_TEST_SEAMS
    // The remainder keeps a test source's number in range whatever it returns.
    if (randomIndexSource()) return randomIndexSource()(n) % n;
#endif
    return arc4random() % n;
}

// Does no range check; the caller has to make sure that index lies within the list.
QYDrawStageInfo* stageAt(const engine::Array* list, int index) {
    return static_cast<QYDrawStageInfo*>(list->at(index));
}

// Moves the last record of from to the end of to.
void moveLast(engine::Array* from, engine::Array* to) {
    // takeLast leaves a reference with the caller. It is given up only after the other array holds
    // its own, so the record stays alive during the move.
    engine::RefCounted* record = from->takeLast();
    to->add(record);
    record->release();
}

// Appends the stages that ids names to list, in the order of ids, each once; the others stay in
// stages, in their order. Ids of no stage (invalid, left out, no longer in the content, or
// repeated) are skipped. The ids are looked up in a sorted table of the stages' ids.
void placeInOrder(const std::vector<int>& ids, std::vector<engine::RefPtr<QYDrawStageInfo>>& stages,
                  engine::Array* list) {
    std::vector<std::pair<int, size_t>> byId;  // (id, place in stages), sorted; one place per id
    byId.reserve(stages.size());
    for (size_t i = 0; i < stages.size(); ++i) byId.emplace_back(stages[i]->getid(), i);
    std::sort(byId.begin(), byId.end());

    bool placedAny = false;
    for (int id : ids) {
        // Searching for (id, 0) finds the first place of that id. With stages 7, 3, 5 the table is
        // (3,1), (5,2), (7,0); the ids 5, 9, 5, 7 put 5 and 7 on the list, skip 9 as unknown and
        // the second 5 because its place is empty, and leave 3 in stages.
        auto it = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, size_t{0}));
        if (it == byId.end() || it->first != id || !stages[it->second]) continue;
        list->add(stages[it->second].get());
        // Emptied rather than erased, since erasing would shift the places that the table refers
        // to. The gaps are closed in one pass at the end.
        stages[it->second] = nullptr;
        placedAny = true;
    }
    if (placedAny)
        stages.erase(std::remove_if(stages.begin(), stages.end(), [](const auto& info) { return !info; }),
                     stages.end());
}

}  // namespace

QYStageManager::QYStageManager()
    : m_stage_list(new engine::Array()),
      m_mix_words(new engine::Array()),
      m_explain_db(nullptr),
      m_origin_db(nullptr),
      m_stage_db(nullptr),
      m_order_path(engine::String::format("%spassname.ini", engine::FileUtils::shared().writablePath().c_str())) {
    // The formatted path is kept with a reference of its own, which the destructor releases.
    m_order_path->retain();
    // The invalid-stage query reads the protocol manager's request head on the worker; the
    // manager is made here, on the main thread, if the launch has not made it yet.
    QYRegisterManager::Instance();
    updateinvalidimages();
}

QYStageManager::~QYStageManager() {
    m_stage_list->release();
    m_mix_words->release();
    m_order_path->release();
    closeDatabases();
}

void QYStageManager::openDatabases() {
    // Both content databases' copies at once, so that a first launch waits on the disk once.
    DorlumeContentCopy::copyMissing({"explain", "orgin"}, DorlumeContentCopy::appVersion());
    // The three pointers are overwritten without a delete, so databases that are already open must
    // be closed first, as LanguageChanged does.
    m_explain_db = new DorlumeExplainDb();
    m_origin_db = new DorlumeOriginDb();
    m_stage_db = new DorlumeStageDb();
}

void QYStageManager::closeDatabases() {
    delete m_explain_db;
    delete m_origin_db;
    delete m_stage_db;
    // Set to null because loadStageData and getExplainInfo test the pointers to see whether the
    // databases are open.
    m_explain_db = nullptr;
    m_origin_db = nullptr;
    m_stage_db = nullptr;
}

void QYStageManager::initStageData() {
    openDatabases();
    loadStageDataFromFile(m_playing_stage_index);
    // Taken after the load, which rebuilds the list; getShowStageNum uses this count as its upper
    // limit.
    m_total_stage_index = m_stage_list->count();
    engine::log("QYStageManager::initStageData %d stages", m_total_stage_index);
}

void QYStageManager::LanguageChanged() {
    closeDatabases();
    openDatabases();
    loadStageDataFromFile(m_playing_stage_index);
    m_total_stage_index = m_stage_list->count();
    engine::log("QYStageManager::LanguageChanged %d stages", m_total_stage_index);
}

// Offers 30 stages beyond the furthest open one, but no more than exist: with 12 open, 500 stages
// give 42 and 35 stages give 35.
int QYStageManager::getShowStageNum() {
    const int shown = m_max_open_stage + 30;
    return shown < m_total_stage_index ? shown : m_total_stage_index;
}

bool QYStageManager::loadStageDataFromFile(int /*stage*/) {
    m_stage_list->clear();
    // The decoy pool comes from the stage list, so it is emptied along with it;
    // createSelectWordArray fills it again when next needed.
    m_mix_words->clear();
    loadStageData();
    return true;
}

bool QYStageManager::loadStageData() {
    m_stage_list->clear();
    m_invalid_ids.clear();

    std::vector<int> invalid;
    CUtils::split_string(engine::StoredSettings::shared().getString(kInvalidListKey, ""), ",", invalid);
    m_invalid_ids.insert(invalid.begin(), invalid.end());

    // The stages whose picture exists, without the invalid ones and those whose idiom has no
    // explanation; in the order of the stage records.
    std::vector<engine::RefPtr<QYDrawStageInfo>> stages;
    if (m_origin_db != nullptr)
        m_origin_db->load_records(stages);
    else
        engine::log("QYStageManager::loadStageData before the stage data was initialised");
    {
        DorlumeExplainDb::KeyCheck explained(m_explain_db);  // every check in one read transaction
        // Kept records move to the front in their order. kept never runs ahead of the record being
        // read, so no unread record is overwritten, and the resize cuts off what is left behind.
        size_t kept = 0;
        for (auto& info : stages) {
            const int id = info->getid();
            // Ids below 1 are not looked up, so a 0 in the stored list removes no stage.
            if (id >= 1 && m_invalid_ids.count(id) > 0) {
                engine::log("find %d is invalid", id);
            } else if (!explained.has(info->m_key1)) {
                engine::log("find %d is 解释不存在,成语为 %s", id, info->m_key1.c_str());
            } else {
                stages[kept++] = std::move(info);
            }
        }
        stages.resize(kept);
    }

    std::string order;
    // Without a usable order file the order kept under the older settings keys is tried. If that
    // is empty too, no stage is placed here and the whole order is built anew.
    if (!QYFileManager::Instance()->load_file(order, m_order_path->str()) || order.empty())
        loadOldViewStageData(order);

    std::vector<int> ids;
    CUtils::split_string(order, ",", ids);
    placeInOrder(ids, stages, m_stage_list);

    // Either condition is enough: a saved order of at most nine ids, counted before unknown ones
    // are skipped, or a player who has opened no more than nine stages.
    if (ids.size() <= 9 || m_max_open_stage <= 9) {
        settingsCache()->putInt(0, "reset.level.notify");
        saveConf();
    }

    engine::Dictionary* left = new engine::Dictionary();  // the stages no saved order placed
    // Keyed by id, so records that share an id end up as one entry.
    for (const auto& info : stages) left->set(info->getid(), info.get());
    BuildLeftStageData(left);
    left->release();
    return true;
}

bool QYStageManager::BuildLeftStageData(engine::Dictionary* left) {
    // With nothing left to place the method returns before the save, and the order file stays as
    // it is.
    if (left == nullptr || left->count() == 0) return true;

    // Easy-first (-1), easy (0), difficult (1) and hardest (any other class).
    engine::Array* easyFirst = new engine::Array();
    engine::Array* easy = new engine::Array();
    engine::Array* difficult = new engine::Array();
    engine::Array* hardest = new engine::Array();
    for (const engine::Dictionary::Entry& entry : left->entries()) {
        QYDrawStageInfo* info = static_cast<QYDrawStageInfo*>(entry.value.get());
        switch (info->m_level) {
            case -1: easyFirst->add(info); break;
            case 0: easy->add(info); break;
            case 1: difficult->add(info); break;
            default: hardest->add(info); break;
        }
    }
    engine::log("build stage data:%d %d %d %d %d", left->count(), easyFirst->count(), easy->count(),
                difficult->count(), hardest->count());

    // Each class is shuffled first, so that taking from the end of a list below is a random draw.
    Utils::RandomExchangeArray(easyFirst);
    Utils::RandomExchangeArray(easy);
    Utils::RandomExchangeArray(difficult);
    Utils::RandomExchangeArray(hardest);

    // New stages go behind those already placed by the saved order, so the places of the earlier
    // ones do not move.
    m_stage_list->append(easyFirst);

    // The chance of a difficult stage: half its share over the first third, its share up to
    // two thirds; the rest is shuffled.
    const int total = easy->count() + difficult->count();
    const double share = total > 0 ? 100.0 * difficult->count() / total : 0.0;
    int fromEasy = 0, fromDifficult = 0;
    // With 60 easy and 30 difficult stages share is 33.3: steps 0 to 29 use 16.7, steps 30 to 60
    // use 33.3, and step 61 ends the loop. It also ends as soon as one list runs out, since there
    // is then nothing to choose between.
    for (int i = 0; !easy->empty() && !difficult->empty(); ++i) {
        double chance;
        if (i < total / 3)
            chance = share / 2;
        else if (i <= (2 * total) / 3)
            chance = share;
        else
            break;
        const unsigned r = randomBelow(100);
        // r is a whole number from 0 to 99, so a chance of 16.7 accepts 0 to 16, that is 17 draws
        // in 100.
        if (r < chance) {
            moveLast(difficult, m_stage_list);
            ++fromDifficult;
        } else {
            moveLast(easy, m_stage_list);
            ++fromEasy;
        }
        if (i == 149 || i == 299) engine::log("build stage data step %d: easy %d difficult %d", i, fromEasy, fromDifficult);
    }
    engine::log("build stage data mixed: easy %d difficult %d", fromEasy, fromDifficult);

    // What the loop left over from both lists is mixed evenly, and the hardest stages follow as
    // the last group.
    engine::Array* rest = new engine::Array();
    rest->append(easy);
    rest->append(difficult);
    Utils::RandomExchangeArray(rest);
    m_stage_list->append(rest);
    m_stage_list->append(hardest);

    easyFirst->release();
    easy->release();
    difficult->release();
    hardest->release();
    rest->release();

    std::string order;
    order.reserve(static_cast<size_t>(m_stage_list->count()) * 6);
    // Writes the whole list, earlier stages included, as "12,5,40,". Stages filtered out of this
    // load are not in it, so if they come back later they are placed as new ones.
    for (engine::RefCounted* record : *m_stage_list) {
        order += std::to_string(static_cast<QYDrawStageInfo*>(record)->getid());
        order += ',';
    }
    // A failed save is only logged: this run keeps its order, but a later load may draw a
    // different one.
    if (!QYFileManager::Instance()->save_file(order, m_order_path->str()))
        engine::log("QYStageManager::BuildLeftStageData %s not saved", m_order_path->c_str());
    return true;
}

bool QYStageManager::loadOldViewStageData(std::string& text) {
    engine::StoredSettings& store = engine::StoredSettings::shared();
    if (Utils::getDeviceType() == 3) {
        text = store.getString("stage.rank.1.12", "");
        // Tries "stage.rank.1.09" down to "stage.rank.1.00" and stops at the first key that holds
        // text.
        for (int digit = 9; text.empty() && digit >= 0; --digit)
            text = store.getString("stage.rank.1.0" + std::to_string(digit), "");
    } else {
        text = store.getString("stage.rank.1.1", "");
    }
    return !text.empty();
}

// stage is a place in the play order, counted from 0, not a stage id. The list keeps its reference
// to the returned record, so a caller that needs it beyond the next load has to retain it.
QYDrawStageInfo* QYStageManager::getStageData(int stage) {
    if (m_stage_list->empty()) loadStageDataFromFile(m_playing_stage_index);
    if (stage < 0 || stage >= m_stage_list->count()) return nullptr;
    return stageAt(m_stage_list, stage);
}

bool QYStageManager::ResetAllLevel(bool all) {
    settingsCache()->putInt(0, "reset.level.notify");
    // Without all, only the notification value is reset and the player's progress stays.
    if (all) {
        m_playing_stage_index = 0;
        m_max_open_stage = 0;
        m_first_enter_time = engine::Clock::nowSeconds();
        settingsCache()->putInt(static_cast<int>(m_first_enter_time), "first.enter.time");
    }
    saveConf();
    return true;
}

void QYStageManager::initMixWords() {
    m_mix_words->clear();
    // Each character enters the pool once however many idioms use it, so common characters are not
    // drawn more often than rare ones.
    std::unordered_set<std::string> seen;
    engine::Array* characters = new engine::Array();
    for (engine::RefCounted* record : *m_stage_list) {
        QYDrawStageInfo* info = static_cast<QYDrawStageInfo*>(record);
        for (const std::string* key : {&info->m_key1, &info->m_key2, &info->m_key3}) {
            if (key->empty()) continue;
            characters->clear();
            parseWordFromString(*key, characters, nullptr);
            for (engine::RefCounted* character : *characters)
                if (seen.insert(static_cast<engine::String*>(character)->str()).second) m_mix_words->add(character);
        }
    }
    characters->release();
}

bool QYStageManager::parseWordFromString(const std::string& text, engine::Array* array, engine::Dictionary* dict) {
    if (text.empty() || array == nullptr) return false;
    int length = 0;
    char16_t* units = engine::utf::toUtf16(text.c_str(), &length);
    if (units == nullptr) return false;
    // Tells whether the text held characters, not whether the array grew: it is true even when
    // dict filtered out every one.
    bool produced = false;
    for (int i = 0; i < length; ++i) {
        // One string is made per UTF-16 unit, which is one character for text in the Basic
        // Multilingual Plane.
        engine::String* character = new engine::String(engine::utf::toUtf8(&units[i], 1));
        produced = true;
        if (dict != nullptr) {
            // With a dict, characters it already holds are skipped and new ones are recorded, so
            // several calls sharing one dict never add the same character twice.
            if (dict->get(character->str()) != nullptr) {
                engine::log("skip word=%s", character->c_str());
                character->release();
                continue;
            }
            dict->set(character->str(), character);
        }
        array->add(character);
        character->release();
    }
    // The converted buffer belongs to this method and has to be freed on the way out.
    delete[] units;
    return produced;
}

bool QYStageManager::parseWordFromStringToDict(const std::string& text, engine::Dictionary* dict) {
    if (dict == nullptr) return false;
    engine::Array* characters = new engine::Array();
    const bool produced = parseWordFromString(text, characters, nullptr);
    // A repeated character sets the same key again, so the dictionary ends up with distinct
    // characters.
    for (engine::RefCounted* character : *characters) dict->set(static_cast<engine::String*>(character)->str(), character);
    characters->release();
    return produced;
}

bool QYStageManager::createSelectWordArray(QYDrawStageInfo* info, engine::Array* mix, engine::Array* answer, int n) {
    if (info == nullptr || mix == nullptr || answer == nullptr) return false;
    if (m_mix_words->empty()) initMixWords();

    answer->clear();
    mix->clear();
    // The answer goes in whole, repeated characters included, because no dict is passed. It stands
    // first in mix, and this method does not shuffle the board.
    parseWordFromString(info->m_key1, answer, nullptr);
    parseWordFromString(info->m_key1, mix, nullptr);

    // The extra characters join only while the board has room, so that the answer's characters
    // are never pushed beyond the cells that are shown.
    engine::Dictionary* seen = new engine::Dictionary();
    // Starting from the answer's characters, seen keeps the extras from repeating them or each
    // other. It also keeps extras that found no room, so the first round of decoys avoids those
    // too.
    for (engine::RefCounted* character : *answer) seen->set(static_cast<engine::String*>(character)->str(), character);
    engine::Array* extra = new engine::Array();
    parseWordFromString(info->m_key2, extra, seen);
    parseWordFromString(info->m_key3, extra, seen);
    for (engine::RefCounted* character : *extra) {
        if (mix->count() >= n) break;
        mix->add(character);
    }
    extra->release();

    const unsigned poolSize = static_cast<unsigned>(m_mix_words->count());
    if (poolSize > 0) {
        // Decoys that are no key character; one may come twice.
        const int tries = n - mix->count();
        // Each try is one draw, and a rejected draw leaves its place open, so the loop ends even
        // if the pool holds nothing but key characters. With n = 21, 4 answer characters and 6
        // extras there are 11 tries; if 3 are rejected, mix holds 18 and the second loop fills 3.
        for (int t = 0; t < tries; ++t) {
            engine::String* character = static_cast<engine::String*>(m_mix_words->at(static_cast<int>(randomBelow(poolSize))));
            if (seen->get(character->str()) == nullptr) mix->add(character);
        }
        // The last places take whatever is drawn.
        const int fill = n - mix->count();
        for (int f = 0; f < fill; ++f) mix->add(m_mix_words->at(static_cast<int>(randomBelow(poolSize))));
    }
    seen->release();
    return true;
}

void QYStageManager::updateinvalidimages() {
    engine::log("QYStageManager::updateinvalidimages");
    QYThreadManager::Instance()->FuncToBack(this, engine::handler(&QYStageManager::updateInBack), nullptr, false);
}

// Runs on the worker thread, so it changes no member and hands the answer to the main thread.
void QYStageManager::updateInBack(engine::RefCounted* /*data*/) {
    // Every value is percent-encoded so that it stays inside its own parameter.
    auto encode = QYDownloadManager::percentEncode;
    const std::string head = QYRegisterManager::Instance()->getcmdHead("/common/cmd.php?");
    const std::string url = engine::format("%s&cmd=%s&appid=%s&cc=%s&lc=%s&acc=%s", head.c_str(), "INVALIDPIC",
                                           encode(DeviceUtils::getAppID()).c_str(),
                                           encode(DeviceUtils::getCountryCode()).c_str(),
                                           encode(DeviceUtils::getLanguageCode()).c_str(),
                                           encode(DeviceUtils::getAppCountryCode()).c_str());
    std::string answer;
    // A failed or empty download leaves the stored list as it was.
    if (!QYDownloadManager::Instance()->download_file(answer, url) || answer.empty()) {
        engine::log("query=%s fail", url.c_str());
        return;
    }
    QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYStageManager::updateConfigureFinish),
                                            new engine::String(answer));
}

// Takes {"list":"3,17"} and stores "3,17". An answer without "list", or with null there, stores an
// empty list and so lifts earlier exclusions; unreadable JSON or a value of the wrong type changes
// nothing.
void QYStageManager::updateConfigureFinish(engine::RefCounted* answer) {
    engine::String* text = static_cast<engine::String*>(answer);
    if (text == nullptr) return;
    Json::Value root;
    if (!Utils::JsonValueFromString(root, text->str())) {
        engine::log("what happen");
        return;
    }
    // Checked before find, which jsoncpp does not allow on values such as arrays or numbers.
    if (!root.isObject()) {
        engine::log("QYStageManager::updateConfigureFinish the answer is no object");
        return;
    }
    std::string list;
    const char* const listName = "list";
    const Json::Value* member = root.find(listName, listName + std::strlen(listName));
    if (member != nullptr && !member->isNull()) {
        if (!member->isString()) {
            engine::log("QYStageManager::updateConfigureFinish \"list\" is no text");
            return;
        }
        list = member->asString();
    }
    engine::StoredSettings& store = engine::StoredSettings::shared();
    // Only the setting changes here: m_invalid_ids and the current stage list stay as they are
    // until the next load reads it.
    store.setString(kInvalidListKey, list);
    store.flush();
}

bool QYStageManager::getExplainInfo(const std::string& idiom, DorlumeExplainInfo* info) {
    // Needs open databases, so it may be called only after initStageData.
    if (m_explain_db == nullptr) {
        engine::fatalAssert("jni/../../Classes/QYStageManager", 713);
        return false;
    }
    return m_explain_db->getDorlumeExplain(idiom, info);
}

#if TOVARINE_TEST_SEAMS
// Passing an empty source brings back arc4random, since randomBelow uses the source only when one
// is set.
void QYStageManager::setRandomIndexSourceForTests(RandomIndexSource source) { randomIndexSource() = std::move(source); }
#endif
