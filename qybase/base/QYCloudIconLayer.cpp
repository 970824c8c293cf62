/*
 * Shows a cloud that is either plain or carries an app's icon and title. init makes the picture, a
 * hidden caption and a hidden icon, and setAppInfo later finds them by tag and switches between
 * the two looks. init carries on when a child cannot be made, so later code checks each one before
 * use. Pictures are exchanged on the existing sprites through showPicture, which keeps their place
 * and scale.
 */
#include "base/QYCloudIconLayer.h"

#include <cstdlib>

#include "base/GameAppBase.h"
#include "base/VisibleArea.h"
#include "data/QYPushAppManager.h"
#include "data/STPushAppInfo.h"
#include "engine/Actions.h"
#include "engine/FrameAnimation.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "util/QYMainFileManager.h"
#include "util/Utils.h"

namespace {

// "cloud<first + lrand48() mod count>.png" by the resource path.
std::string cloudPicture(int first, int count) {
    // The remainder runs from 0 to count - 1, so count must be above zero: a first of 4 and a
    // count of 2 give 4 or 5.
    const int d = static_cast<int>(lrand48() % count) + first;
    return QYMainFileManager::Instance()->MainFilePathForLocalized("cloud" + std::to_string(d) + ".png");
}

std::string plainCloud() { return cloudPicture(4, 2); }  // the fourth or fifth picture
std::string appCloud() { return cloudPicture(1, 3); }    // one of the first three

bool portrait() {
    GameAppBase* app = GameAppBase::sharedApp();
    // Without an application object the layout is taken as portrait.
    return app == nullptr || app->isSupportPortrait();
}

}  // namespace

QYCloudIconLayer* QYCloudIconLayer::create() {
    auto* cloud = new QYCloudIconLayer;
    return engine::finishCreate(cloud, cloud->init());
}

bool QYCloudIconLayer::init() {
    if (!engine::Layer::init()) return false;
    const float left = VisibleArea::leftBottom().x;
    const float width = static_cast<float>(VisibleArea::getWidth());
    const float height = static_cast<float>(VisibleArea::getHeight());

    engine::Sprite* picture = engine::Sprite::create(plainCloud());
    if (picture) {
        picture->setPosition(left, height * 0.06f);
        // In portrait, a visible width of 640 gives a cloud 153.6 wide, so a picture 200 wide is
        // scaled by 0.768. The scale is set only here, and pictures swapped in later inherit it.
        const float shown = width * (portrait() ? 0.24f : 0.15f);
        if (picture->contentSize().width > 0) picture->setScale(shown / picture->contentSize().width);
        addChild(picture, 1, kPictureTag);
    } else {
        engine::log("QYCloudIconLayer: no cloud picture");
    }

    // The font size is 35% of a strip 9% of the height: a height of 960 gives about 30.
    engine::TextLabel* caption = engine::TextLabel::create("", "", height * 0.09f * 0.35f);
    if (caption) {
        caption->setColor(engine::Color3(0, 0, 128));
        caption->setPosition(VisibleArea::leftBottom());
        caption->setVisible(false);
        addChild(caption, 1, kCaptionTag);
    }

    // This picture only gives the sprite something to start with; it stays hidden until setAppInfo
    // supplies an app's own icon. Its square is 16% of the height, so 153.6 a side at 960.
    engine::Sprite* icon = engine::Sprite::create("bigicon.png");
    if (icon) {
        icon->setVisible(false);
        Utils::setNodeRect(icon, engine::Rect(left, height * 0.1f, height * 0.16f, height * 0.16f));
        addChild(icon, 0, kIconTag);
    }
    return true;
}

void QYCloudIconLayer::setAppInfo(STPushAppInfo* app) {
    const std::string iconFile = app ? QYPushAppManager::Instance()->getPushAppIconFilePathByAppinfo(app) : "";
    engine::log("setAppInfo %s", iconFile.c_str());
    engine::Node* caption = childByTag(kCaptionTag);
    auto* icon = dynamic_cast<engine::Sprite*>(childByTag(kIconTag));
    // A null app and an app without an icon file both end here as the plain cloud. Past this
    // branch app is known to be non-null, which the caption relies on.
    if (iconFile.empty()) {
        if (caption) caption->setVisible(false);
        if (icon) icon->setVisible(false);
        // The choice is drawn anew on each call, so a plain cloud may change to the other plain
        // picture.
        showPicture(childByTag(kPictureTag), plainCloud());
        return;
    }
    showPicture(childByTag(kPictureTag), appCloud());
    if (auto* label = dynamic_cast<engine::TextLabel*>(caption)) {
        label->setString(app->m_title);
        label->setVisible(true);
    }
    if (icon) {
        showPicture(icon, iconFile);
        icon->setVisible(true);
    }
}

void QYCloudIconLayer::setCloudOpacity(unsigned char opacity) {
    // Only the cloud picture fades; the caption and the icon are its siblings and keep their own
    // opacity.
    if (engine::Node* picture = childByTag(kPictureTag)) picture->setOpacity(opacity);
}

// Changes the picture by running an animation of a single frame.
void QYCloudIconLayer::showPicture(engine::Node* sprite, const std::string& file) {
    if (sprite == nullptr) return;
    engine::FrameAnimation* animation = engine::FrameAnimation::create();
    animation->addFrameFile(file);
    animation->setFrameDelay(0.02f);
    // Keeps the new frame once the animation ends; restoring the original would bring the old
    // picture back.
    animation->setRestoreOriginal(false);
    if (engine::AnimateFrames* animate = engine::AnimateFrames::create(animation)) sprite->runAction(animate);
}
