/*
 * Fits pictures into a target box by changing the node's scale while its content size stays as
 * loaded. The creators load a picture and, when given a target, go through setImageSize, which
 * divides target by content size and lets scaleForMode turn the two ratios into a scale. The view
 * remembers target, mode and file name, so a later picture or mode change can be fitted without
 * the caller repeating them. Both resetImage overloads swap the texture first and fit afterwards,
 * because the ratios depend on the new content size.
 */
#include "util/QYImageView.h"

#include <algorithm>

#include "base/VisibleArea.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NinePatchSprite.h"
#include "engine/TextureCache.h"

namespace {

// One side below 1 is enough to count as no target, so a 200 by 0 box is refused as well.
bool hasTarget(const engine::Size& target) { return target.width >= 1 && target.height >= 1; }

// The scale of a mode for the ratios (sx, sy); false for a mode that changes nothing.
bool scaleForMode(QYImageViewContentMode mode, float sx, float sy, float& outX, float& outY) {
    // A 100 by 50 picture in a 200 by 200 box has sx 2 and sy 4: stretch scales by 2 and 4, fit by
    // 2 (shown 200 by 100), fill by 4 (shown 400 by 200, past the box). Other values leave outX
    // and outY untouched.
    switch (mode) {
    case QYImageViewContentModeStretch: outX = sx; outY = sy; return true;
    case QYImageViewContentModeFit: outX = outY = std::min(sx, sy); return true;
    case QYImageViewContentModeFill: outX = outY = std::max(sx, sy); return true;
    }
    return false;
}

}  // namespace

QYImageView::~QYImageView() = default;

QYImageView* QYImageView::create() {
    return makeView<QYImageView>([](QYImageView* v) {
        if (!v->init()) return false;
        v->m_target_size = v->contentSize();
        return true;
    });
}

QYImageView* QYImageView::create(const std::string& file) {
    return makeView<QYImageView>([&](QYImageView* v) { return v->initView(file); });
}

QYImageView* QYImageView::create(const std::string& file, const engine::Size& target, QYImageViewContentMode mode) {
    return makeView<QYImageView>([&](QYImageView* v) {
        if (!v->initView(file)) return false;
        // Must follow initView, since the ratios need the loaded picture's content size.
        v->setImageSize(target, mode);
        return true;
    });
}

QYImageView* QYImageView::create(const std::string& file, const engine::Size& target, const engine::Rect& rect,
                                 QYImageViewContentMode mode) {
    return makeView<QYImageView>([&](QYImageView* v) {
        if (!v->initView(file, rect)) return false;
        v->setImageSize(target, mode);
        return true;
    });
}

bool QYImageView::initView(const std::string& file) {
    if (!initWithFile(file)) return false;
    m_image_file = file;
    return true;
}

bool QYImageView::initView(const std::string& file, const engine::Rect& rect) {
    if (!initWithFile(file, rect)) return false;
    m_image_file = file;
    return true;
}

void QYImageView::setImageSize(const engine::Size& target) { setImageSize(target, m_content_mode); }

void QYImageView::setImageSize(const engine::Size& target, QYImageViewContentMode mode) {
    const engine::Size& content = contentSize();
    // Protects the divisions below. The return comes before the target and mode are stored, so the
    // earlier ones stay in force.
    if (content.width < 0.1f || content.height < 0.1f) return;
    float sx = target.width / content.width;
    float sy = target.height / content.height;
    if (tag() > 0)
        engine::log("setImageSize tosize=%f %f contentsize=%f %f scale_x=%f scale_y=%f", target.width,
                    target.height, content.width, content.height, sx, sy);
    float x = 1, y = 1;
    // A mode without a rule keeps the present scale, yet target and mode are still remembered
    // below.
    if (scaleForMode(mode, sx, sy, x, y)) setScale(x, y);
    m_target_size = target;
    m_content_mode = mode;
}

