/*
 * Keeps stage progress, language choice, share data and ad counters in memory and moves them
 * between the settings cache, the stored settings and its callers. load fills the fields through
 * loadConf and then sets the stage count; the progress methods change fields and finish with
 * saveConf, which writes records and small values in one batch. Share counts, share day and first
 * start time bypass saveConf and are stored by the methods that change them. The ad checks combine
 * remote-style configuration values, the purchase record, the finished-level count and a
 * timestamp. A small language source at the end hands the player's choice and the device language
 * to the localization.
 */
#include "base/QYStageManagerBase.h"

#include "base/GameAppBase.h"
#include "data/QYRegisterManager.h"
#include "data/STRegisterConfInfo.h"

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "engine/Values.h"
#include "util/CUtils.h"
#include "util/DeviceUtils.h"
#include "util/QYConfigCachaManager.h"
#include "util/Utils.h"

#include <json/json.h>

#include <climits>
#include <cstdio>

namespace {

// The mode replaces %d, so each mode has its own set of pass records.
const char kPassInfoKey[] = ".stage%d.passinfo.json";

#if TOVARINE_TEST_SEAMS
QYConfigCachaManager* g_cache_for_tests = nullptr;
#endif

QYConfigCachaManager* cache() {
#if TOVARINE_TEST_SEAMS
    if (g_cache_for_tests != nullptr) return g_cache_for_tests;
#endif
    return QYConfigCachaManager::Instance();
}

std::int64_t now() { return engine::Clock::nowSeconds(); }

int configInt(const char* key, int defaultValue) {
    return QYRegisterManager::Instance()->getConfigInt(key, defaultValue);
}

// Coins were ever bought.
bool adsSwitchedOffByPurchase() {
    STRegisterConfInfo* record = QYRegisterManager::Instance()->getBaseConfigInfo();
    return record != nullptr && record->needNoShowAd();
}

#if TOVARINE_TEST_SEAMS
const char* g_preferred_language_for_tests = nullptr;
#endif

std::string preferredLanguage() {
#if TOVARINE_TEST_SEAMS
    if (g_preferred_language_for_tests != nullptr) return g_preferred_language_for_tests;
#endif
    return DeviceUtils::getPreferredLanguage();
}

// The language in force when the player has chosen none: the device's, when it is exactly
// simplified or traditional Chinese, else another language.
LANGUAGETYPE deviceLanguage() {
    const std::string preferred = preferredLanguage();
    // The comparison is exact: "zh-CN" gives simplified Chinese, while a longer tag such as
    // "zh-Hans-CN" falls through to LANGUAGE_OTHER.
    if (preferred == "zh-CN") return LANGUAGE_ZHS;
    if (preferred == "zh-TW") return LANGUAGE_ZHT;
    return LANGUAGE_OTHER;
}

bool isLanguage(int value) { return value >= LANGUAGE_NONE && value <= LANGUAGE_ZHT; }

}  // namespace

// Nothing is read from storage here. load or loadConf has to run before any method that saves,
// since saveConf would otherwise write these starting zeros over the stored progress of mode 0.
QYStageManagerBase::QYStageManagerBase()
    : m_playing_stage_index(0),
      m_max_open_stage(0),
      m_total_stage_index(0),
      m_current_language(LANGUAGE_NONE),
      m_played_games_num(0),
      m_language_type(LANGUAGE_NONE),
      m_mode(0),
      m_difficult(0),
      m_pass_infos(new engine::Dictionary()),
      m_share_target(nullptr),
      m_share_callback(nullptr),
      m_share_times(0),
      m_first_enter_time(0),
      m_last_weixin_scene(QY_WXSceneFriend),
      m_full_ad_time(now()) {}

QYStageManagerBase::~QYStageManagerBase() {
    m_pass_infos->release();
    if (m_share_target != nullptr) m_share_target->release();
}

void QYStageManagerBase::load() {
    loadConf(m_mode);
    initStageData();
}

// Restarting the time here keeps the seconds spent in the background from counting towards the
// next full-screen ad.
void QYStageManagerBase::appEnter() { m_full_ad_time = now(); }

void QYStageManagerBase::initStageData() { m_total_stage_index = 100; }

void QYStageManagerBase::LanguageChanged() {}

