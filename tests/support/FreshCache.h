#pragma once
// A settings cache of its own, built as the singleton is (it loads the stored text once), so that
// a test or a harness can play a restart without touching the process-wide instance.

#include "util/QYConfigCachaManager.h"

namespace testsupport {

class FreshCache : public QYConfigCachaManager {
public:
    FreshCache() {}
};

}  // namespace testsupport
