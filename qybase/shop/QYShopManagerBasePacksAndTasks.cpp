// The shop manager's coin-pack and task operations, in the place where the load calls them.
// The coin packs (the "PURCHASE" list) and the tasks and offer walls are not part of this build
// yet: until they are, each operation here logs that it has nothing to do and gives the neutral
// result (no packs, no walls, no tasks). This file goes when they come.
#include "engine/Log.h"
#include "shop/QYShopManagerBase.h"
#include "shop/ShopTaskInfo.h"

bool QYShopManagerBase::update() {
    engine::log("QYShopManagerBase::update: no coin-pack list in this build");
    return true;
}

bool QYShopManagerBase::loadPurchaseConf() {
    engine::log("QYShopManagerBase::loadPurchaseConf: no coin-pack list in this build");
    return false;
}

int QYShopManagerBase::parse_wall_ad() {
    engine::log("QYShopManagerBase::parse_wall_ad: no offer walls in this build");
    return 0;
}

void QYShopManagerBase::addExternTask() { engine::log("QYShopManagerBase::addExternTask: no tasks in this build"); }

void QYShopManagerBase::mongo_add_more_wall_ad(int n) {
    engine::log("增加 %d 个芒果广告墙", n);
    engine::log("QYShopManagerBase::mongo_add_more_wall_ad: no offer walls in this build");
}

ShopTaskInfo* QYShopManagerBase::createTaskInfoByKey(const std::string& key) {
    engine::log("QYShopManagerBase::createTaskInfoByKey %s: no tasks in this build", key.c_str());
    return nullptr;
}

void QYShopManagerBase::addNotification(const std::string& notifydata, const std::string& sboxmsg, int ndelaysec,
                                        const std::string& skey, int repeattype) {
    engine::log("通知通知，增加通知 notifydata:%s sboxmsg:%s ndelaysec:%d skey:%s repeattype:%d", notifydata.c_str(),
                sboxmsg.c_str(), ndelaysec, skey.c_str(), repeattype);
    engine::log("QYShopManagerBase::addNotification: no local notifications in this build");
}