bool QYStageManagerBase::StageHasStar() { return true; }

QYStagePassInfo* QYStageManagerBase::createStagePassInfoNode() { return new QYStagePassInfo(); }

int QYStageManagerBase::getShowStageNum() { return m_total_stage_index; }

// Puts the current mode into a key: with mode 2, "maxopen.stage_%d" becomes "maxopen.stage_2".
// m_mode must be set first, and a key longer than 63 characters would be cut. Keys used without
// this method, such as "playing.difficult" and "played.game.num", are shared by the modes.
std::string QYStageManagerBase::stageKey(const char* format) const {
    char key[64];
    std::snprintf(key, sizeof key, format, m_mode);
    return key;
}

void QYStageManagerBase::loadConf(int mode) {
    // Set before any read, because stageKey builds the keys below from it.
    m_mode = mode;

    // Lowered to the stage count only when a count is known; at the first load it is not yet.
    m_max_open_stage = cache()->get(stageKey("maxopen.stage_%d"), 0);
    if (m_total_stage_index > 0 && m_total_stage_index < m_max_open_stage) m_max_open_stage = m_total_stage_index;

    // A value that is no language stays stored as it is; only its readers take it as none.
    const int choice = cache()->get(stageKey("language.type_%d"), 0);
    m_language_type = static_cast<LANGUAGETYPE>(choice);
    if (!isLanguage(choice)) engine::log("QYStageManagerBase::loadConf unknown language %d read as none", choice);
    m_played_games_num = cache()->get("played.game.num", 0);
    const LANGUAGETYPE chosen = getOrginLanguage();
    // A stored 7, for example, reads as none, so the device decides the language in force, yet
    // saveConf writes the 7 back.
    m_current_language = chosen != LANGUAGE_NONE ? chosen : deviceLanguage();

    m_playing_stage_index = cache()->get(stageKey("playing.stage.index_%d"), -1);
    // With no playing stage stored, play resumes at the highest opened stage, which is why
    // m_max_open_stage is read and lowered first.
    if (m_playing_stage_index == -1) m_playing_stage_index = m_max_open_stage;
    m_difficult = cache()->get("playing.difficult", -1);
    m_last_coin_share = cache()->get("last.coin.share", std::string());
    m_share_times = cache()->get("share.help.times", 0);

    m_first_enter_time = cache()->get("first.enter.time", 0);
    // Zero stands for no stored start time. The first run fills it in and stores it at once, so
    // later runs keep counting from the same moment.
    if (m_first_enter_time == 0) {
        m_first_enter_time = now();
        cache()->putInt(static_cast<int>(m_first_enter_time), "first.enter.time", true);
    }

    loadStagePassInfo();
}

void QYStageManagerBase::loadStagePassInfo() {
    // Cleared before anything can return early, so after a change of mode the old mode's records
    // can't remain and be saved under the new mode's key. Empty text, text that doesn't parse or
    // JSON that is no array leaves the store without records.
    m_pass_infos->clear();
    const std::string key = stageKey(kPassInfoKey);
    const std::string text = engine::StoredSettings::shared().getString(key, "");
    if (text.empty()) return;
    Json::Value root;
    if (!Utils::JsonValueFromString(root, text) || !root.isArray()) return;
    for (const Json::Value& element : root) {
        // A damaged element is left out; the others still load.
        if (!element.isObject()) {
            engine::log("QYStageManagerBase::loadConf %s skips an element that is not a record", key.c_str());
            continue;
        }
        QYStagePassInfo* info = createStagePassInfoNode();
        info->load_from_json(element);
        m_pass_infos->set(info->m_stage_index, info);
        // Gives up the creator's reference from createStagePassInfoNode, now that the dictionary
        // holds the record.
        info->autorelease();
    }
}

void QYStageManagerBase::saveStagePassInfo() {
    Json::Value root;  // stays null without records
    for (const engine::Dictionary::Entry& entry : m_pass_infos->entries()) {
        Json::Value element(Json::objectValue);
        static_cast<QYStagePassInfo*>(entry.value.get())->save_to_json(element);
        root.append(element);
    }
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.setString(stageKey(kPassInfoKey), Utils::styledJsonText(root));
    store.flush();
}

