#include "base/QYStagePassInfo.h"

#include <climits>
#include <cstring>

namespace {

// The member as an int; anything but a number that fits an int (a text, a switch, an array,
// an object, a huge or non-finite number) reads as 0, as a missing member does.
int intMember(const Json::Value& object, const char* name) {
    if (!object.isObject()) return 0;
    const Json::Value* member = object.find(name, name + std::strlen(name));
    if (member == nullptr) return 0;
    if (member->isInt()) return member->asInt();
    if (member->isDouble()) {
        double d = member->asDouble();
        if (d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)
            return static_cast<int>(d);  // truncated, as an integer conversion would
    }
    return 0;
}

}  // namespace

bool QYStagePassInfo::load_from_json(const Json::Value& value) {
    m_stage_index = intMember(value, "k");
    m_d = intMember(value, "d");
    m_c = intMember(value, "c");
    m_st = intMember(value, "st");
    m_ms = intMember(value, "ms");
    m_t = intMember(value, "t");
    m_cn = intMember(value, "cn");
    return true;
}

bool QYStagePassInfo::save_to_json(Json::Value& value) {
    if (!value.isObject()) value = Json::Value(Json::objectValue);
    value["k"] = m_stage_index;
    value["d"] = m_d;
    value["c"] = m_c;
    value["st"] = m_st;
    value["ms"] = m_ms;
    value["t"] = m_t;
    value["cn"] = m_cn;
    return true;
}
