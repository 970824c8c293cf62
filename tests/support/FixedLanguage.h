#pragma once
// A language source whose answers a test sets: the player's choice (2 simplified, 3 traditional
// Chinese, 1 another) and the device's preferred language.

#include <string>

#include "util/QYLocalizationFileManager.h"

namespace testsupport {

class FixedLanguage : public QYLanguageSource {
public:
    int languageChoice() override { return choice; }
    std::string preferredLanguage() override { return preferred; }
    int choice = 2;
    std::string preferred = "zh-CN";
};

}  // namespace testsupport
