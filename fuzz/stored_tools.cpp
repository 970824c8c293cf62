// The stored tools text ("local.tools.json"), as the shop reads it at launch: every tool it gives
// is taken into a shop, whose tools are saved, and read by a second shop, which must find the
// same tools with the same counts.

#include <cstdlib>

#include "FuzzEnvironment.h"
#include "engine/Values.h"
#include "shop/QYShopManagerBase.h"
#include "shop/QYToolsInfo.h"

namespace {

class FuzzShop : public QYShopManagerBase {
public:
    // The tools read from the stored text become this shop's.
    void takeTools(engine::Dictionary* tools) {
        for (const engine::Dictionary::Entry& entry : tools->entries()) m_tools_info->set(entry.textKey, entry.value.get());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    engine::StoredSettings& store = engine::StoredSettings::shared();
    store.reset();
    store.seed("local.tools.json", fuzzsupport::text(data, size));

    auto* shop = new FuzzShop;
    auto* read = new engine::Dictionary;
    shop->loadConfToolsInfoArray(read);
    shop->takeTools(read);
    for (int i = -1; i <= shop->getToolsCount(); ++i) {
        if (QYToolsInfo* tool = shop->getToolsInfoByIndex(i)) {
            shop->getToolNum(tool->tls_id);
            shop->getToolsName(tool->tls_id);
            tool->getimagename();
        }
    }
    shop->saveToolsInfoArray();

    auto* again = new engine::Dictionary;
    shop->loadConfToolsInfoArray(again);
    if (again->count() != read->count()) std::abort();  // saved tools read back as others
    for (const engine::Dictionary::Entry& entry : again->entries()) {
        auto* tool = static_cast<QYToolsInfo*>(entry.value.get());
        if (shop->getToolNum(tool->tls_id) != tool->tls_lefnum) std::abort();
    }
    again->release();
    read->release();
    shop->release();
    environment.endInput();
    return 0;
}
