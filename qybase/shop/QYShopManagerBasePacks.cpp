// The shop manager's coin packs: the "PURCHASE" request on the worker thread, the answer on the
// main thread, the parse of a pack list with its prices, and the stored and built-in lists.
#include <json/json.h>
#include <locale.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/QYRegisterManager.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Values.h"
#include "shop/QYPurchaseInfo.h"
#include "shop/QYShopManagerBase.h"
#include "util/DeviceUtils.h"
#include "util/OSUtils.h"
#include "util/OSUtilsUmeng.h"
#include "util/QYConfigCachaManager.h"
#include "util/QYDownloadManager.h"
#include "util/QYFileManager.h"
#include "util/QYLocalizationFileManager.h"
#include "util/QYThreadManager.h"
#include "util/Utils.h"

namespace {

const char kPurchaseFileName[] = ".purchase.data.json";
const char kBuiltInPurchaseFile[] = "purchase.data.json";
const char kPurchaseUpdateTimeKey[] = "purchase.update.time";
const char kDollarSign[] = "$";
const char kYuanSign[] = "\xEF\xBF\xA5";  // the fullwidth "￥", U+FFE5
const int kDollarRate = 614;              // hundredths of the price unit per dollar

int nowSeconds() {
    std::int64_t now = engine::Clock::nowSeconds();
    return now > INT_MAX ? INT_MAX : static_cast<int>(now);
}

// A member of a pack: one of another JSON type counts as missing.
std::string textMember(const Json::Value& element, const char* name) {
    const Json::Value* member = element.find(name, name + std::strlen(name));
    return member && member->isString() ? member->asString() : std::string();
}

int intMember(const Json::Value& element, const char* name) {
    const Json::Value* member = element.find(name, name + std::strlen(name));
    return member && member->isInt() ? member->asInt() : 0;
}

// The dollar amount as atoi reads it (blanks, a sign, the leading digits; the fraction dropped),
// times the rate; false when the product leaves the int range or is negative.
bool dollarPrice(const char* text, int& price) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long amount = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        amount = amount * 10 + (*text - '0');
        if (amount > INT_MAX) return false;
    }
    if (negative && amount != 0) return false;
    const long long hundredths = amount * kDollarRate;
    if (hundredths > INT_MAX) return false;
    price = static_cast<int>(hundredths);
    return true;
}

// The yuan amount as strtod reads it in the C locale (whatever locale the host set), times 100
// in double precision and truncated; false when that is not a finite int of 0 or more.
bool yuanPrice(const char* text, int& price) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const double amount = strtod_l(text, nullptr, cLocale);
    const double hundredths = amount * 100;
    if (!std::isfinite(hundredths) || hundredths < 0 || hundredths >= 2147483648.0) return false;
    price = static_cast<int>(hundredths);
    return true;
}

// The price of a cost text: the first "$" rules, else the first "￥".
bool priceOfCost(const std::string& cost, int& price) {
    size_t at = cost.find(kDollarSign);
    if (at != std::string::npos) return dollarPrice(cost.c_str() + at + 1, price);
    at = cost.find(kYuanSign);
    if (at != std::string::npos) return yuanPrice(cost.c_str() + at + 3, price);
    return false;
}

}  // namespace

bool QYShopManagerBase::update() {
    const int now = nowSeconds();
    engine::log("QYShopManagerBase::update %d", now);
    if (now - m_purchase_update_time > 86399 || m_purchase_infos->count() == 0)
        QYThreadManager::Instance()->FuncToBack(this, engine::handler(&QYShopManagerBase::updateInBack), nullptr,
                                                false);
    return true;
}

void QYShopManagerBase::updateInBack(engine::RefCounted* /*unused*/) {
    // Every value is percent-encoded so that it stays inside its own parameter.
    auto encode = QYDownloadManager::percentEncode;
    const std::string head = QYRegisterManager::Instance()->getcmdHead("/common/cmd.php?");
    const std::string url = engine::format(
        "%s&cmd=%s&appid=%s&cc=%s&lc=%s&acc=%s&chan=%s", head.c_str(), "PURCHASE",
        encode(DeviceUtils::getAppID()).c_str(), encode(DeviceUtils::getCountryCode()).c_str(),
        encode(DeviceUtils::getLanguageCode()).c_str(), encode(DeviceUtils::getAppCountryCode()).c_str(),
        encode(OSUtils::getUmengChannel()).c_str());
    std::string answer;
    if (!QYDownloadManager::Instance()->download_file(answer, url) || answer.empty()) {
        engine::log("query=%s fail", url.c_str());
        QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYShopManagerBase::updateConfigureFail),
                                                new engine::String(url));
        return;
    }
    engine::log("QYShopManagerBase::updateInBack create filedata=%s", answer.c_str());
    QYThreadManager::Instance()->FuncToMain(this, engine::handler(&QYShopManagerBase::updateConfigureFinish),
                                            new engine::String(answer));
}

void QYShopManagerBase::updateConfigureFail(engine::RefCounted* url) {
    auto* text = dynamic_cast<engine::String*>(url);
    OSUtilsUmeng::event("reg", text ? text->str() : std::string());
}

