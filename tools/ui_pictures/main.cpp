// Draws the game's interface pictures (panels, buttons, coins, the close cross, the spinner...)
// for every device class and language variant the game looks them up in, into a folder that the
// build copies into the package root. See UiPicture.h for where each picture goes.
//
// Usage: ui_pictures <output directory>
// The output is the same on every run: the fonts are pinned and nothing is random.

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "UiPicture.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"

namespace {

using uipictures::Language;
using uipictures::Lookup;
using uipictures::UiPicture;

const char* const kTag = "ui_pictures";

// One row per set of files. A multiple of 4 units gives whole pixels at both scales: the 1536-unit
// stage map becomes 768 pixels wide at 0.5 and 384 at 0.25.
struct DeviceClass {
    double contentScale;           // pixels per design unit
    const char* resourceDirectory;  // for Lookup::ResourcePath
    const char* searchFolder;       // for Lookup::SearchPath
};

// Frames wider than 384 pixels load the "ipad" set, the others the "iphone" set.
const DeviceClass kDeviceClasses[] = {
    {0.5, "main_ipad", "ipad"},
    {0.25, "main_iphone", "iphone"},
};

struct Variant {
    const char* suffix;  // inserted before the extension
    Language language;
};

// The row with the empty suffix must stay: main writes a picture without words through that row
// alone. English is drawn twice, as the _en file and as the plain name.
const Variant kLanguageVariants[] = {
    {"_cn", Language::Simplified},
    {"_tw", Language::Traditional},
    {"_en", Language::English},
    {"", Language::English},
};

// Splits at the last dot, so "a.b.png" with "_cn" becomes "a.b_cn.png"; a name without a dot gets
// the suffix at its end.
std::string withSuffix(const std::string& name, const char* suffix) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Renders one file, at a size checkCatalogue has already accepted. The target folder must exist,
// which main sees to before the first call.
bool writePicture(const UiPicture& picture, const DeviceClass& device, const Variant& variant,
                  const std::filesystem::path& root) {
    // A density of 0.5 at content scale 0.25 gives 0.125 pixels per unit, so 160 units become 20
    // pixels.
    const double scale = device.contentScale * picture.density;
    const int width = static_cast<int>(std::lround(picture.width * scale));
    const int height = static_cast<int>(std::lround(picture.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // From here the draw function works in design units and needs no knowledge of the device class
    // or the density.
    cairo_scale(cr, scale, scale);
    picture.draw(cr, picture.width, picture.height, variant.language);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its pixels are read.
    cairo_surface_flush(surface);
    engine::Image image = engine::surfaceToImage(surface);
    cairo_surface_destroy(surface);

    const char* folder = picture.lookup == Lookup::ResourcePath ? device.resourceDirectory : device.searchFolder;
    const std::filesystem::path target = root / folder / withSuffix(picture.name, variant.suffix);
    std::string error;
    // Only the exact ending ".jpg" selects JPEG; every other name, ".jpeg" included, is written as
    // PNG.
    const bool jpeg = target.extension() == ".jpg";
    // The game decodes these at every launch.
    if (!engine::writeImageFile(target.string(), image, jpeg ? engine::ImageFormat::Jpeg : engine::ImageFormat::Png, 90,
                                &error, engine::PngEncoding::FastToRead)) {
        engine::logTag(kTag, "cannot write %s: %s", target.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Names are unique and sizes give whole pixels at every scale; otherwise the catalogue is wrong.
bool checkCatalogue(const std::vector<uipictures::Screen>& screens) {
    // One set serves both lookups, so a name may not repeat even where the two files would land in
    // different folders.
    std::set<std::string> names;
    bool ok = true;
    for (const uipictures::Screen& screen : screens) {
        for (const UiPicture& picture : screen.pictures) {
            if (!names.insert(picture.name).second) {
                engine::logTag(kTag, "%s is listed twice", picture.name.c_str());
                ok = false;
            }
            if (picture.width <= 0 || picture.height <= 0 || std::fmod(picture.width, 4) != 0 ||
                std::fmod(picture.height, 4) != 0) {
                engine::logTag(kTag, "%s: %gx%g is not a positive multiple of 4 units", picture.name.c_str(),
                               picture.width, picture.height);
                ok = false;
            }
            // The multiple of 4 covers density 1 only. At density 0.5 and scale 0.25, 140 units
            // would give 17.5 pixels and are refused, while 160 pass.
            for (const DeviceClass& device : kDeviceClasses) {
                const double scale = device.contentScale * picture.density;
                if (picture.density <= 0 || picture.density > 1 || std::fmod(picture.width * scale, 1) != 0 ||
                    std::fmod(picture.height * scale, 1) != 0) {
                    engine::logTag(kTag, "%s: density %g gives no whole pixels at scale %g", picture.name.c_str(),
                                   picture.density, device.contentScale);
                    ok = false;
                }
            }
        }
    }
    return ok;
}

}  // namespace

// Returns 2 for wrong usage, 1 for a bad catalogue or a failed write, and 0 when everything is
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        engine::logTag(kTag, "usage: ui_pictures <output directory>");
        return 2;
    }
    const std::vector<uipictures::Screen> screens = uipictures::catalogue();
    // Checked before any folder is made, so a bad catalogue leaves the output untouched.
    if (!checkCatalogue(screens)) return 1;
    const std::filesystem::path root = argv[1];
    std::error_code error;
    for (const DeviceClass& device : kDeviceClasses) {
        for (const char* folder : {device.resourceDirectory, device.searchFolder}) {
            // A folder that already exists is no error, so the tool can run again into the same
            // output.
            std::filesystem::create_directories(root / folder, error);
            if (error) {
                engine::logTag(kTag, "cannot create %s: %s", (root / folder).c_str(), error.message().c_str());
                return 1;
            }
        }
    }
    int files = 0;
    for (const uipictures::Screen& screen : screens) {
        for (const UiPicture& picture : screen.pictures) {
            for (const DeviceClass& device : kDeviceClasses) {
                for (const Variant& variant : kLanguageVariants) {
                    if (!picture.perLanguage && variant.suffix[0] != '\0') continue;
                    // The first failure ends the run; files written before it stay in place.
                    if (!writePicture(picture, device, variant, root)) return 1;
                    // A picture with words adds 8 files (2 device classes x 4 variants), any other
                    // adds 2.
                    ++files;
                }
            }
        }
        engine::logTag(kTag, "%s: %zu pictures", screen.name.c_str(), screen.pictures.size());
    }
    for (const uipictures::FontList& list : uipictures::fontCatalogue()) {
        for (const uipictures::UiFont& font : list.fonts) {
            for (const DeviceClass& device : kDeviceClasses) {
                // Fonts go to the search folder only, at the plain content scale, with no density
                // or language variants.
                if (!uipictures::writeBitmapFont(font, device.contentScale, (root / device.searchFolder).string()))
                    return 1;
                // The font file and its page picture.
                files += 2;
            }
        }
        engine::logTag(kTag, "%s: %zu fonts", list.name.c_str(), list.fonts.size());
    }
    engine::logTag(kTag, "%d files written to %s", files, argv[1]);
    return 0;
}
