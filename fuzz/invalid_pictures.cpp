// The configuration server's answer to "INVALIDPIC" (the stages whose pictures are withdrawn) and
// the stored play order ("passname.ini"), as the stage manager takes them: the answer stored, the
// stage list built again from the shipped content, and the board of every stage laid out.

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzEnvironment.h"
#include "QYDrawStageInfo.h"
#include "QYStageManager.h"
#include "data/QYRegisterManager.h"
#include "engine/Values.h"

namespace {

QYStageManager& stages() {
    static QYStageManager* instance = [] {
        fuzzsupport::Environment::shared();
        engine::FileUtils::shared().setPackageRoot(TOVARINE_BINARY_DIR "/package");
        QYRegisterManager::setFactsSourceForTests([] { return QYRequestFacts{}; });
        QYRegisterManager::setEventSinkForTests([](const std::string&, const std::string&) {});
        QYRegisterManager::setSleeperForTests([](int) {});
        QYStageManager::setRandomIndexSourceForTests([](unsigned n) { return n / 2; });
        auto* manager = new QYStageManager;
        manager->initStageData();
        return manager;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    QYStageManager& manager = stages();
    FuzzedDataProvider in(data, size);
    environment.writeFile("passname.ini", in.ConsumeRandomLengthString(512));
    auto* answer = new engine::String(in.ConsumeRemainingBytesAsString());
    manager.updateConfigureFinish(answer);
    answer->release();

    manager.loadStageDataFromFile(0);
    for (int stage = 0; stage < manager.m_total_stage_index + 1; ++stage) {
        QYDrawStageInfo* info = manager.getStageData(stage);
        if (info == nullptr) continue;
        auto* mix = new engine::Array;
        auto* letters = new engine::Array;
        manager.createSelectWordArray(info, mix, letters, 24);
        letters->release();
        mix->release();
    }
    environment.endInput();
    return 0;
}
