// Bitmap-font files (.fnt, text form) as labels load them: the file parsed with its page picture
// beside it, and texts laid out in it.

#include "FuzzEnvironment.h"
#include "engine/BitmapFont.h"

namespace {

// The page picture the seed fonts name, beside the fuzzed font file.
void writePage(fuzzsupport::Environment& environment) {
    static bool written = [&environment] {
        std::string page = testsupport::readAll(TOVARINE_SOURCE_DIR "/tests/fixtures/pictures/font_page.png");
        environment.writeFile("font_page.png", page);
        return true;
    }();
    (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Environment& environment = fuzzsupport::Environment::shared();
    writePage(environment);
    const std::string path = environment.writeFile("fuzz.fnt", fuzzsupport::text(data, size));
    engine::BitmapFont::resetForTests();
    if (std::shared_ptr<engine::BitmapFont> font = engine::BitmapFont::load(path)) {
        for (const char* text : {"word 1234", "", "\n\n", "\xe4\xb8\x80\xe5\xad\x97 w", "\xff\xfe"}) font->layout(text);
        font->layout(fuzzsupport::text(data, size < 48 ? size : 48));
        font->kerning('w', 'o');
        font->glyph(0x4e00);
        font->page(0);
    }
    engine::BitmapFont::resetForTests();
    environment.endInput();
    return 0;
}
