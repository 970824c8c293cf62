#pragma once
// An idiom's explanation and origin, as the explanation database hands them out. Callers make one
// with empty texts, have DorlumeExplainDb::getDorlumeExplain fill it and read the texts (the
// level-pass box and the share chooser show placeholders when both stay empty).

#include <string>

#include "engine/RefCounted.h"

class DorlumeExplainInfo : public engine::RefCounted {
public:
    DorlumeExplainInfo() = default;
    DorlumeExplainInfo(const std::string& explain, const std::string& origin)
        : m_explain(explain), m_origin(origin) {}

    bool m_found = false;   // set by getDorlumeExplain when the idiom has a row
    std::string m_explain;  // column expain
    std::string m_origin;   // column dufrom
};
