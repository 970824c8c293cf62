#pragma once
// The record of one passed stage, as the stage-progress store keeps it and stores it: seven
// integers under the JSON keys "k", "d", "c", "st", "ms", "t" and "cn". The level select reads
// the stars; the other fields are carried through storage unchanged.

#include <json/json.h>

#include "engine/RefCounted.h"

class QYStagePassInfo : public engine::RefCounted {
public:
    QYStagePassInfo() = default;

    // Reads every key as an integer: a missing key, or a value that is no number in the int
    // range, reads as 0. A value that is no object reads as all 0. Always true.
    virtual bool load_from_json(const Json::Value& value);
    // Writes all seven keys into value (made an object); true.
    virtual bool save_to_json(Json::Value& value);

    int m_stage_index = 0;  // "k": the stage the record belongs to
    int m_d = 1;            // "d"
    int m_c = 0;            // "c": a score, lower is better
    int m_st = 0;           // "st": stars earned
    int m_ms = 0;           // "ms"
    int m_t = 0;            // "t"
    int m_cn = 0;           // "cn"
};
