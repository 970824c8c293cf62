/*
 * Ties one ad to the time a dialog is on the stage, with m_ad_id as its only record. Entering,
 * leaving and the configuration notification each close the held ad before anything else is
 * opened. The virtual getters are asked again at each opening, so a subclass may change its
 * answers in between.
 */
#include "base/QYADDialogLayer.h"

#include "base/ScreenAd.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

namespace {

const char kRegisterConfUpdate[] = "rigister_conf_update";

}  // namespace

QYADDialogLayer::QYADDialogLayer() : m_ad_id(-1) {}

QYADDialogLayer::~QYADDialogLayer() {
    // Repeats the removal in onExit for a dialog destroyed without leaving the stage first.
    engine::NotificationCenter::shared().removeObserver(this, kRegisterConfUpdate);
}

bool QYADDialogLayer::needOpenAd() { return false; }
AD_SCREEN_TYPE QYADDialogLayer::getADScreenType() { return AD_SCREEN_RECT; }
AD_ALIGNMENT_TYPE QYADDialogLayer::getADAlignmentType() { return AD_ALIGNMENT_DEFAULT; }
engine::Point QYADDialogLayer::getADSelfDefinePosition() { return engine::Point(0, 0); }
std::string QYADDialogLayer::getScenceName() { return "QYADDialogLayer"; }

void QYADDialogLayer::openAd() {
    // Overwrites the held id, so callers must close the old ad beforehand.
    m_ad_id = screenad::open(getADScreenType(), getADAlignmentType(), getADSelfDefinePosition(), getScenceName());
}

void QYADDialogLayer::onEnter() {
    engine::ColorLayer::onEnter();
    screenad::close(m_ad_id);
    if (needOpenAd()) {
        openAd();
        engine::log("QYADDialogLayer::onEnter add  ad=%d", m_ad_id);
    }
    engine::NotificationCenter::shared().addObserver(this, engine::handler(&QYADDialogLayer::reOpenAd),
                                                     kRegisterConfUpdate);
}

void QYADDialogLayer::onExit() {
    engine::ColorLayer::onExit();
    // The log line needs the id as it was before the close.
    int closing = m_ad_id;
    if (screenad::close(m_ad_id)) engine::log("close ad=%d", closing);
    engine::NotificationCenter::shared().removeObserver(this, kRegisterConfUpdate);
}

void QYADDialogLayer::reOpenAd(engine::RefCounted* /*unused*/) {
    screenad::close(m_ad_id);
    if (!needOpenAd()) return;
    openAd();
    engine::log("开启广告 返回 %d", m_ad_id);
}
