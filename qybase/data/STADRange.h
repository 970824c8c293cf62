#pragma once
// One entry of a weighted list of ad networks: the network, its weight range [begin, end) within
// the list's total, its position among the entries taken from the same list, and the keys the
// server gave it. The registration record keeps two lists of these and hands out copies; an entry
// with every default is the "none" entry, the order to open no ad.
//
// The networks are the ad model's AD_SHOW_TYPE.

#include <string>

#include "data/QYAdModel.h"
#include "engine/RefCounted.h"

class STADRange : private engine::RefCounted {
public:
    STADRange() = default;
    STADRange(const STADRange& other) = default;  // all six fields
    STADRange& operator=(const STADRange& other) = default;

    std::string getadName() const { return getadName(adtype); }  // the log name of the entry's network
    static std::string getadName(int type);                       // "none", "gad1", ... "unknow"
    static AD_SHOW_TYPE getADTypeByName(const std::string& name); // a server name; any other: none
    void formatKey() {}

    int index = 0;   // position among the entries accepted from the same list
    AD_SHOW_TYPE adtype = AD_SHOW_NONE;  // the network
    int begin = 0;   // start of the weight range (inclusive)
    int end = 0;     // end of the weight range (exclusive)
    std::string key1;
    std::string key2;
};
