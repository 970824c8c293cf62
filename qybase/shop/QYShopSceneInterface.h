#pragma once
// Hears the shop screen enter and leave the stage.

class QYShopScene;

class QYShopSceneInterface {
public:
    virtual void shopSceneEntered(QYShopScene* scene) = 0;
    virtual void shopSceneExited(QYShopScene* scene) = 0;

protected:
    QYShopSceneInterface() = default;
    ~QYShopSceneInterface() = default;
};
