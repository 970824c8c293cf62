#pragma once
// One entry of a weighted list of ad networks: the network, its weight range [begin, end) within
// the list's total, its position among the entries taken from the same list, and the keys the
// server gave it. The registration record keeps two lists of these and hands out copies; an entry
// with every default is the "none" entry, the order to open no ad.
//
// Network numbers are the ad model's (1 none, 2 "gad", 3 "iad", 11 "dom", 13 "ader", 14 "anwo2",
// 15 "sage", 16 "inmb", 17 "vpon", 19 "bidu", 24 mobfox, 80 "guomob", 101 "mongo", 102
// "mediation").

#include <string>

#include "engine/RefCounted.h"

class STADRange : private engine::RefCounted {
public:
    STADRange() = default;
    STADRange(const STADRange& other) = default;  // all six fields
    STADRange& operator=(const STADRange& other) = default;

    std::string getadName() const { return getadName(adtype); }  // the log name of the entry's network
    static std::string getadName(int type);                       // "none", "gad1", ... "unknow"
    static int getADTypeByName(const std::string& name);          // a server name; any other gives 1
    void formatKey() {}

    int index = 0;   // position among the entries accepted from the same list
    int adtype = 1;  // the network (1 none)
    int begin = 0;   // start of the weight range (inclusive)
    int end = 0;     // end of the weight range (exclusive)
    std::string key1;
    std::string key2;
};
