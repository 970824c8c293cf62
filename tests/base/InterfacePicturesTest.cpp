// The interface pictures the package ships for the message box, the waiting dialog and the coins:
// each is found where the game looks for it (the framework's resource directory of the device
// class, or the device class's search folder), shows the same size in design units at both
// content scales, and has the proportions the dialogs' layouts need.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "support/ScreenFixture.h"
#include "util/QYMainFileManager.h"

namespace basetest {
namespace {

// A message box with a one-line title and a one-line body and no buttons is the smallest frame
// the layout makes: 409 units high with the fixed text metrics (title 87.5, body 75 high).
constexpr float kSmallestBoxFrameHeight = 409;
constexpr float kBoxFrameWidth = 1120;
constexpr float kTwoButtonSlotWidth = 476;  // each of two buttons under a 1120-wide frame
constexpr float kButtonSlotHeight = 150;
constexpr float kWaitBoxWidth = 1536 - 2 * 162;  // placed 162 units in from the left, centred
constexpr float kWaitBoxContentHeight = 60 + 90 + 65;  // title centre, spinner centre, spinner half

enum class Shape { NinePatchFrame, Pill, Square, WaitBox };

struct Row {
    const char* name;
    bool resourcePath;  // found through the framework's localized resource paths
    Shape shape;
};

const Row kPictures[] = {
    {"msgbox_bg.png", true, Shape::NinePatchFrame},
    {"msgbox_bt_bg.png", true, Shape::Pill},
    {"shop_close.png", true, Shape::Square},
    {"guoDuKuang.png", true, Shape::WaitBox},
    {"shop_run.png", true, Shape::Square},
    {"shop_coin.png", true, Shape::Square},
    {"guestcoin.png", false, Shape::Square},
};

struct DeviceClass {
    testsupport::FrameSize frame;
    const char* resourceDirectory;
    const char* searchFolder;
};

void expectShape(const Row& row, const engine::Size& size) {
    switch (row.shape) {
        case Shape::NinePatchFrame:
            // The caps (40 % and 50 % across, 60 % and 30 % down) never overlap in any frame.
            EXPECT_LE(0.9f * size.width, kBoxFrameWidth);
            EXPECT_LE(0.9f * size.height, kSmallestBoxFrameHeight);
            break;
        case Shape::Pill:
            // Fitted into a two-button slot it fills the slot's height: no wider than the slot.
            EXPECT_GE(size.width / size.height, 2.0f);
            EXPECT_LE(size.width / size.height, kTwoButtonSlotWidth / kButtonSlotHeight);
            break;
        case Shape::Square:
            EXPECT_FLOAT_EQ(size.width, size.height);
            break;
        case Shape::WaitBox:
            EXPECT_FLOAT_EQ(size.width, kWaitBoxWidth);
            EXPECT_GE(size.height, kWaitBoxContentHeight);
            break;
    }
}

TEST(InterfacePicturesTest, EachDeviceClassFindsThePicturesAtTheSameDesignSize) {
    const DeviceClass classes[] = {
        {{1536, 2048}, "main_ipad/", "/ipad/"},
        {{384, 512}, "main_iphone/", "/iphone/"},  // frames up to 384 wide
    };
    std::map<std::string, engine::Size> sizes;  // of the first device class
    for (const DeviceClass& device : classes) {
        SCOPED_TRACE(device.frame.name());
        testsupport::ScreenFixture screen(device.frame);
        for (const Row& row : kPictures) {
            SCOPED_TRACE(row.name);
            const std::string path = row.resourcePath ? QYMainFileManager::Instance()->MainFilePathForLocalized(row.name)
                                                      : engine::FileUtils::shared().fullPath(row.name);
            if (row.resourcePath)
                EXPECT_EQ(path, std::string(device.resourceDirectory) + row.name);
            else
                EXPECT_NE(path.find(std::string(device.searchFolder) + row.name), std::string::npos) << path;
            engine::Texture* texture = engine::TextureCache::shared().load(path);
            ASSERT_NE(texture, nullptr) << path;
            const engine::Size size = texture->contentSize();
            expectShape(row, size);
            auto first = sizes.emplace(row.name, size);
            if (!first.second) {
                EXPECT_FLOAT_EQ(size.width, first.first->second.width) << "the same design size at every scale";
                EXPECT_FLOAT_EQ(size.height, first.first->second.height);
            }
        }
    }
}

}  // namespace
}  // namespace basetest
