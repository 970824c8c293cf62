/*
 * Turns the server's JSON answer into typed fields, keeps that answer for the next run and picks
 * ad networks from it by weight. Construction lays down built-in defaults, then the cached values
 * and the stored answer go over them through the same parser that a fresh answer uses. Each parse
 * rebuilds two lists of adjoining weight ranges; a draw takes a random number below a list's total
 * and returns a copy of the entry whose range holds it. Key lookups search the same lists first
 * and fall back to the record's per-network fields.
 */
#include "data/STRegisterConfInfo.h"

#include <cstdlib>
#include <utility>

#include "base/GameAppBase.h"
#include "data/QYServerJson.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "util/CUtils.h"
#include "util/DeviceUtils.h"
#include "util/ProductSettings.h"
#include "util/QYConfigCachaManager.h"
#include "util/Utils.h"

namespace {

// The key texts of the answer, in the record's order, with the product setting of their default
// ("mongo" has the application object's id instead).
struct KeyField {
    // Serves twice: as the member name in the answer and, after "ad.default.", as the name of the
    // product setting.
    const char* name;
    std::string STRegisterConfInfo::*field;
};

// The constructor walks this table for the defaults and parse_from_json() walks it for the answer,
// so a new row gets both.
const KeyField kKeyFields[] = {
    {"mediation_phn", &STRegisterConfInfo::m_mediation_phn},
    {"mediation_pad", &STRegisterConfInfo::m_mediation_pad},
    {"admkeyph", &STRegisterConfInfo::m_admkeyph},
    {"admkeypa", &STRegisterConfInfo::m_admkeypa},
    {"ymkey", &STRegisterConfInfo::m_ymkey},
    {"ymsrt", &STRegisterConfInfo::m_ymsrt},
    {"dmkey", &STRegisterConfInfo::m_dmkey},
    {"dmv", &STRegisterConfInfo::m_dmv},
    {"jykey", &STRegisterConfInfo::m_jykey},
    {"aderkey", &STRegisterConfInfo::m_aderkey},
    {"anwo2", &STRegisterConfInfo::m_anwo2},
    {"sage", &STRegisterConfInfo::m_sage},
    {"inmbkey", &STRegisterConfInfo::m_inmbkey},
    {"mobfox", &STRegisterConfInfo::m_mobfox},
    {"vpon", &STRegisterConfInfo::m_vpon},
    {"adcn", &STRegisterConfInfo::m_adcn},
    {"mongo", &STRegisterConfInfo::m_mongo},
    {"bdukey", &STRegisterConfInfo::m_bdukey},
    {"bdusrt", &STRegisterConfInfo::m_bdusrt},
    {"ufpkey", &STRegisterConfInfo::m_ufpkey},
    {"wallkey1", &STRegisterConfInfo::m_wallkey1},
    {"wallkey2", &STRegisterConfInfo::m_wallkey2},
};

const char kStoreKey[] = ".registerinfo.json";

#if TOVARINE_TEST_SEAMS
// The function object is created on first use and never deleted, so it stays usable while other
// static objects are being destroyed.
STRegisterConfInfo::RandomSource& randomSource() {
    static STRegisterConfInfo::RandomSource* source = new STRegisterConfInfo::RandomSource;
    return *source;
}
#endif

uint32_t nextRandom() {
#if TOVARINE_TEST_SEAMS
    // An empty std::function tests as false, so with no source set the draw goes on to
    // arc4random().
    if (randomSource()) return randomSource()();
#endif
    return arc4random();
}

// A truth value: a number (not 0) or a JSON boolean.
bool truthMember(const Json::Value& answer, const char* key, bool& out) {
    // out is written only on success, so whatever the caller put there beforehand acts as the
    // default.
    const Json::Value* value = QYServerJson::member(answer, key);
    if (value == nullptr) return false;
    if (value->isBool()) {
        out = value->asBool();
        return true;
    }
    // A text such as "1" is not numeric and counts as missing. The test on the double makes 0.5
    // true, where an integer conversion would give 0.
    if (!value->isNumeric()) return false;
    out = value->asDouble() != 0;
    return true;
}

// The ad-mediation id of the application object, for the "mongo" default.
std::string applicationMongoId() {
    GameAppBase* app = GameAppBase::sharedApp();
    // Without an application object the default is an empty text.
    return app != nullptr ? app->getMongoID() : std::string();
}

}  // namespace