void QYImageView::setImageViewContentMode(QYImageViewContentMode mode, bool force) {
    if (mode == m_content_mode && !force) return;
    if (!hasTarget(m_target_size)) {
        setScale(1);
        return;
    }
    setImageSize(m_target_size, mode);
}

void QYImageView::resetImage(const std::string& file) {
    if (file == m_image_file) return;
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string full = files.fullPath(file);
    // Checked before the texture cache is asked, so a missing file leaves the old picture, name
    // and scale in place.
    if (full.empty() || !files.exists(full)) return;
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    if (!texture) return;
    setTexture(texture);  // the whole new picture, at its size
    // Stored only after the texture loaded, so a failed attempt can be repeated under the same
    // name.
    m_image_file = file;
    // Forced, because the mode is unchanged and the call would otherwise return before fitting the
    // new content size.
    setImageViewContentMode(m_content_mode, true);
}

void QYImageView::resetImage(const std::string& file, const engine::Rect& rect) {
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    if (!texture) return;
    setTexture(texture);
    // Has to come after setTexture, which shows the whole picture, and before the fit, which reads
    // the content size.
    setTextureRegion(rect, false, rect.size);
    setImageViewContentMode(m_content_mode, true);
}

engine::Size QYImageView::getImageSize() const {
    const engine::Size& content = contentSize();
    if (m_content_mode == QYImageViewContentModeFit || m_content_mode == QYImageViewContentModeFill)
        return engine::Size(content.width * scaleX(), content.height * scaleX());
    return engine::Size(content.width * scaleX(), content.height * scaleY());
}

void QYImageView::resetSpriteImage(engine::Sprite* sprite, const std::string& file) {
    if (!sprite) return;
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    if (!texture) return;
    sprite->setTexture(texture);
}

void QYImageView::resetSpriteSize(engine::Node* node, const engine::Size& target, QYImageViewContentMode mode) {
    if (!node) return;
    const engine::Size& content = node->contentSize();
    float x = 1, y = 1;
    // Nothing is remembered for a plain node: when its content size changes later, the caller has
    // to fit it again.
    if (scaleForMode(mode, target.width / content.width, target.height / content.height, x, y)) node->setScale(x, y);
}

engine::NinePatchSprite* QYImageView::getFullScale9Node(const std::string& file, const engine::Size& size,
                                                        const engine::Rect& capFractions) {
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    if (!texture) return nullptr;
    engine::Size whole = texture->contentSize();
    // Fractions (0.5, 0.5, 0, 0) of a 40 by 20 picture give a cap at (20, 10) of size 1 by 1; the
    // lower bound of 1 keeps the cap from being empty.
    engine::Rect cap(capFractions.origin.x * whole.width, capFractions.origin.y * whole.height,
                     std::max(1.0f, capFractions.size.width * whole.width),
                     std::max(1.0f, capFractions.size.height * whole.height));
    engine::NinePatchSprite* patch =
        engine::NinePatchSprite::create(file, engine::Rect(engine::Point::zero, whole), cap);
    if (!patch) return nullptr;
    // With the anchor at zero the position below names the bottom left corner, whatever the
    // preferred size.
    patch->setAnchorPoint(engine::Point::zero);
    patch->setPosition(VisibleArea::leftBottom());
    patch->setPreferredSize(size);
    return patch;
}

engine::Rect QYImageView::getNodeRect(engine::Node* node) {
    if (!node) return engine::Rect::zero;
    // Content 100 by 50 at scale 2, anchor (0.5, 0.5) and position (300, 200) gives w 200 and h
    // 100, so the box starts at (200, 150). Rotation does not enter the result.
    float w = node->contentSize().width * node->scaleX();
    float h = node->contentSize().height * node->scaleY();
    const engine::Point& anchor = node->anchorPoint();
    const engine::Point& p = node->position();
    return engine::Rect(p.x - w * anchor.x, p.y - h * anchor.y, w, h);
}

bool QYImageView::isPointInNode(const engine::Point& point, engine::Node* node, double) {
    if (!node || !node->isVisible()) return false;
    return getNodeRect(node).containsPoint(point);
}
