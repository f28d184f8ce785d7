/*
 * Resolves a font name by trying sources in turn, each helper answering with an empty optional or
 * path so that resolve() can move on to the next. Assets go through FileUtils, aliases through a
 * table that is read on first need, and installed fonts through fontconfig, where matchPattern()
 * does the matching for both kinds of query. cjkFallback() ends the chain and may itself return an
 * empty face. resolve() stores whatever came out, so a name is searched, and complained about,
 * once until clearCache().
 */
#include "engine/text/FontLookup.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace engine {

namespace {

constexpr const char* kAliasFile = "fonts/aliases.txt";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string lower(std::string s)
{
    // The cast matters: tolower() is undefined for negative values, which the bytes of UTF-8 text
    // can be where char is signed.
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Family names compare without case and blanks, as fontconfig does.
std::string familyKey(const std::string& s)
{
    std::string out;
    for (unsigned char c : s)
        if (!std::isspace(c)) out += static_cast<char>(std::tolower(c));
    return out;
}

bool isRegularFile(const std::string& path)
{
    // With the error_code overload an unreadable path gives false instead of an exception.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool looksLikeFontFile(const std::string& s)
{
    if (s.find('/') != std::string::npos) return true;
    std::string l = lower(s);
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
        size_t n = std::char_traits<char>::length(ext);
        // The name must be longer than the extension, so a bare ".ttf" does not count.
        if (l.size() > n && l.compare(l.size() - n, n, ext) == 0) return true;
    }
    return false;
}

// "fonts/ambr_zhs.ttf" -> "ambr_zhs"
std::string stemOf(const std::string& name)
{
    std::string s = name;
    if (auto slash = s.find_last_of('/'); slash != std::string::npos) s = s.substr(slash + 1);
    if (looksLikeFontFile(s)) {
        // The extension is cut only from names that look like font files; a family such as "Foo
        // 2.0" keeps its dot.
        if (auto dot = s.find_last_of('.'); dot != std::string::npos && dot > 0) s = s.substr(0, dot);
    }
    return s;
}

std::string assetFile(const std::string& name)
{
    // Whatever path FileUtils returns, it counts only if a regular file is there.
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    return isRegularFile(full) ? full : std::string();
}

// Matches a fontconfig pattern (taking it over). Fontconfig always answers
// with something; unless `anyFamily`, only an installed font of the asked
// family counts, so that an unknown name falls through to a font with CJK glyphs.
std::optional<FontFace> matchPattern(FcPattern* pattern, bool anyFamily)
{
    if (!pattern) return std::nullopt;
    std::string wanted;
    FcChar8* fam = nullptr;
    // Read before the substitution below, which can add other families to the pattern. A pattern
    // without a family leaves this empty.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        wanted = familyKey(reinterpret_cast<const char*>(fam));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<FontFace> face;
    bool familyOk = anyFamily;
    // A font can carry several family names, for instance in different languages; a match on one
    // of them is enough.
    for (int i = 0; !familyOk; ++i) {
        FcChar8* got = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, i, &got) != FcResultMatch) break;
        familyOk = got && familyKey(reinterpret_cast<const char*>(got)) == wanted;
    }
    FcChar8* file = nullptr;
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        int index = 0;
        // A font without an index leaves the 0 set above.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (isRegularFile(reinterpret_cast<const char*>(file)))
            face = FontFace{reinterpret_cast<const char*>(file), index};
    }
    // The file name points into match, so it has to be copied into face before this.
    FcPatternDestroy(match);
    return face;
}

bool fontconfigReady()
{
    // FcFini at exit hands fontconfig's configuration back, so leak checks stay quiet.
    static const bool ready = [] {
        // If this fails, ready stays false for the whole run and the fontconfig steps find
        // nothing.
        if (FcInit() != FcTrue) return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    return ready;
}

// A pattern in fontconfig's syntax, like "Noto Sans CJK JP:style=Bold".
std::optional<FontFace> matchFontconfigName(const std::string& text, bool anyFamily)
{
    if (!fontconfigReady() || text.empty()) return std::nullopt;
    // A text that cannot be parsed gives null, which matchPattern() turns into no result.
    return matchPattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())), anyFamily);
}

// A plain family name as the game gives it; '-' and ':' are part of the name.
std::optional<FontFace> matchFamily(const std::string& family)
{
    if (!fontconfigReady() || family.empty()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    // Added as a plain string because the parser would read "Foo-12" as family "Foo" at size 12.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    return matchPattern(pattern, false);
}

} // namespace

FontLookup& FontLookup::getInstance()
{
    static FontLookup instance;
    return instance;
}