STRegisterConfInfo::STRegisterConfInfo() {
    // The defaults must be in place before loadConf() runs, because the parser leaves a key alone
    // when the answer has no text for it.
    for (const KeyField& key : kKeyFields)
        this->*key.field = std::string(key.name) == "mongo" ? applicationMongoId()
                                                            : ProductSettings::get(std::string("ad.default.") + key.name);
    // This key has no row in kKeyFields, so no answer changes it; getAdKey1() gives it for
    // AD_SHOW_GUOMOB.
    m_net80_key = ProductSettings::get("ad.default.net80");
    m_apphost = firstHost();
    m_commonhost = firstHost();
    loadConf();
}

std::string STRegisterConfInfo::firstHost() { return ProductSettings::get("server.host.first"); }

bool STRegisterConfInfo::isValidHost(const std::string& host) {
    // The text is split at the first colon. A second colon lands in the port and fails the digit
    // test, and a slash or a space in the name fails the letter test.
    size_t colon = host.find(':');
    std::string name = host.substr(0, colon);
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    if (colon == std::string::npos) return true;
    std::string port = host.substr(colon + 1);
    // Five digits at most keep atoi() at 99999 or less, far from overflow; 0 and 65536 then fail
    // the range test.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int number = std::atoi(port.c_str());
    return number >= 1 && number <= 65535;
}

bool STRegisterConfInfo::loadConf() {
    // The cached values come first and the stored answer goes over them. When the result is false
    // the cached values still stand; when it is true, nick and image come from the answer alone,
    // because the parser resets both.
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    m_nick = cache->get("base.nick", std::string());
    m_img = cache->get("base.headimg", 0);
    m_apphost = cache->get("base.ghost", firstHost());
    m_commonhost = cache->get("base.apphost", firstHost());
    m_ad = static_cast<AD_SHOW_TYPE>(cache->get("base.adtype", 0));
    // A host too short to be one, or not of the host[:port] form, is the first host again.
    if (m_apphost.size() < 2 || !isValidHost(m_apphost)) m_apphost = firstHost();
    if (m_commonhost.size() < 2 || !isValidHost(m_commonhost)) m_commonhost = firstHost();

    std::string stored = engine::StoredSettings::shared().getString(kStoreKey, "");
    if (stored.empty()) {
        engine::log("registerinfo.json is empty");
        return false;
    }
    Json::Value answer;
    // An array or a plain number also parses as Value, so the object test is needed besides.
    if (QYServerJson::parse(stored, answer) != QYServerJson::Parsed::Value || !answer.isObject()) {
        engine::log("registerinfo.json is not an answer");
        return false;
    }
    parse_from_json(answer);
    return true;
}

bool STRegisterConfInfo::saveConf(const Json::Value& answer) {
    engine::StoredSettings::Batch batch;  // the values and the whole answer in one write
    QYConfigCachaManager* cache = QYConfigCachaManager::Instance();
    // These five values are taken from the record, not from answer, so the answer has to be parsed
    // before it is saved. Otherwise the old values would be stored beside the new text.
    cache->putString(m_nick, "base.nick");
    cache->putInt(m_img, "base.headimg");
    cache->putString(m_apphost, "base.ghost");
    cache->putString(m_commonhost, "base.apphost");
    cache->putInt(m_ad, "base.adtype");
    cache->saveConf();
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.setString(kStoreKey, QYServerJson::styledText(answer));
    store.flush();
    return true;
}