void QYShopManagerBase::updateConfigureFinish(engine::RefCounted* answer) {
    auto* text = dynamic_cast<engine::String*>(answer);
    if (text == nullptr) return;
    engine::log("QYShopManagerBase updateConfigureFinish data=%s %d", text->c_str(), text->length());
    if (!parsePurchaseInfoFromData(text->str())) {
        engine::log("can't parse purchase info");
        return;
    }
    savePurchaseConf(text->str());
    m_purchase_update_time = nowSeconds();
}

QYPurchaseInfo* QYShopManagerBase::packFromElement(const Json::Value& element) {
    static const Json::Value kNoMembers(Json::objectValue);
    const Json::Value& pack = element.isObject() ? element : kNoMembers;
    auto* info = new QYPurchaseInfo;
    info->desc = textMember(pack, "desc");
    info->cost = textMember(pack, "cost");
    info->productid = textMember(pack, "productid");
    info->appid = textMember(pack, "appid");
    info->reducemsg = textMember(pack, "reducemsg");
    info->addcoin = intMember(pack, "addcoin");
    if (!priceOfCost(info->cost, info->price)) {
        engine::log("QYShopManagerBase::parsePurchaseInfoFromData error payinfo=%s", info->cost.c_str());
        info->release();
        return nullptr;
    }
    const std::string title =
        interior::QYLocalizationFileManager::Instance()->localizedStringForKey("diplayTitle", "", "");
    info->title = engine::format("%s %d %s", title.c_str(), info->addcoin, getCoinName().c_str());
    const std::string tool = textMember(pack, "tlsid");
    if (!tool.empty() && isExistToolsInfo(tool)) {
        info->tlsid = tool;
        info->tlsnum = intMember(pack, "tlsnum");
    }
    // A pack must give something: coins (a count beyond the int range reads as none) or a tool.
    if (info->addcoin < 0 || (info->addcoin == 0 && info->tlsid.empty())) {
        engine::log("QYShopManagerBase::parsePurchaseInfoFromData a pack of %d coins is left out (%s)", info->addcoin,
                    info->productid.c_str());
        info->release();
        return nullptr;
    }
    return info;
}

bool QYShopManagerBase::parsePurchaseInfoFromData(const std::string& text) {
    Json::Value root;
    if (!Utils::JsonValueFromString(root, text) || !root.isArray()) return false;
    engine::RefPtr<engine::Array> packs = engine::RefPtr<engine::Array>::adopt(new engine::Array);
    for (const Json::Value& element : root) {
        if (QYPurchaseInfo* info = packFromElement(element)) {
            packs->add(info);
            info->release();
        }
    }
    // A list of packs none of which can be sold is a broken answer, not an empty shop.
    if (root.size() > 0 && packs->empty()) {
        engine::log("QYShopManagerBase::parsePurchaseInfoFromData no pack of %u is usable; the list stays",
                    root.size());
        return false;
    }
    m_purchase_infos->clear();
    m_purchase_infos->append(packs.get());
    return true;
}

std::string QYShopManagerBase::purchaseFilePath() const {
    // The directory is joined without a separator: the host's directory ends in "/".
    const std::string directory = OSUtils::getUserDataDirectory();
    return directory.empty() ? std::string() : directory + kPurchaseFileName;
}

bool QYShopManagerBase::savePurchaseConf(const std::string& text) {
    // The list before its time: a kill between the two leaves the older time, so the list is
    // asked for again sooner, never later than it should be.
    const std::string path = purchaseFilePath();
    if (path.empty())
        engine::log("QYShopManagerBase::savePurchaseConf no data directory; the list is not stored");
    else
        QYFileManager::Instance()->save_file(text, path);
    QYConfigCachaManager::Instance()->putInt(nowSeconds(), kPurchaseUpdateTimeKey, true);
    return true;
}

bool QYShopManagerBase::loadPurchaseConf() {
    std::string text;
    const std::string path = purchaseFilePath();
    if (!path.empty() && QYFileManager::Instance()->load_file(text, path) && !text.empty()) {
        if (parsePurchaseInfoFromData(text)) return true;
        // A stored list that cannot be read gives way to the built-in one.
        engine::log("QYShopManagerBase::loadPurchaseConf the stored list %s does not parse", path.c_str());
    }
    engine::FileUtils& files = engine::FileUtils::shared();
    text.clear();
    if (!files.readFile(files.fullPath(kBuiltInPurchaseFile), text)) return false;
    engine::log("加载内置付费 %s", text.c_str());
    if (text.empty()) return false;
    return parsePurchaseInfoFromData(text);
}

int QYShopManagerBase::getPurchaseCount() const { return m_purchase_infos->count(); }

QYPurchaseInfo* QYShopManagerBase::getPurchaseInfoByIndex(int index) const {
    const int count = m_purchase_infos->count();
    if (index < 0 || index >= count) return nullptr;
    return static_cast<QYPurchaseInfo*>(m_purchase_infos->at(count - 1 - index));
}

QYPurchaseInfo* QYShopManagerBase::getFirstPurchaseInfo() const {
    return static_cast<QYPurchaseInfo*>(m_purchase_infos->at(0));
}
