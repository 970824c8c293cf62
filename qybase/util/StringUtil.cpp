/*
 * Formats an int as decimal text in a stack buffer.
 */
#include "util/StringUtil.h"

#include <cstdio>

std::string StringUtil::int2string(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}
