// The shop manager's reward tasks and offer walls: the task table, the tasks that the product's
// switches add, the click action of the link and wall tasks, the walls of the configuration and
// of the host's Mogo report, and the local notification.
#include <cstdlib>
#include <vector>

#include "base/GameAppBase.h"
#include "data/QYAdManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Log.h"
#include "engine/Values.h"
#include "shop/QYShopManagerBase.h"
#include "shop/ShopTaskInfo.h"
#include "shop/WALLADINFO.h"
#include "util/CUtils.h"
#include "util/CheckedFormat.h"
#include "util/OSUtils.h"
#include "util/QYLocalizationFileManager.h"

namespace {

std::string mainText(const std::string& key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "main");
}

// An unset key reads as 0, the same as a key set to 0, so the callers below can treat both as "no
// reward configured".
int configInt(const std::string& key) { return QYRegisterManager::Instance()->getConfigInt(key, 0); }

std::string configString(const std::string& key, const std::string& fallback) {
    return QYRegisterManager::Instance()->getConfigString(key, fallback);
}

}  // namespace

ShopTaskInfo* QYShopManagerBase::createTaskInfoByKey(const std::string& key) {
    // descKey, button and finished are localization keys, not display text. An empty finished
    // means the task gets no finished text.
    struct TaskRow {
        const char* key;
        const char* descKey;
        const char* button;
        const char* finished;
        int onceType;
        bool clicks;  // the shop manager's TaskClickAction
    };
    // "watch_ad" is only the stem of a key, completed from the configuration further down. The
    // keys must stay unique, because the lookup runs through the whole table and a later duplicate
    // would win.
    static const TaskRow kTasks[] = {
        {"comment", "shore_comment", "store_bt_comment", "store_bt_comment_fi", 1, false},
        {"firstcost", "shore_firstcost", "shore_cost", "shore_gain_fi", 2, false},
        {"watchad", "watch_ad", "watch_ad_bt", "", 0, false},
        {"diaochapai", "open_dcp_msg", "open_dcp", "", 0, true},
        {"addweixin", "open_addwx_msg", "open_dcp", "", 2, true},
        {"downapp", "tools_add_time", "store_bt_down", "", 0, false},
    };
    const TaskRow* row = nullptr;
    for (const TaskRow& candidate : kTasks)
        if (key == candidate.key) row = &candidate;
    if (row == nullptr) return nullptr;

    int reward = 0;
    std::string descKey = row->descKey;
    if (key == "comment") {
        // An unset, zero or negative "commentcoin" falls back to 100 coins, and "firstpaycoin"
        // likewise to 1000. The other rewards have no such floor and are used as configured, 0
        // included.
        reward = configInt("commentcoin");
        if (reward < 1) reward = 100;
    } else if (key == "firstcost") {
        reward = configInt("firstpaycoin");
        if (reward < 1) reward = 1000;
    } else if (key == "watchad") {
        reward = configInt("watchAdGold");
        // The configured suffix picks the wording: with "watchAdDescIndex" unset the key becomes
        // "watch_ad1", with "3" it becomes "watch_ad3".
        descKey += configString("watchAdDescIndex", "1");
    } else if (key == "diaochapai") {
        reward = configInt("dcpcost");
    } else if (key == "addweixin") {
        reward = configInt("weixincost");
    }

    // Rows without clicks get neither target nor handler, so TaskClickAction is never reached
    // through them.
    auto* task = new ShopTaskInfo(key, row->clicks ? this : nullptr,
                                  row->clicks ? engine::handler(&QYShopManagerBase::TaskClickAction) : nullptr);
    task->autorelease();
    task->reward = reward;
    task->onceType = row->onceType;
    task->buttonText = mainText(row->button);
    if (*row->finished != '\0') task->finishedText = mainText(row->finished);
    // This task has no reward to announce, so its text is used as it stands and it returns before
    // the formatting step, which fills in a reward and the coin name.
    if (key == "downapp") {
        task->desc = mainText(descKey);
        task->image = "shop_tool_time.png";
        return task;
    }
    task->desc = checkedFormat(mainText(descKey), {reward, getCoinName()});
    task->image = getCoinPng();
    if (key == "addweixin") task->url = configString("weixinurl", "");
    if (key != "comment") engine::log("createTaskInfoByKey task %s %s", key.c_str(), task->buttonText.c_str());
    return task;
}

