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

int STADRange::getADTypeByName(const std::string& name) {
    static const struct {
        const char* name;
        int type;
    } kNetworks[] = {
        {"", 1},      {"iad", 3},   {"gad", 2},    {"mediation", 102}, {"dom", 11},    {"ader", 13},  {"anwo2", 14},
        {"sage", 15}, {"inmb", 16}, {"vpon", 17}, {"bidu", 19},       {"mongo", 101}, {"guomob", 80},
    };
    for (const auto& network : kNetworks)
        if (name == network.name) return network.type;
    return 1;
}