// The pass records and the small values are written as one, so that a kill cannot store a
// record without the opened stage that goes with it, or the other way round.
void QYStageManagerBase::saveConf() {
    engine::StoredSettings::Batch batch;
    saveStagePassInfo();
    cache()->putInt(m_max_open_stage, stageKey("maxopen.stage_%d"));
    cache()->putInt(m_language_type, stageKey("language.type_%d"));
    cache()->putInt(m_playing_stage_index, stageKey("playing.stage.index_%d"));
    cache()->putInt(m_difficult, "playing.difficult");
    cache()->putInt(m_played_games_num, "played.game.num");
    // The putInt calls above leave out the last argument that other methods pass to store at once,
    // so this call writes them together, still inside the batch.
    cache()->saveConf();
}

void QYStageManagerBase::playingStage(int stage) {
    m_playing_stage_index = stage;
    saveConf();
}

// Replaying an old stage never lowers the opened one: with stage 7 open, clearing stage 3 leaves 7
// open and makes 4 the next to play. Clearing stage 7 moves both to 8.
void QYStageManagerBase::stageClear(int stage) {
    if (stage + 1 > m_max_open_stage) m_max_open_stage = stage + 1;
    m_playing_stage_index = stage + 1;
    saveConf();
}

void QYStageManagerBase::savePassinfo(QYStagePassInfo* info) {
    if (info == nullptr) return;
    const int stage = info->m_stage_index;
    QYStagePassInfo* stored = getPassinfoByStageIndex(stage);
    // The new record is stored when there is none yet, when it has more stars, or when its m_c is
    // lower. The opened and playing stages advance below even if the old record stays.
    if (stored == nullptr || stored->m_st < info->m_st || stored->m_c > info->m_c) m_pass_infos->set(stage, info);
    if (stage + 1 > m_max_open_stage) m_max_open_stage = stage + 1;
    m_playing_stage_index = stage + 1;
    saveConf();
}

QYStagePassInfo* QYStageManagerBase::getPassinfoByStageIndex(int stage) {
    return static_cast<QYStagePassInfo*>(m_pass_infos->get(stage));
}

// With 100 stages and stage 7 the highest opened, 0 to 6 give 1, 7 gives 2, 8 to 99 give 0, and -1
// or 100 gives 3. The range test comes first, so when the last stage is passed and
// m_max_open_stage equals the count, that index still reads as no stage.
int QYStageManagerBase::getStageIndexStatus(int stage) {
    if (stage < 0 || stage >= m_total_stage_index) return 3;
    if (stage < m_max_open_stage) return 1;
    if (stage == m_max_open_stage) return 2;
    return 0;
}

// The counters stop at the end of the int range: a wrapped count would stop the full-screen ads.
void QYStageManagerBase::GameFinish() {
    m_played_games_num = CUtils::addSaturated(m_played_games_num, 1);
    saveConf();
}

bool QYStageManagerBase::needInitFullAd() {
    // Only the bit of value 2 in ad_type counts: 2 and 3 pass, 0, 1 and 4 don't. A missing setting
    // reads as 0 and keeps the ads off.
    if ((configInt("ad_type", 0) & 2) == 0) return false;
    if (adsSwitchedOffByPurchase()) {
        engine::log("don't need show full ad");
        return false;
    }
    return true;
}

// An ad is due when either the level count or the elapsed time reaches its limit. With
// openfadtimes 3 and openfadsec 30, the third finished level is enough, and so are 60 seconds,
// since values from 1 to 60 are raised to 60. An openfadsec of 0 or less turns the time rule off,
// and an openfadtimes of 0 makes the count rule hold at once.
bool QYStageManagerBase::needOpenFullAd() {
    if (!needInitFullAd()) return false;
    int secs = configInt("openfadsec", 0);
    if (secs >= 1 && secs <= 60) secs = 60;
    const int times = configInt("openfadtimes", 0);
    const bool due = m_played_games_num >= times || (secs >= 1 && now() - m_full_ad_time >= secs);
    if (due)
        engine::log("showing m_played_games_num=%d  %d", m_played_games_num, times);
    else
        engine::log("don't need show full ad m_played_games_num=%d  %d", m_played_games_num, times);
    return due;
}