FontFace FontLookup::cjkFallback(const std::string& nameHint)
{
    // Faces of the Noto Sans CJK collection: JP, KR, SC, TC, HK.
    static const std::array<const char*, 5> families = {
        "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC", "Noto Sans CJK HK"};
    int face = 0;
    std::vector<std::string> tokens;
    std::string token;
    // The added blank ends the last word. "ambr_zhs" splits into "ambr" and "zhs" and so gets face
    // 2; hints match whole words only.
    for (char c : lower(nameHint) + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            token += c;
        } else if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    auto has = [&](std::initializer_list<const char*> words) {
        for (auto& t : tokens)
            for (const char* w : words)
                if (t == w) return true;
        return false;
    };
    // The order decides names with two hints: "zh-Hant" contains both "zh" and "hant", so the
    // traditional words must be tested before the list with "zh". Likewise "zh-HK" gets face 4.
    if (has({"zht", "hant", "tc", "tw", "cht"}))
        face = 3;
    else if (has({"hk"}))
        face = 4;
    else if (has({"zhs", "hans", "sc", "cn", "zh", "chs"}))
        face = 2;
    else if (has({"kr", "ko", "kor"}))
        face = 1;

    // Installed fonts do not change while the game runs.
    static std::array<std::optional<FontFace>, 5> found;
    if (!found[face]) {
        // The collection file is tried first because face is also its index inside that file.
        // After it come the installed family and then any sans-serif font; an empty result is
        // stored too.
        if (isRegularFile(kNotoCjk))
            found[face] = FontFace{kNotoCjk, face};
        else if (auto f = matchFamily(families[face]))
            found[face] = *f;
        else
            found[face] = matchFontconfigName("sans-serif", true).value_or(FontFace{});
    }
    return *found[face];
}

void FontLookup::clearCache()
{
    cache_.clear();
    aliases_.clear();
    aliasesLoaded_ = false;
}

void FontLookup::loadAliases()
{
    // Set before reading, so that a missing alias file is not looked for again with each name.
    aliasesLoaded_ = true;
    auto text = FileUtils::getInstance().getStringFromFile(kAliasFile);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a carriage return, which would become part of the
        // last column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::istringstream fields(line);
        for (std::string col; std::getline(fields, col, '\t');)
            cols.push_back(col);
        if (cols.size() < 2 || cols[0].empty() || cols[1].empty()) {
            Log::warn("font", std::string("bad line in ") + kAliasFile + ": " + line);
            continue;
        }
        Alias alias{cols[1], std::nullopt};
        if (cols.size() >= 3 && !cols[2].empty()) {
            int index = 0;
            auto [end, ec] = std::from_chars(cols[2].data(), cols[2].data() + cols[2].size(), index);
            // The whole column must be a number of 0 or more: "2x" and "-1" are refused. The alias
            // is still kept, without a face, and a font file then uses face 0.
            if (ec == std::errc() && end == cols[2].data() + cols[2].size() && index >= 0)
                alias.face = index;
            else
                Log::warn("font", std::string("bad face index in ") + kAliasFile + ": " + line);
        }
        // emplace() keeps the existing entry, so the first line for a name wins.
        aliases_.emplace(cols[0], alias);
    }
}

std::optional<FontFace> FontLookup::fromTarget(const Alias& alias)
{
    if (looksLikeFontFile(alias.target)) {
        // Only among the assets: a refused name is not tried anywhere else.
        std::string path = assetFile(alias.target);
        if (path.empty()) return std::nullopt;
        return FontFace{path, alias.face.value_or(0)};
    }
    // The face column has no effect here; the index comes from the matched font.
    return matchFontconfigName(alias.target, false);
}

std::optional<FontFace> FontLookup::fromAlias(const std::string& name)
{
    if (!aliasesLoaded_) loadAliases();
    for (const std::string& key : {name, stemOf(name)}) {
        auto it = aliases_.find(key);
        if (it == aliases_.end()) continue;
        // A target that cannot be found does not end the search: the bare file name still gets its
        // turn.
        if (auto face = fromTarget(it->second)) return face;
        Log::warn("font",
                  "alias of \"" + key + "\" names a font that is not installed: " + it->second.target);
    }
    return std::nullopt;
}

FontFace FontLookup::resolve(const std::string& name)
{
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;

    FontFace face;
    // An empty name passes every step but the last, which then picks the Japanese face.
    if (std::string path = assetFile(name); !name.empty() && !path.empty()) {
        face = {path, 0};
    } else if (auto aliased = fromAlias(name)) {
        face = *aliased;
    } else if (auto installed = matchFamily(stemOf(name))) {
        face = *installed;
    } else {
        // Only the stem is used for hints, so a folder such as "sc/" does not choose the language.
        face = cjkFallback(stemOf(name));
        if (face.empty())
            Log::error("font", "no font for \"" + name + "\" and no fallback font installed");
        else
            Log::warn("font", "font \"" + name + "\" not found; using " + face.path);
    }
    // Failures are stored as well, which keeps the messages above to one for each name.
    cache_.emplace(name, face);
    return face;
}

} // namespace engine
