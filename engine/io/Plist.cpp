/*
 * Reads and writes XML property lists, turning text into a Value tree or a flat map of integers
 * and strings, and back. Reading runs through loadValueElement, which checks the document and
 * picks out its one value, and then toValue, which converts that element recursively; one bad
 * element fails the whole tree. Writing builds the complete text in memory and hands it to
 * atomicfile::write, together with the verdict of currentFileIsGood on whether the file being
 * replaced may become the backup. The functions here share only constants, and a failed read gives
 * nullopt rather than a partial result.
 */
#include "engine/io/Plist.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"

#include <pugixml.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace engine {

namespace plist {

namespace {

const char* const kTag = "plist";

// Containers nested deeper than this are not ours; refusing them also keeps
// the recursive reader's stack small whatever the input.
constexpr int kMaxDepth = 64;

// The XML builtin entities and character references only; a DOCTYPE is kept
// in the tree so that one declaring its own entities can be refused.
constexpr unsigned kParseFlags =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata | pugi::parse_doctype;

// Ends with <plist> still open, so text begun with it must be closed by withFooter. The DOCTYPE
// has no '[' part, which loadValueElement would refuse.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result is a view into the caller's text, valid only as long as that text is; all-blank input
// gives an empty view.
std::string_view trim(std::string_view t)
{
    while (!t.empty() && isSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isSpace(t.back()))
        t.remove_suffix(1);
    return t;
}

bool isBlank(const char* text)
{
    for (; *text; ++text)
        if (!isSpace(*text)) return false;
    return true;
}

bool isText(const pugi::xml_node& n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Element children of a container; text between them must be blank.
bool elementChildren(const pugi::xml_node& node, std::vector<pugi::xml_node>& out)
{
    for (auto child : node.children()) {
        // The parse flags keep whitespace-only text so that a <string> of blanks survives, which
        // means the indentation between elements turns up here as text nodes and has to be let
        // through.
        if (child.type() == pugi::node_element) {
            out.push_back(child);
        } else if (isText(child) && !isBlank(child.value())) {
            return false;
        }
    }
    return true;
}

// Text of a leaf element (pcdata and cdata pieces joined); nullopt when it
// holds elements.
std::optional<std::string> leafText(const pugi::xml_node& node)
{
    // An element without children gives an empty string, not nullopt, so <string/> is a valid
    // empty value.
    std::string text;
    for (auto child : node.children()) {
        if (isText(child)) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            return std::nullopt;
        }
    }
    return text;
}

// Strict integer text: an optional sign and digits. Out-of-range values set
// `overflow` and saturate.
std::optional<int64_t> integerText(std::string_view t, bool& overflow)
{
    t = trim(t);
    overflow = false;
    std::string_view digits = t;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    // Checking the digits by hand also refuses a second sign: "+-5" leaves "-5" here and fails on
    // the '-'.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes a leading '-' but no '+', so only the plus is dropped.
    if (t.front() == '+') t.remove_prefix(1);
    int64_t v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        overflow = true;
        // from_chars leaves v untouched when out of range, so the limit is chosen from the sign:
        // "-99999999999999999999" gives INT64_MIN.
        return t.front() == '-' ? INT64_MIN : INT64_MAX;
    }
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// Takes the narrowest type that fits: "7" becomes an Int, while "3000000000" is above INT_MAX and
// becomes a Double. Beyond 2^53 a double no longer holds every integer, so callers that need all
// 64 bits go through parseFlat.
std::optional<Value> integerValue(std::string_view t)
{
    bool overflow = false;
    auto v = integerText(t, overflow);
    if (!v) return std::nullopt;
    // The saturated integer is dropped and the text parsed again as a double, which keeps the
    // magnitude.
    if (overflow) return Value(parseDouble(trim(t)));
    if (*v >= INT_MIN && *v <= INT_MAX) return Value(static_cast<int>(*v));
    return Value(static_cast<double>(*v));
}

std::optional<Value> realValue(std::string_view t)
{
    t = trim(t);
    // from_chars refuses a leading '+', yet realText writes "+infinity"; dropping the sign here
    // lets that text read back. "nan" and "-infinity" are taken by from_chars as they are.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return std::nullopt;
    double v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // Comes before the range test because an out-of-range number still moves ptr past its digits:
    // "1e999x" is refused for its tail, while "1e999" goes on to the next check.
    if (res.ptr != t.data() + t.size()) return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small a zero, each with its sign.
        bool tiny = t.find("e-") != std::string_view::npos || t.find("E-") != std::string_view::npos;
        double mag = tiny ? 0.0 : HUGE_VAL;
        return Value(t.front() == '-' ? -mag : mag);
    }
    if (res.ec != std::errc()) return std::nullopt;
    return Value(v);
}

std::optional<Value> toValue(const pugi::xml_node& el, int depth)
{
    const char* name = el.name();
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        // parseNamed and parseFlat start at depth 1, so 64 nested containers pass and the 65th is
        // refused before its children are visited. Leaves are not counted.
        if (depth > kMaxDepth) return std::nullopt;
        std::vector<pugi::xml_node> items;
        if (!elementChildren(el, items)) return std::nullopt;
        // Only "dict" and "array" get this far, so the first letter tells them apart.
        if (name[0] == 'a') {
            ValueVector list;
            list.reserve(items.size());
            for (const auto& item : items) {
                auto v = toValue(item, depth + 1);
                if (!v) return std::nullopt;
                list.push_back(std::move(*v));
            }
            return Value(std::move(list));
        }
        ValueMap map;
        for (size_t i = 0; i < items.size(); i += 2) {
            // Children must alternate between key and value. With key, integer, key the second
            // round has i = 2 and i + 1 = 3, equal to the size, so the key without a value fails
            // the dictionary.
            if (std::strcmp(items[i].name(), "key") != 0 || i + 1 >= items.size()) return std::nullopt;
            auto key = leafText(items[i]);
            auto v = key ? toValue(items[i + 1], depth + 1) : std::nullopt;
            if (!v) return std::nullopt;
            map[*key] = std::move(*v); // a repeated key: the last one counts
        }
        return Value(std::move(map));
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        auto text = leafText(el);
        if (!text || !trim(*text).empty()) return std::nullopt;
        return Value(name[0] == 't');
    }
    auto text = leafText(el);
    if (!text) return std::nullopt;
    // Text is kept with its surrounding blanks. A date becomes a plain string and appendValue has
    // no tag for it, so it is written back as <string>; the same goes for <data> below.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return Value(std::move(*text));
    // Base64 may be wrapped over lines; the value is the text itself.
    if (std::strcmp(name, "data") == 0) return Value(std::string(trim(*text)));
    if (std::strcmp(name, "integer") == 0) return integerValue(*text);
    if (std::strcmp(name, "real") == 0) return realValue(*text);
    return std::nullopt;
}