void QYStageManagerBase::ShowFullADSucc() {
    m_played_games_num = 0;
    m_full_ad_time = now();
    engine::log("设置玩过的游戏数量为0,和广告相关的");
}

LANGUAGETYPE QYStageManagerBase::getOrginLanguage() const {
    return isLanguage(m_language_type) ? m_language_type : LANGUAGE_NONE;
}

// LANGUAGE_NONE is ignored, so a choice once made can be changed but not withdrawn here. The
// fields are set and saved before LanguageChanged runs, so an override already sees the new
// language.
void QYStageManagerBase::UserSelectLanguage(LANGUAGETYPE language, bool notify) {
    if (language == m_language_type || language == LANGUAGE_NONE) return;
    m_language_type = language;
    m_current_language = language;
    saveConf();
    if (notify) LanguageChanged();
}

void QYStageManagerBase::addShareTimes(int n) {
    m_share_times = CUtils::addSaturated(m_share_times, n);
    cache()->putInt(m_share_times, "share.help.times", true);
}

void QYStageManagerBase::goShareWeiXin(QY_WXScene scene, bool saveShot, engine::RefCounted* target,
                                       engine::ObjectHandler callback) {
    addShareTimes(1);
    if (saveShot) Utils::saveScreenShort(nullptr);
    Utils::sendScreenShort(scene);
    m_last_weixin_scene = scene;
    setShareWinxinCallBack(target, callback);
}

void QYStageManagerBase::setShareWinxinCallBack(engine::RefCounted* target, engine::ObjectHandler callback) {
    // The new target is retained before the old one is released. If both are the same object, the
    // reverse order could destroy it between the two calls.
    if (target != nullptr) target->retain();
    if (m_share_target != nullptr) m_share_target->release();
    m_share_target = target;
    m_share_callback = callback;
}

void QYStageManagerBase::goShareWeiXinMusic(QY_WXScene scene, const std::string& t1, const std::string& t2,
                                            const std::string& imageName, const std::string& t4,
                                            const std::string& t5) {
    Utils::sendWeixinMusicData(scene, t1, t2, imageName, t4, t5);
}

void QYStageManagerBase::goShareWeiBo(const std::string& text) {
    addShareTimes(1);
    Utils::saveScreenShort(nullptr);
    OSUtils::shareSDK(engine::FileUtils::shared().writablePath() + "screenshot.jpg", text);
}

// Compares day texts, so a reward counts for the calendar day and not for 24 hours: a share at
// 23:50 no longer counts at 00:10.
bool QYStageManagerBase::todayhaveShared() { return m_last_coin_share == Utils::getDateBeforeNow(0); }

void QYStageManagerBase::saveCoinShared() {
    m_last_coin_share = Utils::getDateBeforeNow(0);
    cache()->putString(m_last_coin_share, "last.coin.share", true);
}

int QYStageManagerBase::getPlayedTime() {
    // A clock set back would give a negative time.
    const std::int64_t played = now() - m_first_enter_time;
    if (played <= 0) return 0;
    // Capped so that the 64-bit difference can't overflow the int result.
    return played > INT_MAX ? INT_MAX : static_cast<int>(played);
}

void QYStageManagerBase::clearPlayedTime() {
    m_first_enter_time = now();
    cache()->putInt(static_cast<int>(m_first_enter_time), "first.enter.time", true);
}

QYConfigCachaManager* QYStageManagerBase::settingsCache() { return cache(); }

int QYStageLanguageSource::languageChoice() {
    GameAppBase* app = GameAppBase::sharedApp();
    QYStageManagerBase* store = app != nullptr ? app->getStageManager() : nullptr;
    return store != nullptr ? store->getOrginLanguage() : LANGUAGE_NONE;
}

// The leading :: selects the helper at the top, with its test override; without it the method
// would call itself without end.
std::string QYStageLanguageSource::preferredLanguage() { return ::preferredLanguage(); }

QYStageLanguageSource* QYStageLanguageSource::shared() {
    static QYStageLanguageSource source;
    return &source;
}

#if TOVARINE_TEST_SEAMS
void QYStageManagerBase::setSettingsCacheForTests(QYConfigCachaManager* cache) { g_cache_for_tests = cache; }

void QYStageManagerBase::setPreferredLanguageForTests(const char* language) {
    g_preferred_language_for_tests = language;
}
#endif
