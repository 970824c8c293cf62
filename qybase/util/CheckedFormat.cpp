/*
 * Copies the format once from left to right, taking the next argument at each conversion, and
 * gives up the partly built result at the first mismatch.
 */
#include "util/CheckedFormat.h"

#include <string>
#include <vector>

#include "engine/Log.h"

std::string checkedFormat(const std::string& format, std::initializer_list<FormatArg> args) {
    std::vector<const FormatArg*> queue;
    for (const FormatArg& arg : args) queue.push_back(&arg);
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone "%" at the end reads as '\0', which fits no argument, so the whole format is
        // returned.
        char conversion = i + 1 < format.size() ? format[i + 1] : '\0';
        ++i;
        if (conversion == '%') {
            out += '%';
            continue;
        }
        // The type is checked before the value is read: "%d%s" with 5 and "x" gives "5x", with "x"
        // and 5 the raw format.
        bool fits = next < queue.size() && ((conversion == 'd' && !queue[next]->isText()) ||
                                            (conversion == 's' && queue[next]->isText()));
        if (!fits) {
            engine::log("checkedFormat: conversion %zu of \"%s\" does not fit its arguments; shown unformatted",
                        next + 1, format.c_str());
            return format;
        }
        const FormatArg& arg = *queue[next++];
        out += arg.isText() ? arg.text() : std::to_string(arg.number());
    }
    return out;
}
