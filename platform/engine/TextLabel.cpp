/*
 * Keeps a label's text properties and turns them into a texture. The setters store a value and go
 * to relayout, which measures the text with the current metrics, settles the size in points and in
 * pixels, and installs a new deferred texture. Its paint callback renders the text later from
 * copied values. Drawing takes another path: draw hands the text and its properties straight to
 * the context. Layout starts with initWithText; until then relayout does nothing.
 */
#include "engine/TextLabel.h"

#include <cmath>
#include <set>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// A borrowed pointer shared by all labels: whoever sets it must keep the object alive while it is
// in use. Changing it affects later layouts, not textures already made.
const TextMetrics* g_metrics = nullptr;

std::set<std::string>& reportedFonts() {
    static auto* names = new std::set<std::string>;
    return *names;
}

// The names the screens ask for; "" is the default font.
bool knownFont(const std::string& font) {
    static const char* const known[] = {"", "Heiti SC", "Microsoft YaHei", "Helvetica", "Arial", "sans",
                                        "WenQuanYi Micro Hei"};
    for (const char* k : known) {
        if (font == k) return true;
    }
    return false;
}

// The largest picture cairo can paint into, in pixels along each side.
constexpr float kMaxTexturePixels = 32767;

}  // namespace

TextLabel* TextLabel::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, Size::zero, TextHAlign::Center, TextVAlign::Top);
}

TextLabel* TextLabel::create(const std::string& text, const std::string& font, float size, const Size& dimensions,
                             TextHAlign hAlign, TextVAlign vAlign) {
    TextLabel* label = new TextLabel;
    return finishCreate(label, label->initWithText(text, font, size, dimensions, hAlign, vAlign));
}

bool TextLabel::initWithText(const std::string& text, const std::string& font, float size, const Size& dimensions,
                             TextHAlign hAlign, TextVAlign vAlign) {
    if (!Sprite::init()) return false;
    text_ = text;
    size_ = size;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Must come before setFontName, whose relayout would return at once and leave the new label
    // without a texture.
    ready_ = true;
    setFontName(font);  // lays out
    return true;
}

void TextLabel::setString(const std::string& text) {
    // Unchanged text costs nothing once a texture exists; without one the layout still has to run.
    if (text == text_ && texture()) return;
    text_ = text;
    relayout();
}

void TextLabel::setFontName(const std::string& font) {
    font_ = font;
    // insert().second is true just for the first sighting of a name, so repeated use of an unknown
    // font logs once until resetForTests.
    if (!knownFont(font) && reportedFonts().insert(font).second)
        log("TextLabel: font \"%s\" is not available; drawing in %s", font.c_str(), "WenQuanYi Micro Hei");
    relayout();
}

void TextLabel::setFontSize(float size) {
    size_ = size;
    relayout();
}

void TextLabel::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void TextLabel::setHorizontalAlignment(TextHAlign align) {
    hAlign_ = align;
    relayout();
}

void TextLabel::setVerticalAlignment(TextVAlign align) {
    vAlign_ = align;
    relayout();
}

void TextLabel::setMetrics(const TextMetrics* metrics) { g_metrics = metrics; }

const TextMetrics& TextLabel::metrics() { return g_metrics ? *g_metrics : pangoTextMetrics(); }

void TextLabel::resetForTests() {
    g_metrics = nullptr;
    reportedFonts().clear();
}

void TextLabel::relayout() {
    if (!ready_) return;
    if (!(size_ > 0)) log("TextLabel: font size %g is not positive; the text takes no room", size_);
    bool boxed = dimensions_.width > 0 && dimensions_.height > 0;
    float wrap = dimensions_.width > 0 ? dimensions_.width : 0;
    Size size;
    if (boxed) {
        size = dimensions_;
    } else if (!text_.empty() && size_ > 0) {
        TextExtent e = metrics().measure(text_, font_, size_, wrap);
        size = Size(wrap > 0 ? wrap : e.width, e.height);
    }
    // The texture holds the rendered text at the content scale; it is painted only when asked for.
    float scale = Texture::contentScale();
    // Rounds up so that partial pixels are kept, while the small subtraction absorbs float error:
    // 100.0004 gives 100 instead of 101, but 50.5 still gives 51.
    float pixelsW = std::ceil(size.width * scale - 1e-3f), pixelsH = std::ceil(size.height * scale - 1e-3f);
    // The negated comparisons also catch NaN, which fails every ordering test. The label keeps its
    // size in points and merely gets no pixels.
    if (!(pixelsW <= kMaxTexturePixels) || !(pixelsH <= kMaxTexturePixels)) {
        log("TextLabel: text of %g x %g points is too large to paint", size.width, size.height);
        pixelsW = pixelsH = 0;
    }
    int pw = pixelsW > 0 ? static_cast<int>(pixelsW) : 0;
    int ph = pixelsH > 0 ? static_cast<int>(pixelsH) : 0;
    // Local copies keep the callback independent of the label: capturing members would capture
    // this, and the label may change or be gone before the texture is painted.
    std::string text = text_, font = font_;
    float fontSize = size_;
    TextHAlign h = hAlign_;
    TextVAlign v = vAlign_;
    Texture* t = Texture::createDeferred(size, pw, ph, [=]() {
        return text::renderText(text, font, fontSize, wrap, size, h, v, pw, ph);
    });
    setTexture(t);
}

void TextLabel::draw(DrawContext* context, const Transform& nodeToWorld) {
    if (!context || text_.empty() || !(size_ > 0)) return;
    float wrap = dimensions_.width > 0 ? dimensions_.width : 0;
    context->drawText(text_, font_, size_, wrap, Rect(Point::zero, contentSize()), hAlign_, vAlign_, nodeToWorld,
                      color(), opacity());
}

}  // namespace engine