bool STRegisterConfInfo::parse_from_json(const Json::Value& answer) {
    if (!answer.isObject()) {
        engine::log("STRegisterConfInfo::parse_from_json not object");
        return false;
    }
    using J = QYServerJson;
    // Fields preset just before their read go back to that default when the answer lacks them.
    // Texts read with skipEmpty, the hosts, the keys, m_ad and m_smflag keep their former value
    // instead, so sending an empty text does not clear a key or a host.
    J::stringMember(answer, "updateurl", m_updateurl, true);
    J::stringMember(answer, "cversion", m_cversion, true);
    J::stringMember(answer, "msg", m_msg, true);
    m_forceflag = 0;
    J::intMember(answer, "forceflag", m_forceflag);
    J::stringMember(answer, "costversionurl", m_costversionurl, true);
    m_appnum = 0;
    J::intMember(answer, "appnum", m_appnum);
    m_notify_space = 0;
    J::intMember(answer, "notify_space", m_notify_space);
    m_adclose = true;
    truthMember(answer, "adclose", m_adclose);
    m_augad = 1;
    J::intMember(answer, "augad", m_augad);
    m_img = 0;
    J::intMember(answer, "img", m_img);
    m_nick.clear();
    J::stringMember(answer, "nick", m_nick, false);
    m_uid = 0;
    J::intMember(answer, "uid", m_uid);
    // A host goes into the URLs of later commands: only host[:port] is taken.
    for (auto [key, field] : {std::pair<const char*, std::string*>{"apphost", &m_apphost}, {"commonhost", &m_commonhost}}) {
        // An absent or empty host is passed over silently and a malformed one is logged; in both
        // cases the host in use stays.
        std::string host;
        if (!J::stringMember(answer, key, host, true)) continue;
        if (isValidHost(host))
            *field = host;
        else
            engine::log("STRegisterConfInfo::parse_from_json %s is not a host, kept %s", key, field->c_str());
    }
    std::string adName;
    // An unknown name gives the none type and so replaces the earlier network, while a missing
    // member keeps it.
    if (J::stringMember(answer, "ad", adName, false)) m_ad = STADRange::getADTypeByName(adName);
    // loadConf() reads 0 when no network was ever cached; here it becomes the proper none value.
    if (m_ad == 0) m_ad = AD_SHOW_NONE;
    truthMember(answer, "smflag", m_smflag);
    for (const KeyField& key : kKeyFields) J::stringMember(answer, key.name, this->*key.field, true);
    J::intMember(answer, "walladtype", m_walladtype);
    // This has to follow the key loop, since either key may have just arrived. With both empty the
    // type is 1, whatever the answer said.
    if (m_wallkey1.empty() && m_wallkey2.empty()) m_walladtype = 1;

    // The old totals are kept for the result only. Both lists are emptied even when their member
    // is absent or not an array, so an answer without "adpct" leaves no banner to draw.
    int oldBanner = m_total_weight_ad_num;
    m_total_weight_ad_num = 0;
    m_ad_percent_info_array.clear();
    const Json::Value* banners = J::member(answer, "adpct");
    if (banners != nullptr && banners->isArray())
        m_total_weight_ad_num = parseADRangeInfo(m_ad_percent_info_array, *banners, false);

    int oldRect = m_total_weight_rect_ad_num;
    m_total_weight_rect_ad_num = 0;
    m_rect_ad_percent_info_array.clear();
    const Json::Value* rects = J::member(answer, "fulladpct");
    if (rects != nullptr && rects->isArray())
        m_total_weight_rect_ad_num = parseADRangeInfo(m_rect_ad_percent_info_array, *rects, true);

    engine::log("STRegisterConfInfo::parse_from_json 解析成功了:n=%d rect=%d ",
                static_cast<int>(m_ad_percent_info_array.size()), static_cast<int>(m_rect_ad_percent_info_array.size()));
    // Only the totals are compared: a change from weights 30 and 70 to 50 and 50 gives false,
    // although the new entries are in force.
    return oldBanner != m_total_weight_ad_num || oldRect != m_total_weight_rect_ad_num;
}

int STRegisterConfInfo::parseADRangeInfo(std::vector<STADRange>& list, const Json::Value& array, bool fullScreenOnly) {
    if (!array.isArray()) {
        engine::log("STRegisterConfInfo::parseADRangeInfo parse json error not array");
        return 0;
    }
    engine::log("STRegisterConfInfo::parseADRangeInfo parse find jsonsize=%d", static_cast<int>(array.size()));
    // The weights are laid end to end: 30, 0 and 70 become [0, 30), [30, 30) and [30, 100), with a
    // total of 100. The middle entry can never be drawn but still has its position and its keys.
    int total = 0;
    int count = 0;
    for (const Json::Value& element : array) {
        std::string name;
        // An element that is not an object fails here too. A skipped element takes neither a
        // position nor any weight.
        if (!QYServerJson::stringMember(element, "ad", name, false)) {
            engine::log("STRegisterConfInfo::parseADRangeInfo parse json ad is null");
            continue;
        }
        // An entry with an unknown name is kept as a none entry; its weight is then the share of
        // plain draws that open no ad.
        AD_SHOW_TYPE type = STADRange::getADTypeByName(name);
        // Dropping the network here keeps its weight out of the total, so the remaining networks
        // share the whole range.
        if (fullScreenOnly && type == AD_SHOW_ADER) {
            engine::log("STRegisterConfInfo::parseADRangeInfo adtype not suppose full ad");
            continue;
        }
        int weight = 0;
        // A missing or non-integral "p" leaves the weight at 0.
        QYServerJson::intMember(element, "p", weight);
        if (weight < 0) weight = 0;  // kept, with an empty range, so positions stay as the server sent them
        STADRange entry;
        entry.index = count++;
        entry.adtype = type;
        entry.begin = total;
        // Once the sum has reached the top of the int range, later entries get empty ranges, and
        // begin <= end still holds.
        entry.end = CUtils::addSaturated(total, weight);
        QYServerJson::stringMember(element, "k1", entry.key1, false);
        QYServerJson::stringMember(element, "k2", entry.key2, false);
        list.push_back(entry);
        total = entry.end;
    }
    return total;
}