// Loads `xml` and finds the one value inside <plist>; logs why when it fails.
pugi::xml_node loadValueElement(pugi::xml_document& doc, const std::string& xml, const std::string& what)
{
    auto refuse = [&](const std::string& why) {
        Log::warn(kTag, what + ": " + why);
        return pugi::xml_node();
    };
    if (xml.size() > MAX_BYTES) return refuse("larger than " + std::to_string(MAX_BYTES) + " bytes");
    auto res = doc.load_buffer(xml.data(), xml.size(), kParseFlags, pugi::encoding_auto);
    if (!res) return refuse(std::string(res.description()) + " at byte " + std::to_string(res.offset));

    pugi::xml_node root;
    for (auto child : doc.children()) {
        switch (child.type()) {
        case pugi::node_doctype:
            // Entity declarations sit in the bracketed part of a DOCTYPE, so a '[' is enough to
            // refuse it; a plain one naming a public identifier passes.
            if (std::strchr(child.value(), '['))
                return refuse("declarations in the DOCTYPE are not accepted");
            break;
        case pugi::node_element:
            if (root) return refuse("more than one root element");
            root = child;
            break;
        default: break;
        }
    }
    if (!root || std::strcmp(root.name(), "plist") != 0) return refuse("not a property list");
    std::vector<pugi::xml_node> items;
    if (!elementChildren(root, items) || items.size() != 1) return refuse("a property list holds one value");
    return items.front();
}

