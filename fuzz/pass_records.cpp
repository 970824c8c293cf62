// The pass records' stored text, as the stage-progress store loads it at launch: every record
// asked for and its stage's status, one record saved, and a second store loaded from what was
// saved, which must hold the same records.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "base/QYStageManagerBase.h"
#include "base/QYStagePassInfo.h"
#include "support/FreshCache.h"

namespace {

bool sameRecord(const QYStagePassInfo* a, const QYStagePassInfo* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->m_stage_index == b->m_stage_index && a->m_d == b->m_d && a->m_c == b->m_c && a->m_st == b->m_st &&
           a->m_ms == b->m_ms && a->m_t == b->m_t && a->m_cn == b->m_cn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.reset();
    store.seed(".stage0.passinfo.json", fuzzsupport::text(data, size));
    testsupport::FreshCache cache;  // a cache of its own for each input, as each launch has
    QYStageManagerBase::setSettingsCacheForTests(&cache);

    auto* first = new QYStageManagerBase;
    first->loadConf(0);
    for (int stage = -1; stage <= 101; ++stage) {
        first->getPassinfoByStageIndex(stage);
        first->getStageIndexStatus(stage);
    }
    QYStagePassInfo* record = first->createStagePassInfoNode();
    record->m_stage_index = static_cast<int>(size % 100);
    record->m_st = 3;
    first->savePassinfo(record);
    record->release();

    auto* second = new QYStageManagerBase;
    second->loadConf(0);
    for (int stage = -1; stage <= 101; ++stage)
        if (!sameRecord(first->getPassinfoByStageIndex(stage), second->getPassinfoByStageIndex(stage)))
            std::abort();  // a saved record read back otherwise
    second->release();
    first->release();
    QYStageManagerBase::setSettingsCacheForTests(nullptr);
    environment.endInput();
    return 0;
}
