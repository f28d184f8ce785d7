/*
 * Keeps scheduled notifications in memory and mirrors them to a plist file, so they can outlast
 * the process. The constructor reads the file once; from then on the list in memory leads, and
 * schedule, cancel and popDue rewrite the whole file after a change. With an empty path the store
 * works in memory only.
 */
#include "host/NotificationStore.h"

#include "engine/base/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Plist.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace host {

namespace {

constexpr const char* TAG = "Notifications";

// Having no value means the map holds no notification list, which sends load() on to the backup;
// an empty list is a valid result and ends the search. An entry that is not a map or lacks a key
// is dropped alone, and the rest are kept.
std::optional<std::vector<Notification>> fromMap(const engine::ValueMap& root)
{
    auto it = root.find("notifications");
    if (it == root.end() || it->second.getType() != engine::Value::Type::Vector) return std::nullopt;
    std::vector<Notification> out;
    for (const auto& v : it->second.asValueVector()) {
        if (v.getType() != engine::Value::Type::Map) continue;
        const auto& m = v.asValueMap();
        auto tag = m.find("tag");
        auto due = m.find("due");
        auto text = m.find("text");
        if (tag == m.end() || due == m.end() || text == m.end()) continue;
        out.push_back(
            {tag->second.asInt(), static_cast<int64_t>(due->second.asDouble()), text->second.asString()});
    }
    return out;
}

} // namespace

NotificationStore::NotificationStore(std::string path) : path_(std::move(path))
{
    load();
}

void NotificationStore::schedule(int tag, int64_t due, std::string text)
{
    std::erase_if(items_, [tag](const Notification& n) { return n.tag == tag; });
    items_.push_back({tag, due, std::move(text)});
    save();
}

void NotificationStore::cancel(int tag)
{
    // The file is rewritten only when an entry was really removed.
    if (std::erase_if(items_, [tag](const Notification& n) { return n.tag == tag; }) > 0) save();
}

// The limit is inclusive: with now at 100, entries due at 90 and 100 are taken and one due at 101
// stays. The shortened list is saved before returning, so taken entries do not come back on the
// next load. Entries with equal due times keep their stored order.
std::vector<Notification> NotificationStore::popDue(int64_t now)
{
    std::vector<Notification> due;
    std::vector<Notification> rest;
    for (auto& n : items_)
        (n.due <= now ? due : rest).push_back(std::move(n));
    items_ = std::move(rest);
    if (!due.empty()) save();
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    return due;
}

std::vector<Notification> NotificationStore::pending() const
{
    auto out = items_;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    return out;
}

void NotificationStore::load()
{
    items_.clear();
    if (path_.empty() || !std::filesystem::exists(path_)) return;
    for (const auto& candidate : {path_, engine::atomicfile::backupPath(path_)}) {
        if (auto root = engine::plist::readMapFile(candidate)) {
            if (auto list = fromMap(*root)) {
                items_ = std::move(*list);
                return;
            }
        }
        engine::Log::warn(TAG, "cannot read " + candidate);
    }
}

// Having no path counts as success, since there is nothing to write.
bool NotificationStore::save() const
{
    if (path_.empty()) return true;
    engine::ValueVector list;
    for (const auto& n : items_) {
        // The due time as a real: an integer entry is 32 bits wide.
        list.push_back(
            engine::ValueMap{{"tag", n.tag}, {"due", static_cast<double>(n.due)}, {"text", n.text}});
    }
    if (engine::plist::writeFile(path_, engine::ValueMap{{"notifications", std::move(list)}})) return true;
    engine::Log::error(TAG, "cannot write " + path_);
    return false;
}

} // namespace host
