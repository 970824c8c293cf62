/*
 * Fills a stage record from one line of text and derives the picture's file name from the id.
 * parse_data sets the id before it looks for the picture, because existpng tests the name that
 * setid builds; a missing picture therefore leaves the id and first text already changed.
 */
#include "QYDrawStageInfo.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/CUtils.h"

#include <charconv>
#include <vector>

QYDrawStageInfo::QYDrawStageInfo() {}

QYDrawStageInfo::QYDrawStageInfo(int id) : m_id(id) {}

void QYDrawStageInfo::setid(int id) {
    m_id = id;
    // "data/imags/question%d.png", built in place: every stage of a load sets its id.
    static const char kPrefix[] = "data/imags/question";
    // Sixteen characters hold any 32-bit int, whose longest form, -2147483648, takes 11. to_chars
    // writes no terminator, so the length is kept.
    char digits[16];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, id).ptr - digits);
    // sizeof counts the prefix's terminator, so 3 more makes room for ".png".
    m_pngname.reserve(sizeof kPrefix + length + 3);
    m_pngname.assign(kPrefix).append(digits, length).append(".png");
}

bool QYDrawStageInfo::existpng() const {
    engine::FileUtils& files = engine::FileUtils::shared();
    if (files.exists(files.fullPath(m_pngname))) return true;
    engine::log("QYDrawStageInfo::existpng 不存在 %s", m_pngname.c_str());
    return false;
}

bool QYDrawStageInfo::parse_data(const std::string& text, int id, bool checkPicture) {
    std::vector<std::string> fields;
    CUtils::split_string(text, "|", fields);
    if (fields.size() < 3) {
        engine::log("begin pase %s parse error", text.c_str());
        return false;
    }
    m_first_text = fields[0];
    setid(id);
    if (checkPicture && !existpng()) return false;

    m_level = CUtils::toInt(fields[1]);
    m_key1 = fields[2];
    if (fields.size() > 3) m_key2 = fields[3];
    if (m_level == -1) engine::log("m_level = -1 gogo");
    return true;
}
