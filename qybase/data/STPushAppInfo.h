#pragma once
// One recommended app of the maker's list, as the recommended-apps manager parsed it from the
// server's answer (or from the saved or packaged list), or the entry of the game itself.

#include <string>

#include "engine/RefCounted.h"

class STPushAppInfo : public engine::RefCounted {
public:
    int m_isself = 0;         // 1 for the entry of the game itself
    std::string m_appid;      // also the settings-cache key of its install flag
    std::string m_title;
    std::string m_body;
    std::string m_image;      // the icon's URL
    std::string m_appurl;     // where the app is downloaded
    int m_isre = 0;           // recommendation bits: 1 in the main menu, 2 as another game to play
    int m_starnum = 5;        // star rating
};
