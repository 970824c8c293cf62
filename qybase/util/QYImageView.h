#pragma once
// A sprite that fits its picture into a target box, by one of three content modes. Every screen
// shows its pictures through it. The same fitting rules are offered for any node, with a few
// node utilities: the bounding rectangle, a point-in-node test and a full-screen nine-patch
// background. Main thread only.

#include <string>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

namespace engine {
class NinePatchSprite;
}

// How a picture is fitted into a target size, with sx = target width / content width and
// sy = target height / content height.
enum QYImageViewContentMode : int {
    QYImageViewContentModeStretch = 0,  // x scale sx, y scale sy
    QYImageViewContentModeFit = 1,      // one scale, the smaller of sx and sy
    QYImageViewContentModeFill = 2,     // one scale, the larger of sx and sy
};                                      // any other value leaves the scale unchanged

class QYImageView : public engine::Sprite {
public:
    QYImageView() = default;
    ~QYImageView() override;

    // Autoreleased, or null when the picture cannot be loaded.
    static QYImageView* create();  // an empty sprite; target = its content size
    static QYImageView* create(const std::string& file);  // the whole picture at its own size; no target
    static QYImageView* create(const std::string& file, const engine::Size& target,
                               QYImageViewContentMode mode = QYImageViewContentModeFit);
    // Shows only the given rectangle of the picture, fitted into the target.
    static QYImageView* create(const std::string& file, const engine::Size& target, const engine::Rect& rect,
                               QYImageViewContentMode mode = QYImageViewContentModeFit);

    void setImageSize(const engine::Size& target);  // with the current mode
    // Fits the view into the target and remembers both; nothing for a content side below 0.1.
    void setImageSize(const engine::Size& target, QYImageViewContentMode mode);
    // Re-fits into the remembered target; without a target (a side below 1) the scale becomes 1
    // and the mode is not remembered. Nothing when the mode is the current one, unless forced.
    void setImageViewContentMode(QYImageViewContentMode mode, bool force = false);

    // Another picture, fitted into the remembered target. Nothing for the remembered name, a
    // missing file or a picture that does not load.
    void resetImage(const std::string& file);
    // The given rectangle of another picture; the remembered name stays.
    void resetImage(const std::string& file, const engine::Rect& rect);

    // The size as shown: content size times the scale (the uniform scale in fit and fill).
    engine::Size getImageSize() const;

    QYImageViewContentMode contentMode() const { return m_content_mode; }
    const std::string& imageFileName() const { return m_image_file; }
    const engine::Size& targetSize() const { return m_target_size; }

    // Any sprite shows the whole picture at its size; nothing for a null sprite or a picture
    // that does not load.
    static void resetSpriteImage(engine::Sprite* sprite, const std::string& file);
    // Scales any node by the content-mode rules; its content size must be positive.
    static void resetSpriteSize(engine::Node* node, const engine::Size& target, QYImageViewContentMode mode);
    // A nine-patch of the whole picture for dialog backgrounds: the cap is given as fractions
    // of the picture's size; placed by its bottom left at the visible area's bottom left, at
    // the given size. Null when the picture does not load.
    static engine::NinePatchSprite* getFullScale9Node(const std::string& file, const engine::Size& size,
                                                      const engine::Rect& capFractions);
    // The node's box in its parent's space (content size times scale, placed by the anchor);
    // the zero rectangle for a null node.
    static engine::Rect getNodeRect(engine::Node* node);
    // Whether the point (in the node's parent's space) lies in the node's box, edges included;
    // false for a null or hidden node. The last argument is not read.
    static bool isPointInNode(const engine::Point& point, engine::Node* node, double unused = 0);

protected:
    // new V, then init; autoreleased, or deleted and null when init fails.
    template <class V, class F>
    static V* makeView(F init) {
        V* view = new V;
        if (!init(view)) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }
    bool initView(const std::string& file);
    bool initView(const std::string& file, const engine::Rect& rect);

    QYImageViewContentMode m_content_mode = QYImageViewContentModeFit;
    std::string m_image_file;
    engine::Size m_target_size;  // a side below 1 means no target
};