STADRange STRegisterConfInfo::getADTypeByPercent() { return getADTypeByPercent(AD_SHOW_NONE); }

STADRange STRegisterConfInfo::getRectADTypeByPercent() { return getRectADTypeByPercent(AD_SHOW_NONE); }

namespace {

// The entries of every network but none and except, re-based one after the other.
std::vector<STADRange> withoutNetwork(const std::vector<STADRange>& list, AD_SHOW_TYPE except, int& sum) {
    // From [0, 30), [30, 50) and [50, 100), leaving out the middle network gives [0, 30) and [30,
    // 80) with a sum of 80, so the other two keep their proportion. The copies keep the index they
    // had in the full list.
    std::vector<STADRange> out;
    sum = 0;
    for (const STADRange& entry : list) {
        if (entry.adtype == AD_SHOW_NONE || entry.adtype == except) continue;
        STADRange copy = entry;
        int weight = entry.end - entry.begin;
        copy.begin = sum;
        copy.end = CUtils::addSaturated(sum, weight);
        sum = copy.end;
        out.push_back(copy);
    }
    return out;
}

}  // namespace

STADRange STRegisterConfInfo::getADTypeByPercent(AD_SHOW_TYPE except) {
    // The stored purchase sum is read on each draw, so a purchase takes effect without a new
    // answer. The lookups by position and getADTypeByArray() do not make this test.
    if (needNoShowAd()) return STADRange();
    engine::log("STRegisterConfInfo::getADTypeByPercent exceptAdType=%d", except);
    return drawFrom(m_ad_percent_info_array, m_total_weight_ad_num, except, true);
}

STADRange STRegisterConfInfo::getRectADTypeByPercent(AD_SHOW_TYPE except) {
    if (needNoShowAd()) return STADRange();
    engine::log("STRegisterConfInfo::getRectADTypeByPercent exceptAdType=%d m_rect_ad_percent_info_array.size()=%d",
                except, static_cast<int>(m_rect_ad_percent_info_array.size()));
    return drawFrom(m_rect_ad_percent_info_array, m_total_weight_rect_ad_num, except, false);
}

STADRange STRegisterConfInfo::drawFrom(const std::vector<STADRange>& list, int total, AD_SHOW_TYPE except,
                                       bool banner) {
    // A list whose weights are all 0 has entries but nothing that can be drawn.
    if (list.empty() || total <= 0) {
        if (banner)
            engine::log("STRegisterConfInfo::getADTypeByPercent eorr m_ad_percent_info_array.size() =%d "
                        "m_total_weight_ad_num=%d",
                        static_cast<int>(list.size()), total);
        return STADRange();
    }
    // Only this path lets none entries take part. With a network left out they are removed as
    // well, so the draw gives a real network whenever any weight remains.
    if (except == AD_SHOW_NONE) return getADTypeByArray(list, total);
    int sum = 0;
    std::vector<STADRange> rest = withoutNetwork(list, except, sum);
    if (sum == 0) {
        if (banner) engine::log("getADTypeByPercent 但是total num=0");
        return STADRange();
    }
    return getADTypeByArray(rest, sum);
}

STADRange STRegisterConfInfo::getADTypeByArray(const std::vector<STADRange>& list, int total) {
    if (total <= 0) {
        engine::log("ad_percent_info_array size=%d", static_cast<int>(list.size()));
        return STADRange();
    }
    // total has to be positive here, being the divisor. The remainder lies in 0..total-1 and so
    // fits an int: a random 4294967295 with a total of 100 gives 95, which falls into [30, 100).
    uint32_t r = nextRandom() % static_cast<uint32_t>(total);
    int drawn = static_cast<int>(r);
    for (const STADRange& entry : list) {
        if (entry.begin <= drawn && drawn < entry.end) {
            engine::log("getRectADTypeByArray 返回了 %d(%s) randnum=%d totalnum=%d  %d-%d", entry.adtype,
                        entry.getadName().c_str(), drawn, total, entry.begin, entry.end);
            return entry;
        }
        engine::log("getRectADTypeByArray 不对返回了 %d(%s) randnum=%d totalnum=%d %d-%d", entry.adtype,
                    entry.getadName().c_str(), drawn, total, entry.begin, entry.end);
    }
    // Reached when the ranges do not cover every number below total, which a list and total passed
    // in directly may cause.
    engine::log("ad_percent_info_array size=%d", static_cast<int>(list.size()));
    return STADRange();
}

