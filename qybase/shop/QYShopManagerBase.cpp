/*
 * Keeps the player's coins and tools, books purchases and stores each change as it happens. load()
 * brings in the saved state, and gains and spending then pass through set_coin_num(), which stores
 * the new total as well. Tools live in an ordered key array and a dictionary by key, which
 * loadTools() rebuilds together from the product's keys and the saved counts. Changes that need
 * several writes are held in one settings batch, so that they reach storage together.
 */
#include "shop/QYShopManagerBase.h"

#include <json/json.h>

#include <climits>
#include <cstring>

#include "base/GameAppBase.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PlatformMessageBox.h"
#include "engine/StoredSettings.h"
#include "engine/Values.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYToolsInfo.h"
#include "shop/ShopTaskInfo.h"
#include "util/CUtils.h"
#include "util/CheckedFormat.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

// The first three keys belong to QYConfigCachaManager, the last two to StoredSettings directly.
// Renaming one would lose what players have saved under it.
const char kCoinKey[] = "stage.coinnum";
const char kPurchaseTimeKey[] = "purchase.first.cost.time";
const char kPurchaseUpdateTimeKey[] = "purchase.update.time";
// STRegisterConfInfo::needNoShowAd() reads the same key and stops the ad draws when the sum is
// above 0, so both texts must stay equal.
const char kBoughtCoinsKey[] = "buycoin";
const char kToolsKey[] = "local.tools.json";

// Coin totals come from the host and the server: a sum past the int range stops at its end
// (CUtils::addSaturated); so does a difference.
int subtractSaturated(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // The sign of b tells which end was passed: INT_MAX minus -1 stops at INT_MAX, INT_MIN minus 1
    // at INT_MIN.
    return b < 0 ? INT_MAX : INT_MIN;
}

std::string mainText(const std::string& key) {
    return interior::QYLocalizationFileManager::Instance()->localizedStringForKey(key, "", "main");
}

int nowSeconds() {
    std::int64_t now = engine::Clock::nowSeconds();
    // The purchase time is stored as an int, so the 64-bit clock value is capped; a bare cast
    // could turn negative.
    return now > INT_MAX ? INT_MAX : static_cast<int>(now);
}

// A member of the stored tools text, read as JsonCpp converts it (a real number truncated to
// its integer, a number as its text, null as empty or 0). A member whose kind cannot convert
// (an array, an object, a text where a number belongs) is skipped: the record keeps its value.
void readText(const Json::Value& element, const char* name, std::string& out) {
    // find() takes the two ends of the name and requires an object, which the caller has checked.
    // It gives null for an absent member and adds nothing.
    const Json::Value* member = element.find(name, name + std::strlen(name));
    if (member != nullptr && member->isConvertibleTo(Json::stringValue)) out = member->asString();
}

void readInt(const Json::Value& element, const char* name, int& out) {
    const Json::Value* member = element.find(name, name + std::strlen(name));
    // The conversion test covers the range too: 3000000000 is skipped, where asInt() would throw.
    if (member != nullptr && member->isConvertibleTo(Json::intValue)) out = member->asInt();
}

}  // namespace

// Each container starts with one reference held by this object. The coin total is 0 until load()
// has run, so coins given before that would be stored without the saved ones.
QYShopManagerBase::QYShopManagerBase()
    : m_all_wall_ads(new engine::Array),
      m_wall_ads(new engine::Array),
      m_mongo_wall_ads(new engine::Array),
      m_purchase_update_time(0),
      m_coin_num(0),
      m_tools_info(new engine::Dictionary),
      m_tools_keys(new engine::Array),
      m_purchase_infos(new engine::Array),
      m_tasks(new engine::Array),
      m_last_purchase_time(0),
      m_inited(false) {}

QYShopManagerBase::~QYShopManagerBase() {
    // For m_tools_keys this gives back the constructor's reference or, after a load, the one
    // retained in loadTools().
    m_all_wall_ads->release();
    m_wall_ads->release();
    m_mongo_wall_ads->release();
    m_tools_info->release();
    m_tools_keys->release();
    m_purchase_infos->release();
    m_tasks->release();
}

