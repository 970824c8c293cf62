/*
 * Declares a stateless helper that turns an int into text.
 */
#pragma once

#include <string>

class StringUtil {
public:
    static std::string int2string(int value);  // "%d"
};