// Appends to m_tasks and clears nothing, so a second call on the same list adds the same tasks
// again. It reads m_all_wall_ads, so the walls must be parsed before it runs. As
// getShopTaskByIndex counts from the end, the last enabled wall added here comes out at index 0,
// and "watchad" after the walls and "comment".
void QYShopManagerBase::addExternTask() {
    GameAppBase* app = GameAppBase::sharedApp();
    if (app == nullptr) return;
    if (app->isSupposeVungleVideo()) {
        if (ShopTaskInfo* task = createTaskInfoByKey("watchad")) m_tasks->add(task);
    }
    if (app->isSupportComment()) {
        if (ShopTaskInfo* task = createTaskInfoByKey("comment")) m_tasks->add(task);
    }
    if (!app->isSupportWallAd()) return;
    for (engine::RefCounted* element : *m_all_wall_ads) {
        auto* wall = static_cast<WALLADINFO*>(element);
        if (!wall->enabled) continue;
        // Every wall task has the same key, "freecoin"; the wall attached as external data is what
        // tells them apart, and TaskClickAction reads it back to know which wall to open.
        auto* task = new ShopTaskInfo("freecoin", this, engine::handler(&QYShopManagerBase::TaskClickAction));
        task->reward = 0;
        task->desc = checkedFormat(mainText("freecoin"), {});
        task->image = getCoinPng();
        task->buttonText = mainText("open");
        task->onceType = 0;
        task->setExternalData(wall);
        m_tasks->add(task);
        // The array holds its own reference, so the one from new is given up here. The tasks from
        // createTaskInfoByKey are autoreleased and need no such call.
        task->release();
    }
}

int QYShopManagerBase::getTaskCount() const { return m_tasks ? m_tasks->count() : 0; }

ShopTaskInfo* QYShopManagerBase::getShopTaskByIndex(int index) const {
    const int count = getTaskCount();
    if (index < 0 || index >= count) return nullptr;
    // With three tasks, index 0 gives the element at 2 and index 2 the element at 0.
    return static_cast<ShopTaskInfo*>(m_tasks->at(count - 1 - index));
}

bool QYShopManagerBase::haveTask() {
    GameAppBase* app = GameAppBase::sharedApp();
    if (app && app->isSupposeVungleVideo()) return true;
    if (app && app->isSupportComment()) return true;
    for (engine::RefCounted* element : *m_all_wall_ads)
        if (static_cast<WALLADINFO*>(element)->enabled) return true;
    // A link task counts only with both a reward and an address: a "dcpcost" of 50 with an empty
    // "dcpurl" does not, since a click on it would open nothing.
    if (configInt("dcpcost") > 0 && !configString("dcpurl", "").empty()) return true;
    if (configInt("weixincost") >= 1 && !configString("weixinurl", "").empty()) return true;
    engine::log("QYShopManagerBase 没有任务信息");
    return false;
}

void QYShopManagerBase::TaskClickAction(engine::RefCounted* object) {
    engine::log("TaskClickAction");
    auto* task = dynamic_cast<ShopTaskInfo*>(object);
    if (task == nullptr) return;
    if (task->key == "diaochapai" || task->key == "addweixin") {
        // The address is read from the configuration at the click, not from task->url, so a value
        // changed since the task was built takes effect.
        const std::string url = configString(task->key == "diaochapai" ? "dcpurl" : "weixinurl", "");
        if (!url.empty()) OSUtils::openUrl(url);
    } else if (task->key == "freecoin") {
        if (auto* wall = dynamic_cast<WALLADINFO*>(task->getExternal()))
            QYAdManager::Instance()->AddWallAd(wall->type, wall->id1, wall->id2, wall->index);
    }
}

// The match is exact and case-sensitive. An unknown name is no parse error: parse_ad_walinfo still
// returns true with AD_SHOW_NONE, and isAllowWallAd then decides about the wall.
AD_SHOW_TYPE QYShopManagerBase::parse_wall_ad_name(const std::string& name) {
    if (name == "youmi") return AD_SHOW_YOUMI;
    if (name == "mongo") return AD_SHOW_MONGO;
    if (name == "yjf") return AD_SHOW_YJF;
    return AD_SHOW_NONE;
}

