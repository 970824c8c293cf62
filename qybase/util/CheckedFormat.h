#pragma once
// Fills localized texts that carry printf conversions ("恭喜你获得%d%s！") without trusting them:
// the text is filled only when its conversions are plain %d and %s that match the arguments in
// order (%% is a percent sign; unused trailing arguments are allowed). Any other text, such as
// one with a %s where a number is given, or with widths, flags or other conversions, comes back
// unchanged, with a log line.

#include <initializer_list>
#include <string>

class FormatArg {
public:
    FormatArg(int number) : m_is_text(false), m_number(number) {}
    FormatArg(const std::string& text) : m_is_text(true), m_text(text) {}
    FormatArg(const char* text) : m_is_text(true), m_text(text ? text : "") {}

    bool isText() const { return m_is_text; }
    int number() const { return m_number; }
    const std::string& text() const { return m_text; }

private:
    bool m_is_text;
    int m_number = 0;
    std::string m_text;
};

std::string checkedFormat(const std::string& format, std::initializer_list<FormatArg> args);
