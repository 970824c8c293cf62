#pragma once
// One tool that coins buy (a hint, extra time...), with the number the player owns. The shop
// manager keeps one per tool key; the shop screen and its cells show them.

#include <string>

#include "engine/RefCounted.h"

class QYToolsInfo : public engine::RefCounted {
public:
    explicit QYToolsInfo(const std::string& key);
    static QYToolsInfo* create(const std::string& key);  // autoreleased

    // The picture's name when the engine's search paths find that file, else "".
    std::string getimagename() const;

    std::string tls_id;     // the tool key
    std::string tls_about;  // the localized description
    std::string tls_image;  // the picture file name
    std::string tls_name;   // the localized name
    int tls_lefnum = 0;     // number owned
    int tls_cost = 0;       // price in coins
};
