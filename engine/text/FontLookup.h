// Turns the font names the game gives (a TrueType file like "fonts/ambr_zhs.ttf"
// or a system name like "Helvetica") into a font file and a face index.
//
// The steps, first hit wins:
//   1. a font file among the assets;
//   2. the alias file "fonts/aliases.txt" in the assets, looked up by the exact
//      name, then by the bare file name without folder and extension;
//   3. an installed font whose family is that name (fontconfig);
//   4. Noto Sans CJK, with the face of the language the name hints at.
// A name that only reaches step 4 is logged once. Results are cached until
// clearCache() (call it when the asset search paths change).
//
// Alias file format: UTF-8, one alias a line, "name<TAB>target[<TAB>face]".
// Lines that are empty or start with '#' are skipped. The target is either a
// font file (it contains '/' or ends in .ttf, .otf or .ttc; found among the
// assets, never outside them), with the optional third column giving the
// face index inside a collection, or a fontconfig pattern such as
// "Noto Sans CJK SC" or "Noto Sans CJK JP:style=Bold".
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

struct FontFace {
    std::string path; // empty when no font could be found at all
    int faceIndex = 0;

    bool empty() const { return path.empty(); }
    bool operator==(const FontFace&) const = default;
};

class FontLookup {
public:
    static FontLookup& getInstance();

    FontFace resolve(const std::string& name);

    // The last resort: Noto Sans CJK with the face for the language that a
    // name like "ambr_kr" or "zh-Hant" hints at (Japanese otherwise).
    static FontFace cjkFallback(const std::string& nameHint = {});

    // Forgets resolved names and the alias file; they are read again on demand.
    void clearCache();

private:
    struct Alias {
        std::string target;
        std::optional<int> face;
    };

    void loadAliases();
    std::optional<FontFace> fromAlias(const std::string& name);
    std::optional<FontFace> fromTarget(const Alias& alias);

    std::map<std::string, FontFace> cache_;
    std::map<std::string, Alias> aliases_;
    bool aliasesLoaded_ = false;
};

} // namespace engine
