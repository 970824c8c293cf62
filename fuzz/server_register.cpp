// The configuration server's answer to "APPUPDATE": parsed as the main thread parses it, applied
// to a fresh registration record, drawn from and asked for keys, then stored. The record the next
// launch builds from the stored answer must hold the same two lists.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "data/QYServerJson.h"
#include "data/STRegisterConfInfo.h"

namespace {

const AD_SHOW_TYPE kNetworks[] = {AD_SHOW_NONE, AD_SHOW_GAD, AD_SHOW_IAD, AD_SHOW_DOM, AD_SHOW_ADER,
                                  AD_SHOW_BIDU, AD_SHOW_GUOMOB, AD_SHOW_MONGO, AD_SHOW_MEDIATION};

void useRecord(STRegisterConfInfo& record, uint32_t draw) {
    STRegisterConfInfo::setRandomSourceForTests([&draw] { return draw = draw * 1103515245u + 12345u; });
    for (int i = 0; i < 4; ++i) {
        record.getADTypeByPercent();
        record.getRectADTypeByPercent();
        record.getADTypeByPercent(kNetworks[i]);
        record.getRetryAdType(i);
        record.getRectAdRetryType(i);
    }
    for (AD_SHOW_TYPE network : kNetworks) {
        record.getAdKey1(network, AD_SCREEN_BANNER, 0);
        record.getAdKey2(network, AD_SCREEN_RECT, 1);
    }
    record.needUpdateApp();
    record.needNoShowAd();
    STRegisterConfInfo::isValidHost(record.m_apphost);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    const std::string text = fuzzsupport::text(data, size);
    QYServerJson::maskSecretsForLog(text);
    Json::Value answer;
    if (QYServerJson::parse(text, answer) == QYServerJson::Parsed::Value && answer.isObject()) {
        engine::StoredSettings::shared().reset();  // a first launch: no stored answer yet
        STRegisterConfInfo record;
        record.parse_from_json(answer);
        useRecord(record, static_cast<uint32_t>(size));
        record.saveConf(answer);

        STRegisterConfInfo next;  // the next launch applies the stored answer
        if (next.m_total_weight_ad_num != record.m_total_weight_ad_num ||
            next.m_total_weight_rect_ad_num != record.m_total_weight_rect_ad_num ||
            next.m_ad_percent_info_array.size() != record.m_ad_percent_info_array.size() ||
            next.m_rect_ad_percent_info_array.size() != record.m_rect_ad_percent_info_array.size())
            std::abort();  // the stored answer reads back as another record
        useRecord(next, static_cast<uint32_t>(size));
    }
    environment.endInput();
    return 0;
}
