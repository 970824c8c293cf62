#pragma once
// The registration record: the configuration server's answer to "APPUPDATE" in typed form, with
// built-in defaults. It carries the two weighted lists of ad networks (banners from "adpct";
// pop-up and full-screen ads from "fulladpct"), the per-network ad keys, the hosts of the later
// commands, the server's user id and a few update hints. The ad manager and the scene bases draw
// a network by weight and ask for its keys every time they open an ad; no ad is drawn once the
// player has bought coins.
//
// Owned by QYRegisterManager, which builds it at launch (the stored answer of the last run is
// applied at once). Main thread, except that the request head reads m_uid and m_commonhost on the
// worker, under the manager's lock.

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/STADRange.h"

// One purchase item as the server protocol describes it: a plain record that the registration
// code keeps beside its own; nothing fills or reads it yet.
struct STPurchaseInfo {
    int price = 0;          // in hundredths of the currency unit
    std::string productid;  // the payment service's product id
    std::string title;
    std::string desc;
    std::string cost;       // the price as the player reads it
    std::string appid;
};

class STRegisterConfInfo {
public:
    STRegisterConfInfo();  // the defaults, then loadConf()

    // Applies an answer; true when the total weight of either list changed. An answer that is
    // not an object changes nothing.
    bool parse_from_json(const Json::Value& answer);
    bool loadConf();                           // true when a stored answer was applied
    bool saveConf(const Json::Value& answer);  // the five cache keys and ".registerinfo.json"

    // The weighted choice: a banner network, or a pop-up / full-screen one. except (1 = none)
    // leaves one network out of the draw.
    STADRange getADTypeByPercent();
    STADRange getADTypeByPercent(AD_SHOW_TYPE except);
    STADRange getRectADTypeByPercent();
    STADRange getRectADTypeByPercent(AD_SHOW_TYPE except);
    // The entry whose range holds a random number below total; the none entry when none does.
    STADRange getADTypeByArray(const std::vector<STADRange>& list, int total);
    STADRange getRetryAdType(int i);      // banner entry i, or none
    STADRange getRectAdRetryType(int i);  // full-screen entry i, or none

    // The keys of a network: from the first entry of that network in the list of the screen type
    // (0 banner, 1 pop-up), searching from position start on, else the network's default key.
    std::string getAdKey1(AD_SHOW_TYPE type, AD_SCREEN_TYPE screen, int start);
    std::string getAdKey2(AD_SHOW_TYPE type, AD_SCREEN_TYPE screen, int start);
    std::string getAdKey1(AD_SHOW_TYPE type);  // the default keys
    std::string getAdKey2(AD_SHOW_TYPE type);

    bool needNoShowAd();              // coins were ever bought ("buycoin" > 0)
    bool isSupposeFullAD(AD_SHOW_TYPE type) { return type != AD_SHOW_ADER; }
    bool needUpdateApp();             // "cversion" is a higher version than the app's

    // A host the later commands may use: host[:port], the host of letters, digits, '.' and '-',
    // the port 1..65535.
    static bool isValidHost(const std::string& host);

#if TOVARINE_TEST_SEAMS
    // The random source of the draw (null restores arc4random).
    using RandomSource = std::function<uint32_t()>;
    static void setRandomSourceForTests(RandomSource source);
#endif

    int m_total_weight_ad_num = 0;       // total weight of the banner list
    int m_total_weight_rect_ad_num = 0;  // total weight of the full-screen list
    int m_notify_space = 0;
    std::vector<STADRange> m_ad_percent_info_array;       // "adpct"
    std::vector<STADRange> m_rect_ad_percent_info_array;  // "fulladpct", without type 13

    std::string m_msg;
    std::string m_cversion;
    std::string m_updateurl;
    int m_forceflag = 0;
    int m_appnum = 0;
    std::string m_costversionurl;
    std::string m_apphost;     // the application host (stored as "base.ghost")
    std::string m_commonhost;  // the common host of the request head (stored as "base.apphost")
    AD_SHOW_TYPE m_ad = AD_SHOW_NONE;
    bool m_adclose = true;
    bool m_smflag = false;
    int m_augad = 1;
    std::string m_mediation_phn;
    std::string m_mediation_pad;
    std::string m_admkeyph;
    std::string m_admkeypa;
    std::string m_ymkey;
    std::string m_ymsrt;
    std::string m_dmkey;
    std::string m_dmv;
    std::string m_jykey;
    std::string m_aderkey;
    std::string m_anwo2;
    std::string m_sage;
    std::string m_inmbkey;
    std::string m_mobfox;
    std::string m_vpon;
    std::string m_adcn;
    std::string m_mongo;
    std::string m_bdukey;
    std::string m_bdusrt;
    std::string m_ufpkey;
    std::string m_wallkey1;
    std::string m_wallkey2;
    int m_walladtype = 1;
    int m_img = 0;
    std::string m_nick;
    int m_uid = 0;

private:
    // Fills list from the array; the result is the list's total weight.
    int parseADRangeInfo(std::vector<STADRange>& list, const Json::Value& array, bool fullScreenOnly);
    std::string findKey(AD_SHOW_TYPE type, AD_SCREEN_TYPE screen, int start, bool first);
    // The weighted choice over one list (banner: with the banner form's log lines).
    STADRange drawFrom(const std::vector<STADRange>& list, int total, AD_SHOW_TYPE except, bool banner);
    static std::string firstHost();

    std::string m_net80_key;  // the built-in key of network 80
};
