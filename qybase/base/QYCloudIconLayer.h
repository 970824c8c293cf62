#pragma once
// One of the main menu's drifting clouds. A plain cloud shows one of the two plain cloud
// pictures; a cloud that carries a recommended app shows one of the three app clouds with the
// app's title under it and its icon above it. Main thread only.

#include <string>

#include "engine/Layer.h"

class STPushAppInfo;

class QYCloudIconLayer : public engine::Layer {
public:
    static constexpr int kPictureTag = 101;
    static constexpr int kCaptionTag = 102;
    static constexpr int kIconTag = 103;

    static QYCloudIconLayer* create();  // autoreleased; null when the layer cannot be built

    bool init() override;
    // The app's icon and title on the cloud; an app without an icon file gives a plain cloud.
    void setAppInfo(STPushAppInfo* app);
    void setCloudOpacity(unsigned char opacity);  // of the cloud picture

private:
    // Puts the picture on the cloud sprite through a one-frame animation.
    static void showPicture(engine::Node* sprite, const std::string& file);
};
