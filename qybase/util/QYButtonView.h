#pragma once
// A picture button: a QYImageView with a centred caption and a second ("selected") picture
// shown while it is pressed. The caption is the child with tag kLabelTag, drawn at its font
// size whatever the button's scale. Main thread only.

#include <string>

#include "engine/Geometry.h"
#include "util/QYImageView.h"

namespace engine {
class TextLabel;
}

class QYButtonView : public QYImageView {
public:
    static constexpr int kLabelTag = 19821;
    static constexpr const char* kDefaultFont = "Microsoft YaHei";

    QYButtonView() = default;
    ~QYButtonView() override;

    // Autoreleased, or null when the picture cannot be loaded. A null font is the default font.
    // The picture serves as both the normal and the selected picture.
    static QYButtonView* create(const std::string& file, const std::string& text, const char* font, float fontSize);
    static QYButtonView* create(const std::string& file, const engine::Size& target, const std::string& text,
                                const char* font, float fontSize, QYImageViewContentMode mode);
    // The rect is not used: the button shows the whole picture.
    static QYButtonView* create(const std::string& file, const engine::Size& target, const engine::Rect& rect,
                                const std::string& text, const char* font, float fontSize,
                                QYImageViewContentMode mode);
    // An empty selected file makes the normal picture serve for both.
    static QYButtonView* create(const std::string& file, const std::string& selectedFile, const engine::Size& target,
                                const engine::Rect& rect, const std::string& text, const char* font, float fontSize,
                                QYImageViewContentMode mode);

    // Makes the caption on the first call (font and size are then fixed); every call sets its text.
    void setLabelInfo(const std::string& text, const char* font, float fontSize);

    void goSelImg();     // the selected picture, when it differs from the normal one
    void goNormalImg();  // back to the normal picture

    // Nothing of these without a caption.
    void setTextVisible(bool visible);
    void setLabelColor(const engine::Color3& color);
    void setTextMsg(const std::string& text);
    // Places the caption at the content centre plus the offset, given in the parent's units.
    void setTextOffsetPosition(const engine::Point& offset);

    engine::TextLabel* label() const;  // null before setLabelInfo
    const std::string& normalImageName() const { return m_normal_image; }
    const std::string& selectedImageName() const { return m_selected_image; }

private:
    bool initButton(const std::string& file, const std::string& selectedFile, const engine::Size* target,
                    QYImageViewContentMode mode, const std::string& text, const char* font, float fontSize);

    std::string m_normal_image;
    std::string m_selected_image;
};