// Product values

bool QYShopManagerBase::isAllowWallAd(AD_SHOW_TYPE /*type*/) { return false; }

int QYShopManagerBase::notificationType() { return 0; }

std::string QYShopManagerBase::notificationPresentToolKey() { return ""; }

int QYShopManagerBase::notificationPresentToolNum() { return 0; }

void QYShopManagerBase::checkLocalNotification() { notificationType(); }

void QYShopManagerBase::cancelNotification(const std::string& /*key*/) {}

void QYShopManagerBase::appExit() {}

std::string QYShopManagerBase::getCoinName() { return mainText("goldcoin"); }

std::string QYShopManagerBase::getCoinPng() {
    return QYMainFileManager::Instance()->MainFilePathForLocalized("shop_coin.png");
}

int QYShopManagerBase::getDefaultCoinNum() { return 100; }

engine::Array* QYShopManagerBase::initToolsInfoKeysArray() { return nullptr; }

QYToolsInfo* QYShopManagerBase::createToolsInfoByKey(const std::string& key) {
    struct ToolRecord {
        const char* key;
        const char* about;
        const char* image;
        const char* name;
        int count;
        int cost;
    };
    // The two numbers are the starting count and the price in coins: shijian starts at 2 and costs
    // 30. A saved count replaces the first one in loadTools().
    static const ToolRecord kTools[] = {
        {"wangyj", "tools_life", "shop_tool_search.png", "tools_life_name", 3, 200},
        {"shijian", "tools_add_time", "shop_tool_time.png", "tools_time_name", 2, 30},
    };
    for (const ToolRecord& record : kTools) {
        if (key != record.key) continue;
        QYToolsInfo* tool = QYToolsInfo::create(key);
        tool->tls_about = mainText(record.about);
        tool->tls_image = record.image;
        tool->tls_name = mainText(record.name);
        tool->tls_lefnum = record.count;
        tool->tls_cost = record.cost;
        return tool;
    }
    // loadTools() passes over a key that gets null here.
    return nullptr;
}

engine::Array* QYShopManagerBase::initTaskInfoKeysArray() { return nullptr; }

// Coins

void QYShopManagerBase::set_coin_num(int n) {
    // No limit is applied here; the callers keep the total inside the int range with saturating
    // arithmetic.
    m_coin_num = n;
    QYConfigCachaManager::Instance()->putInt(n, kCoinKey, true);
}

void QYShopManagerBase::succ_get_gold(int n, bool show) {
    // A zero or negative n is added and stored as well; only the message is left out.
    set_coin_num(CUtils::addSaturated(m_coin_num, n));
    if (n >= 1 && show) showCoinsGot(n);
}

void QYShopManagerBase::showCoinsGot(int n) {
    // The localized format has to take the count first and the coin's name second.
    std::string text = checkedFormat(mainText("present_get"), {n, getCoinName()});
    std::string title = interior::QYLocalizationFileManager::Instance()->localizedStringForKey("diplayTitle", "", "");
    engine::PlatformMessageBox::show(text, title);
}

void QYShopManagerBase::bookPurchase(int n) {
    // This records the time and raises the sum of bought coins, but adds nothing to the player's
    // total; the callers do that through succ_get_gold().
    m_last_purchase_time = nowSeconds();
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.setInt(kBoughtCoinsKey, CUtils::addSaturated(store.getInt(kBoughtCoinsKey, 0), n));
    store.flush();
    QYConfigCachaManager::Instance()->putInt(m_last_purchase_time, kPurchaseTimeKey, true);
}

// A purchase is booked and paid in one write: a kill cannot keep the booking without its coins.
void QYShopManagerBase::succ_buy_gold(int n, bool show) {
    {
        // The inner block closes the batch before the message box opens, and the false below keeps
        // succ_get_gold() from showing the same message earlier.
        engine::StoredSettings::Batch batch;
        bookPurchase(n);
        succ_get_gold(n, false);
    }
    if (n >= 1 && show) showCoinsGot(n);
}

