#pragma once
// The base of every dialog that can carry an ad: a coloured backdrop layer whose subclass says
// whether it wants an ad, of which kind (a pop-up by default), where and under which placement
// name. The ad opens when the dialog enters the stage, closes when it leaves, and is closed and
// reopened when the server's registration changes the ad weights ("rigister_conf_update").

#include <string>

#include "data/QYAdModel.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"

class QYADDialogLayer : public engine::ColorLayer {
public:
    QYADDialogLayer();
    ~QYADDialogLayer() override;

    virtual bool needOpenAd();                        // false
    virtual AD_SCREEN_TYPE getADScreenType();         // the pop-up rectangle
    virtual AD_ALIGNMENT_TYPE getADAlignmentType();   // 0
    virtual engine::Point getADSelfDefinePosition();  // (0, 0), used with alignment 6
    virtual std::string getScenceName();              // "QYADDialogLayer"

    void onEnter() override;
    void onExit() override;

    // Closes the ad and opens a new one when the dialog still wants one; also the
    // "rigister_conf_update" observer.
    void reOpenAd(engine::RefCounted* unused = nullptr);

    int adId() const { return m_ad_id; }

protected:
    int m_ad_id;  // -1 when none

private:
    void openAd();
};