std::optional<Value> parseNamed(const std::string& xml, const std::string& what)
{
    pugi::xml_document doc;
    auto el = loadValueElement(doc, xml, what);
    if (!el) return std::nullopt;
    auto v = toValue(el, 1);
    if (!v) Log::warn(kTag, what + ": malformed or nested too deep");
    return v;
}

// Something is there, even if only a link that leads nowhere.
bool entryExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A path (a state file of the game's own) is read as it is; a relative name
// is an asset, looked up in the asset folders.
std::optional<std::string> readText(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    if (path.front() != '/') return FileUtils::getInstance().getStringFromFile(path, MAX_BYTES);
    auto text = FileUtils::readPath(path, MAX_BYTES);
    // A missing file gives nullopt without a log line. readPath is also silent when the file
    // cannot be opened or is not a regular one, so those cases are reported here.
    if (!text && entryExists(path)) Log::warn(kTag, path + ": cannot be read");
    return text;
}

void appendEscaped(std::string& out, std::string_view s)
{
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, count as below
        // 0x20 and be written as a reference of its own, breaking the character. A carriage return
        // (13) becomes "&#13;".
        default:
            // A raw CR would come back as LF, other control characters are not
            // allowed raw in XML; character references keep them all.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            } else {
                out += c;
            }
        }
    }
}

void appendTabs(std::string& out, int n)
{
    out.append(static_cast<size_t>(n), '\t');
}

// Pass `escape` as false only for text that cannot hold markup, such as formatted numbers; keys
// and strings need it true.
void appendLeaf(std::string& out, int indent, const char* tag, std::string_view text, bool escape)
{
    appendTabs(out, indent);
    out += '<';
    out += tag;
    out += '>';
    if (escape) {
        appendEscaped(out, text);
    } else {
        out += text;
    }
    out += "</";
    out += tag;
    out += ">\n";
}

std::string realText(double v, bool isFloat)
{
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
    if (!isFloat) return formatDouble(v);
    // Formats as a float to get the shortest text that identifies that float: 0.1f gives "0.1",
    // though widened to double it is 0.10000000149011612.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return res.ec == std::errc() ? std::string(buf, res.ptr) : formatDouble(v);
}

// Each call writes whole lines, its own indentation included, so callers add nothing around it. A
// tree meant to be read back may nest at most 64 containers, the limit toValue keeps.
void appendValue(std::string& out, const Value& v, int indent)
{
    switch (v.getType()) {
    case Value::Type::Map: {
        const auto& map = v.asValueMap();
        appendTabs(out, indent);
        if (map.empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& [key, item] : map) {
            // A key and its value are sibling elements at the same indent; their order alone pairs
            // them, so nothing may be written between the two.
            appendLeaf(out, indent + 1, "key", key, true);
            appendValue(out, item, indent + 1);
        }
        appendTabs(out, indent);
        out += "</dict>\n";
        return;
    }
    case Value::Type::Vector: {
        const auto& list = v.asValueVector();
        appendTabs(out, indent);
        if (list.empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const auto& item : list)
            appendValue(out, item, indent + 1);
        appendTabs(out, indent);
        out += "</array>\n";
        return;
    }
    case Value::Type::Bool:
        appendTabs(out, indent);
        out += v.asBool() ? "<true/>\n" : "<false/>\n";
        return;
    case Value::Type::Int: appendLeaf(out, indent, "integer", std::to_string(v.asInt()), false); return;
    case Value::Type::Float: appendLeaf(out, indent, "real", realText(v.asDouble(), true), false); return;
    case Value::Type::Double: appendLeaf(out, indent, "real", realText(v.asDouble(), false), false); return;
    // The format has no null; an empty string reads back as the same text.
    case Value::Type::None:
    case Value::Type::String: appendLeaf(out, indent, "string", v.asString(), true); return;
    }
}

