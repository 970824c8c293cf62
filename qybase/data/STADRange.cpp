/*
 * Maps ad networks to names through two separate vocabularies: getadName turns a type number into
 * the text for logs, while getADTypeByName turns a server's name into a type.
 */
#include "data/STADRange.h"

std::string STADRange::getadName(int type) {
    switch (type) {
        case 1: return "none";
        case 2: return "gad1";
        case 3: return "iad1";
        case 11: return "dm";
        case 13: return "ader";
        case 14: return "anwo";
        case 15: return "aide";
        case 16: return "inmo";
        case 17: return "vpon";
        case 19: return "bidu";
        case 24: return "mobfox";
        case 80: return "guomob";
        case 101: return "mogo";
        case 102: return "mediation";
        default: return "unknow";
    }
}

// The match is exact and case-sensitive. Log names do not round-trip: "gad1" from getadName
// matches no row here and gives AD_SHOW_NONE, as any unknown name does.
AD_SHOW_TYPE STADRange::getADTypeByName(const std::string& name) {
    static const struct {
        const char* name;
        AD_SHOW_TYPE type;
    } kNetworks[] = {
        {"", AD_SHOW_NONE},        {"iad", AD_SHOW_IAD},   {"gad", AD_SHOW_GAD},   {"mediation", AD_SHOW_MEDIATION},
        {"dom", AD_SHOW_DOM},      {"ader", AD_SHOW_ADER}, {"anwo2", AD_SHOW_ANWO2}, {"sage", AD_SHOW_SAGE},
        {"inmb", AD_SHOW_INMB},    {"vpon", AD_SHOW_VPON}, {"bidu", AD_SHOW_BIDU}, {"mongo", AD_SHOW_MONGO},
        {"guomob", AD_SHOW_GUOMOB},
    };
    for (const auto& network : kNetworks)
        if (name == network.name) return network.type;
    return AD_SHOW_NONE;
}
