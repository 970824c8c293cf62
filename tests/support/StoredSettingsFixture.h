#pragma once
// A fixture with a fresh file layer whose writable path is a temporary directory of the test's
// own, and a stored-settings store reset before and after the test. Header-only: the engine
// suite links the engine alone.

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/StoredSettings.h"

namespace testsupport {

class StoredSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().resetForTests();
        engine::FileUtils::shared().setWritablePath(dir.path());
        store().resetForTests();
    }
    void TearDown() override {
        store().resetForTests();
        engine::FileUtils::shared().resetForTests();
    }
    static engine::StoredSettings& store() { return engine::StoredSettings::shared(); }

    TempDir dir;
};

}  // namespace testsupport