// Null or empty input returns false with the wall untouched, while an entry of fewer than four
// fields also resets the type and both ids. Fields after the fourth are ignored.
bool QYShopManagerBase::parse_ad_walinfo(WALLADINFO* wall, const std::string& text) {
    if (wall == nullptr || text.empty()) return false;
    std::vector<std::string> fields;
    CUtils::split_string(text, ",", fields);
    if (fields.size() < 4) {
        engine::log("QYShopManagerBase::parse_ad_walinfo error walldata=%s", text.c_str());
        wall->type = AD_SHOW_NONE;
        wall->id1.clear();
        wall->id2.clear();
        return false;
    }
    wall->type = parse_wall_ad_name(fields[0]);
    wall->id1 = fields[1];
    wall->id2 = fields[2];
    // "youmi,a,b,1" gives an enabled wall; "0" or text without leading digits reads as 0 and gives
    // a disabled one. A disabled wall stays in the lists and is skipped where tasks are built.
    wall->enabled = std::atol(fields[3].c_str()) != 0;
    return true;
}

// Rebuilds the plain walls from the configuration and joins the existing Mogo walls on again. For
// example, two allowed plain entries and three reported Mogo walls give five. The result is always
// 0, not a count.
int QYShopManagerBase::parse_wall_ad() {
    const std::string text = configString("ad_wall", "");
    std::vector<std::string> parts;
    if (!text.empty()) CUtils::split_string(text, "|", parts);
    m_all_wall_ads->clear();
    m_wall_ads->clear();
    for (const std::string& part : parts) {
        auto* wall = new WALLADINFO;
        if (parse_ad_walinfo(wall, part)) {
            // Runs for each entry that parses, before the product's permission is asked and
            // whatever its enabled flag says.
            QYAdManager::Instance()->initWallAd(wall->type, wall->id1, wall->id2);
            if (wall->type == AD_SHOW_MONGO) m_mongo_wall_id = wall->id1;
            if (isAllowWallAd(wall->type)) {
                // A Mogo entry supplies only the id kept above; its walls are made in
                // mongo_add_more_wall_ad, so adding this one too would list it twice.
                if (wall->type != AD_SHOW_MONGO) {
                    m_wall_ads->add(wall);
                    engine::log("%d 广告墙 可以开启来了", wall->type);
                } else {
                    engine::log("%d 广告墙 可以开启来了2", wall->type);
                }
            } else {
                engine::log("%d 广告不允许广告墙", wall->type);
            }
        } else {
            engine::log("广告墙解析失败 %s", part.c_str());
        }
        wall->release();
    }
    m_all_wall_ads->append(m_wall_ads);
    m_all_wall_ads->append(m_mongo_wall_ads);
    engine::log("广告墙最后数量=%d orgin=%d mongo=%d", m_all_wall_ads->count(), m_wall_ads->count(),
                m_mongo_wall_ads->count());
    return 0;
}

// Replaces the earlier Mogo walls instead of adding to them, so a repeated report does not pile
// up; an n of 0 or less leaves only the plain walls.
void QYShopManagerBase::mongo_add_more_wall_ad(int n) {
    engine::log("增加 %d 个芒果广告墙", n);
    m_all_wall_ads->clear();
    m_all_wall_ads->append(m_wall_ads);
    m_mongo_wall_ads->clear();
    for (int i = 0; i < n; ++i) {
        auto* wall = new WALLADINFO;
        wall->type = AD_SHOW_MONGO;
        // Takes the id as it stands at this call, so the configuration must have been parsed
        // first.
        wall->id1 = m_mongo_wall_id;
        // The position, 0 to n - 1, is what distinguishes walls that share one id; a click hands
        // it on to AddWallAd.
        wall->index = i;
        wall->enabled = true;
        m_mongo_wall_ads->add(wall);
        wall->release();
    }
    m_all_wall_ads->append(m_mongo_wall_ads);
}

int QYShopManagerBase::getWallAdCount() const { return m_all_wall_ads->count(); }

WALLADINFO* QYShopManagerBase::getWallAdByIndex(int index) const {
    // The index goes to the array as it is, not reversed as in getShopTaskByIndex.
    return static_cast<WALLADINFO*>(m_all_wall_ads->at(index));
}

void QYShopManagerBase::addNotification(const std::string& notifydata, const std::string& sboxmsg, int ndelaysec,
                                        const std::string& skey, int repeattype) {
    engine::log("通知通知，增加通知 notifydata:%s sboxmsg:%s ndelaysec:%d skey:%s repeattype:%d", notifydata.c_str(),
                sboxmsg.c_str(), ndelaysec, skey.c_str(), repeattype);
    // The same localized text heads the pack titles built in packFromElement, so a change to it
    // shows in both places.
    const std::string title =
        interior::QYLocalizationFileManager::Instance()->localizedStringForKey("diplayTitle", "", "");
    OSUtils::OpenNotify(title, notifydata, ndelaysec, 1);
}
