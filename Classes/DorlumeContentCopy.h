#pragma once
// The writable copies of the content databases. Each of the two databases ships as four assets
// ("audio/explain.mp3", "audio/explain_cn.mp3", "_tw", "_en"; the same with "orgin"); the app
// copies all four into the writable directory once per app version, as "<kind>_<version>.mp3",
// "<kind>_<version>_cn.mp3" and so on, and opens the copy that fits the current language.
// Used by the default constructors of DorlumeExplainDb and DorlumeOriginDb, and by the stage
// manager, which copies both kinds at once before it opens them. Main thread only.

#include <string>
#include <vector>

class DorlumeContentCopy {
public:
    // The copy to open for kind ("explain" or "orgin"): the language variant of
    // <writable>/<kind>_<version>.mp3 that exists; when none exists the four assets are copied
    // first (each through a temporary file) and the variant is chosen again. When even that finds
    // nothing, the simplified-Chinese name, which the caller must not create.
    static std::string prepare(const std::string& kind, const std::string& version);
    // Copies the four assets of each kind that has no copy of version yet, as prepare does, all
    // flushed to the disk together.
    static void copyMissing(const std::vector<std::string>& kinds, const std::string& version);

    // The app's version name as the host gives it.
    static std::string appVersion();

#if TOVARINE_TEST_SEAMS
    // Test seam: appVersion() answers version instead of asking the host; null asks the host again.
    static void setAppVersionForTests(const char* version);
#endif
};