// The current file becomes the backup only when it still reads; a damaged
// one must not replace the good backup from before.
bool currentFileIsGood(const std::string& path)
{
    // The cheap test goes first and spares reading and parsing the file on repeated saves.
    if (atomicfile::unchangedSinceWritten(path)) return true; // we wrote it whole
    // With no current file there is nothing damaged to keep out of the backup, so this counts as
    // good and logs nothing.
    if (!entryExists(path)) return true;
    auto text = FileUtils::readPath(path, MAX_BYTES);
    if (text) {
        pugi::xml_document doc;
        auto el = loadValueElement(doc, *text, path);
        // Finding the element is not enough; converting the whole tree is what shows up a
        // malformed value deep inside.
        if (el && toValue(el, 1)) return true;
    }
    Log::warn(kTag, path + ": damaged, not kept as the backup");
    return false;
}

std::string withFooter(std::string body)
{
    return body + "</plist>\n";
}

} // namespace

std::optional<Value> parse(const std::string& xml)
{
    return parseNamed(xml, "property list");
}

std::optional<Value> readFile(const std::string& path)
{
    auto text = readText(path);
    if (!text) return std::nullopt;
    return parseNamed(*text, path);
}

std::optional<ValueMap> readMapFile(const std::string& path)
{
    auto v = readFile(path);
    if (!v) return std::nullopt;
    if (v->getType() != Value::Type::Map) {
        Log::warn(kTag, path + ": not a dictionary");
        return std::nullopt;
    }
    return std::move(v->asValueMap());
}

std::string serialize(const Value& root)
{
    std::string out = kHeader;
    appendValue(out, root, 0);
    return withFooter(std::move(out));
}

bool writeFile(const std::string& path, const Value& root)
{
    // currentFileIsGood runs before write is entered, so it judges the old file, not the new text.
    return atomicfile::write(path, serialize(root), currentFileIsGood(path));
}

std::optional<FlatMap> parseFlat(const std::string& xml)
{
    pugi::xml_document doc;
    auto el = loadValueElement(doc, xml, "settings list");
    if (!el) return std::nullopt;
    // The whole tree must be well formed even though only the flat entries are kept.
    auto tree = toValue(el, 1);
    if (!tree || tree->getType() != Value::Type::Map) {
        Log::warn(kTag, "settings list: not a well-formed dictionary");
        return std::nullopt;
    }
    std::vector<pugi::xml_node> items;
    // The result can be ignored: toValue has already accepted this same dictionary, which also
    // proves that keys and values come in pairs.
    elementChildren(el, items);
    FlatMap map;
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        std::string key = leafText(items[i]).value_or("");
        const auto& item = items[i + 1];
        auto text = leafText(item).value_or("");
        if (std::strcmp(item.name(), "integer") == 0) {
            bool overflow = false;
            // Read from the text rather than from `tree`, where integerValue would have turned
            // 3000000000 into a double. Values beyond 64 bits are stored as the nearest limit.
            if (auto v = integerText(text, overflow)) map[key] = *v;
        } else if (std::strcmp(item.name(), "string") == 0) {
            map[key] = std::move(text);
        } else {
            // Integer 5 under "a" followed by <true/> under "a" leaves no "a" at all; without the
            // erase the outdated 5 would remain.
            map.erase(key); // a repeated key of another kind replaces the earlier one
        }
    }
    return map;
}

std::optional<FlatMap> readFlatFile(const std::string& path)
{
    auto text = readText(path);
    if (!text) return std::nullopt;
    // Parse failures are logged under "settings list", not under the path.
    return parseFlat(*text);
}

std::string serializeFlat(const FlatMap& map)
{
    std::string out = kHeader;
    // Reads back through parseFlat as an empty map, which callers can tell from the nullopt of a
    // failed read.
    if (map.empty()) return withFooter(out + "<dict/>\n");
    out += "<dict>\n";
    for (const auto& [key, item] : map) {
        appendLeaf(out, 1, "key", key, true);
        if (const auto* i = std::get_if<int64_t>(&item)) {
            appendLeaf(out, 1, "integer", std::to_string(*i), false);
        } else {
            appendLeaf(out, 1, "string", std::get<std::string>(item), true);
        }
    }
    out += "</dict>\n";
    return withFooter(std::move(out));
}

bool writeFlatFile(const std::string& path, const FlatMap& map)
{
    // The old file only has to be a valid property list to become the backup; it need not be a
    // flat dictionary.
    return atomicfile::write(path, serializeFlat(map), currentFileIsGood(path));
}

} // namespace plist

} // namespace engine