STADRange STRegisterConfInfo::getRetryAdType(int i) {
    // i is a position, not a weight, so entries of weight 0 can be reached here. A none entry may
    // also stand inside the list, so getting one does not prove that the end was passed.
    if (i < 0 || i >= static_cast<int>(m_ad_percent_info_array.size())) return STADRange();
    return m_ad_percent_info_array[i];
}

STADRange STRegisterConfInfo::getRectAdRetryType(int i) {
    if (i < 0 || i >= static_cast<int>(m_rect_ad_percent_info_array.size())) return STADRange();
    const STADRange& entry = m_rect_ad_percent_info_array[i];
    engine::log("STRegisterConfInfo::getRectAdRetryType %d get %d %d", i, entry.index, entry.adtype);
    return entry;
}

std::string STRegisterConfInfo::findKey(AD_SHOW_TYPE type, AD_SCREEN_TYPE screen, int start, bool first) {
    // Any other screen type has no list and goes straight to the default keys.
    const std::vector<STADRange>* list = screen == AD_SCREEN_BANNER ? &m_ad_percent_info_array
                                         : screen == AD_SCREEN_RECT ? &m_rect_ad_percent_info_array
                                                                    : nullptr;
    std::string key;
    if (list != nullptr && !list->empty()) {
        long long n = static_cast<long long>(list->size());
        for (long long i = 0; i < n; ++i) {
            // The position wraps round and stays within 0..n-1 even for a negative start: with n =
            // 3 and start = -1 the order is 2, 0, 1. The wide type keeps start + i from
            // overflowing.
            long long position = ((static_cast<long long>(start) + i) % n + n) % n;
            const STADRange& entry = (*list)[static_cast<size_t>(position)];
            if (entry.adtype != type) continue;
            // The first entry of the network ends the search even if its key is empty; the default
            // key then steps in, not the key of a later entry.
            key = first ? entry.key1 : entry.key2;
            break;
        }
    }
    if (key.empty()) key = first ? getAdKey1(type) : getAdKey2(type);
    return key;
}

std::string STRegisterConfInfo::getAdKey1(AD_SHOW_TYPE type, AD_SCREEN_TYPE screen, int start) {
    return findKey(type, screen, start, true);
}

std::string STRegisterConfInfo::getAdKey2(AD_SHOW_TYPE type, AD_SCREEN_TYPE screen, int start) {
    return findKey(type, screen, start, false);
}

std::string STRegisterConfInfo::getAdKey1(AD_SHOW_TYPE type) {
    switch (type) {
        case AD_SHOW_GAD: return m_admkeyph;  // "admkeypa" would be the tablet's; this platform has none
        case AD_SHOW_DOM: return m_dmkey;
        case AD_SHOW_ADER: return m_aderkey;
        case AD_SHOW_ANWO2: return m_anwo2;
        case AD_SHOW_SAGE: return m_sage;
        case AD_SHOW_INMB: return m_inmbkey;
        case AD_SHOW_VPON: return m_vpon;
        case AD_SHOW_BIDU: return m_bdukey;
        case AD_SHOW_MOBFOX: return m_mobfox;
        case AD_SHOW_GUOMOB: return m_net80_key;
        case AD_SHOW_MONGO: return m_mongo;
        case AD_SHOW_MEDIATION: return DeviceUtils::isIPad() ? m_mediation_pad : m_mediation_phn;
        default: return "";
    }
}

std::string STRegisterConfInfo::getAdKey2(AD_SHOW_TYPE type) {
    // The other networks have no default second key; for them one can come only from the "k2" of a
    // list entry.
    switch (type) {
        case AD_SHOW_DOM: return m_dmv;
        case AD_SHOW_BIDU: return m_bdusrt;
        default: return "";
    }
}

bool STRegisterConfInfo::needNoShowAd() {
    // This is the sum of coins bought, raised by QYShopManagerBase::bookPurchase(); spending coins
    // does not lower it.
    int bought = engine::StoredSettings::shared().getInt("buycoin", 0);
    engine::log("buy coin:%d", bought);
    return bought > 0;
}

bool STRegisterConfInfo::needUpdateApp() {
    if (m_cversion.empty()) return false;
    std::string appVersion = DeviceUtils::getAppVersion();
    // Equal texts end the test early. The numeric comparison keeps a differing but older server
    // version from asking for an update.
    return m_cversion != appVersion && Utils::getVersionNumByString(m_cversion) > Utils::getVersionNumByString(appVersion);
}

#if TOVARINE_TEST_SEAMS
void STRegisterConfInfo::setRandomSourceForTests(RandomSource source) { randomSource() = std::move(source); }
#endif