void QYShopManagerBase::succ_buy_purchase(QYPurchaseInfo* pack, int n) {
    engine::StoredSettings::Batch batch;
    bookPurchase(n);
    // Without a pack, or with one that names a tool, the purchase is booked but no coins are added
    // here and no event is sent.
    if (pack == nullptr || !pack->tlsid.empty()) return;
    succ_get_gold(n, false);
    // Committing by hand writes the coins before the event is reported, not at the end of the
    // function.
    batch.commit();
    OSUtilsUmeng::event("buy_coin_succ", n);
}

// Tools

int QYShopManagerBase::getToolsCount() const { return m_tools_keys->count(); }

QYToolsInfo* QYShopManagerBase::getToolsInfoByIndex(int index) const {
    // The index follows the key array. A key for which no tool could be made stays in that array
    // and gives null here, so getToolsCount() may exceed the number of tools.
    auto* key = dynamic_cast<engine::String*>(m_tools_keys->at(index));
    return key ? getToolsInfo(key->str()) : nullptr;
}

QYToolsInfo* QYShopManagerBase::getToolsInfo(const std::string& key) const {
    return dynamic_cast<QYToolsInfo*>(m_tools_info->get(key));
}

int QYShopManagerBase::getToolNum(const std::string& key) const {
    QYToolsInfo* tool = getToolsInfo(key);
    // 0 stands for an unknown key as well as for a tool that is used up.
    return tool ? tool->tls_lefnum : 0;
}

std::string QYShopManagerBase::getToolsName(const std::string& key) const {
    QYToolsInfo* tool = getToolsInfo(key);
    return tool ? tool->tls_name : std::string();
}

bool QYShopManagerBase::modifyToolsNum(const std::string& key, int delta) {
    QYToolsInfo* tool = getToolsInfo(key);
    if (tool == nullptr) return false;
    // delta may be negative. The sum stops at the ends of the int range, not at 0, so a caller
    // that uses up a tool has to check getToolNum() first.
    tool->tls_lefnum = CUtils::addSaturated(tool->tls_lefnum, delta);
    saveToolsInfoArray();
    return true;
}

// The coins and the tool in one write: a kill cannot take the coins without giving the tool.
bool QYShopManagerBase::BuyTool(QYToolsInfo* tool) {
    // An exact amount is enough: 200 coins buy a tool that costs 200 and leave 0.
    if (tool == nullptr || m_coin_num < tool->tls_cost) return false;
    engine::StoredSettings::Batch batch;
    set_coin_num(subtractSaturated(m_coin_num, tool->tls_cost));
    // The tool is looked up again by tls_id, so the count that rises is that of the loaded record
    // under this key, which may be another object than the one passed in.
    modifyToolsNum(tool->tls_id, 1);
    return true;
}

bool QYShopManagerBase::saveToolsInfoArray() {
    Json::Value list(Json::arrayValue);
    for (const engine::Dictionary::Entry& entry : m_tools_info->entries()) {
        auto* tool = dynamic_cast<QYToolsInfo*>(entry.value.get());
        if (tool == nullptr) continue;
        // tls_name is not saved, since it is made from the localized texts on loading. loadTools()
        // takes only tls_id and tls_lefnum back from this text.
        Json::Value element(Json::objectValue);
        element["tls_about"] = tool->tls_about;
        element["tls_id"] = tool->tls_id;
        element["tls_image"] = tool->tls_image;
        element["tls_lefnum"] = tool->tls_lefnum;
        element["tls_cost"] = tool->tls_cost;
        list.append(element);
    }
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.setString(kToolsKey, Utils::styledJsonText(list));
    store.flush();
    return true;
}

