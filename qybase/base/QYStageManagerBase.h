#pragma once
// The one store of the player's progress through the stages: the playing stage, the highest
// opened stage, the stage count, the pass records, the player's language choice, the share
// counter and the day of the last rewarded share, the time of the first start, and the counters
// that decide when a full-screen ad is due between levels. The application object creates it on
// first use and keeps it for the whole run; the game derives its stage manager from it. The
// localization reads the language choice from it, so the first localized text often creates it.
//
// Small values live in the settings cache; the pass records are one JSON text in the engine's
// stored settings. Main thread only.

#include <cstdint>
#include <string>

#include "base/QYStagePassInfo.h"
#include "engine/Handlers.h"
#include "engine/RefCounted.h"
#include "util/OSUtils.h"
#include "util/QYLocalizationFileManager.h"

namespace engine {
class Dictionary;
}
class QYConfigCachaManager;

// The player's language choice.
enum LANGUAGETYPE : int {
    LANGUAGE_NONE = 0,   // none chosen
    LANGUAGE_OTHER = 1,  // another language
    LANGUAGE_ZHS = 2,    // simplified Chinese
    LANGUAGE_ZHT = 3,    // traditional Chinese
};

class QYStageManagerBase : public engine::RefCounted {
public:
    QYStageManagerBase();
    ~QYStageManagerBase() override;

    virtual void load();             // loadConf(mode), then initStageData()
    virtual void appEnter();         // back in the foreground: the full-screen-ad time restarts
    virtual void initStageData();    // the stage count: 100 here
    virtual void LanguageChanged();  // nothing here
    virtual bool StageHasStar();     // whether the level select shows stars: true here
    // A new record with one reference for the caller (not autoreleased).
    virtual QYStagePassInfo* createStagePassInfoNode();
    virtual int getShowStageNum();  // how many stages the level select lists: the stage count
    virtual void loadConf(int mode);
    virtual void saveConf();

    // Progress.
    void playingStage(int stage);                          // stage to play next; saves
    void stageClear(int stage);                            // stage passed; saves
    void savePassinfo(QYStagePassInfo* info);              // keeps the better record; saves
    QYStagePassInfo* getPassinfoByStageIndex(int stage);   // null when none
    // 3 no such stage, 1 passed, 2 open (the highest opened), 0 locked.
    int getStageIndexStatus(int stage);
    void GameFinish();                                     // one more level finished; saves

    // Full-screen ads between levels.
    bool needInitFullAd();
    bool needOpenFullAd();
    void ShowFullADSucc();  // an ad opened: the counters restart (in memory only)

    // Language.
    // The player's choice; a stored value that is no language reads as none chosen.
    LANGUAGETYPE getOrginLanguage() const;
    void UserSelectLanguage(LANGUAGETYPE language, bool notify);

    // Sharing and time.
    int getShareTimes() const { return m_share_times; }
    void addShareTimes(int n);  // stored at once
    void goShareWeiXin(QY_WXScene scene, bool saveShot, engine::RefCounted* target, engine::ObjectHandler callback);
    void setShareWinxinCallBack(engine::RefCounted* target, engine::ObjectHandler callback);
    void goShareWeiXinMusic(QY_WXScene scene, const std::string& t1, const std::string& t2,
                            const std::string& imageName, const std::string& t4, const std::string& t5);
    void goShareWeiBo(const std::string& text);
    bool todayhaveShared();  // the last rewarded share was today
    void saveCoinShared();   // today is the day of the last rewarded share; stored at once
    int getPlayedTime();     // seconds since the first start, never below 0
    void clearPlayedTime();  // the first start is now; stored at once
    QY_WXScene getLastWeixinScene() const { return m_last_weixin_scene; }

#if TOVARINE_TEST_SEAMS
    // The device's preferred language as the store reads it ("zh-CN"...); null asks the device.
    static void setPreferredLanguageForTests(const char* language);
    // The settings cache the store reads and writes; null restores the shared one.
    static void setSettingsCacheForTests(QYConfigCachaManager* cache);
#endif

    int m_playing_stage_index;  // the stage to play next
    int m_max_open_stage;       // every stage below it is passed, this one is open
    int m_total_stage_index;    // the number of stages
    LANGUAGETYPE m_current_language;  // the language in force
    int m_played_games_num;     // levels finished since the last full-screen ad

protected:
    static QYConfigCachaManager* settingsCache();  // where the small values live
    void saveStagePassInfo();  // the pass records into the stored settings, flushed (with saveConf's batch)
    void loadStagePassInfo();
    std::string stageKey(const char* format) const;  // a key with the mode in place of %d

    LANGUAGETYPE m_language_type;  // the player's choice, kept as stored even when it is no language
    int m_mode;
    int m_difficult;
    engine::Dictionary* m_pass_infos;  // stage index -> QYStagePassInfo, one reference held
    engine::RefCounted* m_share_target;  // one reference held
    engine::ObjectHandler m_share_callback;
    int m_share_times;
    std::int64_t m_first_enter_time;  // seconds since the epoch
    std::string m_last_coin_share;    // "YYYY-MM-DD", "" when none
    QY_WXScene m_last_weixin_scene;
    std::int64_t m_full_ad_time;      // where the full-screen-ad time rule counts from
};

// Where the localization learns the language: the player's choice from the application's
// stage-progress store (made and loaded by that first question when it does not exist yet), and
// the device's preferred language ("zh-CN", "zh-TW", "en-US"...). The application object installs
// it for as long as it lives.
class QYStageLanguageSource : public QYLanguageSource {
public:
    int languageChoice() override;  // 0 without an application object
    std::string preferredLanguage() override;
    static QYStageLanguageSource* shared();
};
