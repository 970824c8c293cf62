#pragma once
// One row of the "stage" table (DorlumeStageDb): the stage id and its idiom.

#include <string>

#include "engine/RefCounted.h"

class DorlumeStageInfo : public engine::RefCounted {
public:
    DorlumeStageInfo() = default;
    DorlumeStageInfo(int duid, const std::string& duname) : m_duid(duid), m_duname(duname) {}

    int m_duid = 0;
    std::string m_duname;
};