bool QYShopManagerBase::loadConfToolsInfoArray(engine::Dictionary* tools) {
    std::string text = engine::StoredSettings::shared().getString(kToolsKey, "");
    Json::Value list;
    // Text that does not parse to an array leaves tools as it was. loadTools() ignores the result,
    // because an empty dictionary just means that there are no saved counts.
    if (!Utils::JsonValueFromString(list, text) || !list.isArray()) return false;
    for (const Json::Value& element : list) {
        if (!element.isObject()) {
            engine::log("QYShopManagerBase: a stored tool that is not an object is skipped");
            continue;
        }
        const char* const idName = "tls_id";
        const Json::Value* key = element.find(idName, idName + std::strlen(idName));
        // null would convert to an empty key, so it is refused separately; a number is accepted, 7
        // becoming the key "7".
        if (key == nullptr || key->isNull() || !key->isConvertibleTo(Json::stringValue)) {
            engine::log("QYShopManagerBase: a stored tool without a usable key is skipped");
            continue;
        }
        auto* tool = new QYToolsInfo(key->asString());
        readText(element, "tls_about", tool->tls_about);
        readText(element, "tls_image", tool->tls_image);
        readInt(element, "tls_lefnum", tool->tls_lefnum);
        readInt(element, "tls_cost", tool->tls_cost);
        if (tools != nullptr) tools->set(tool->tls_id, tool);
        // This gives back the reference from new; the record lives on only if the dictionary holds
        // it.
        tool->release();
    }
    return true;
}

// Loading

bool QYShopManagerBase::load() {
    init();
    parse_wall_ad();
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    // The total goes straight into the field, not through set_coin_num(), so loading does not
    // itself store the default.
    m_coin_num = cache->get(kCoinKey, getDefaultCoinNum());
    engine::log("QYShopManagerBase: %d coins on loading", m_coin_num);
    m_purchase_update_time = cache->get(kPurchaseUpdateTimeKey, 0);
    m_last_purchase_time = cache->get(kPurchaseTimeKey, 0);
    loadTools();
    loadTasks();
    return loadPurchaseConf();
}

void QYShopManagerBase::reload() {
    // Coins, purchase times and coin packs are not read again here.
    parse_wall_ad();
    loadTools();
    loadTasks();
}

void QYShopManagerBase::loadTools() {
    // The saved text supplies counts only; tools are made anew, so new prices and texts take
    // effect. With wangyj saved at 7, its fresh record starts at 3 and is then set to 7. A saved
    // tool whose key is no longer listed is dropped.
    engine::RefPtr<engine::Dictionary> saved = engine::RefPtr<engine::Dictionary>::adopt(new engine::Dictionary);
    loadConfToolsInfoArray(saved.get());

    m_tools_keys->release();
    m_tools_keys = initToolsInfoKeysArray();
    // An empty array stands in for null, so the other methods can use m_tools_keys without a test.
    if (m_tools_keys == nullptr) m_tools_keys = engine::Array::create();
    // This reference is given back by the release() above on the next load, or by the destructor.
    m_tools_keys->retain();

    m_tools_info->clear();
    for (engine::RefCounted* element : *m_tools_keys) {
        auto* key = dynamic_cast<engine::String*>(element);
        if (key == nullptr) continue;
        QYToolsInfo* tool = createToolsInfoByKey(key->str());
        if (tool == nullptr) continue;
        if (auto* stored = dynamic_cast<QYToolsInfo*>(saved->get(key->str()))) tool->tls_lefnum = stored->tls_lefnum;
        // tls_id must equal the dictionary key: it is what gets saved and what the next load
        // searches by.
        tool->tls_id = key->str();
        m_tools_info->set(key->str(), tool);
    }
}

void QYShopManagerBase::loadTasks() {
    m_tasks->clear();
    if (engine::Array* keys = initTaskInfoKeysArray()) {
        for (engine::RefCounted* element : *keys) {
            auto* key = dynamic_cast<engine::String*>(element);
            // These two keys make no task here even when the product lists them.
            if (key == nullptr || key->str() == "comment" || key->str() == "watchad") continue;
            if (ShopTaskInfo* task = createTaskInfoByKey(key->str())) m_tasks->add(task);
        }
    }
    // Runs even when there is no key array, so tasks can come from here alone.
    addExternTask();
    engine::log("QYShopManagerBase 任务数量 %d", m_tasks->count());
}

bool QYShopManagerBase::init() {
    // Later calls do nothing and give false. The flag is set even when purchases are not
    // supported, so update() is not tried again from here.
    if (m_inited) return false;
    GameAppBase* app = GameAppBase::sharedApp();
    if (app != nullptr && app->isSupportPurchase()) update();
    m_inited = true;
    return true;
}
