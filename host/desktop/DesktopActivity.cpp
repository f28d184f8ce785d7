/*
 * Launches links, passes vibration on to a hook, and keeps posts and shared screenshots as
 * numbered files in one directory. Both kinds of file draw from the same number sequence, worked
 * out afresh from the directory's contents each time. A post writes its text first, then copies
 * the picture, calls the posted hook and reports the result; a screenshot share returns its result
 * directly instead.
 */
#include "host/desktop/DesktopActivity.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef AMBREVALE_VERSION
#define AMBREVALE_VERSION "?"
#endif

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr const char* TAG = "Activity";

// The first number n with no posts/<n>.txt and no picture of that number.
int nextPostNumber(const fs::path& dir)
{
    // Gaps are not refilled: with 1.txt, 1.jpg and 7.png present the result is 8.
    int highest = 0;
    std::error_code ec;
    // With an error code given, a directory that cannot be opened yields no entries, so numbering
    // starts at 1.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string stem = entry.path().stem().string();
        // At most nine digits, so the largest value, 999999999, still fits the int that stoi
        // returns.
        if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos || stem.size() > 9)
            continue;
        highest = std::max(highest, std::stoi(stem));
    }
    return highest + 1;
}

// A share picture given as an asset name ("sns03", "sns03.jpg") or a path.
std::string findPicture(const std::string& picture)
{
    if (picture.empty()) return {};
    auto& files = engine::FileUtils::getInstance();
    // The name is tried as given before an extension is added, so "sns03.jpg" matches at once and
    // "sns03" on the second round.
    for (const char* ext : {"", ".jpg", ".png"}) {
        const std::string name = picture + ext;
        std::string full = files.fullPathForFilename(name);
        if (!full.empty()) return full;
        const std::string inWritable = files.getWritablePath() + name;
        std::error_code ec;
        // The writable directory is searched only for bare names; one with a slash is left to the
        // lookup above.
        if (name.find('/') == std::string::npos && fs::is_regular_file(inWritable, ec)) return inWritable;
    }
    return {};
}

} // namespace

DesktopActivity::DesktopActivity(UrlLauncher::Spawner spawner) : launcher_(std::move(spawner)) {}

bool DesktopActivity::openUrl(const std::string& url)
{
    return launcher_.open(url);
}

bool DesktopActivity::openUrlEncoded(const std::string& url, const std::string& text)
{
    // Only the text is encoded; url goes in front unchanged, so its own separators keep their
    // meaning.
    return launcher_.open(url + UrlLauncher::percentEncode(text));
}

void DesktopActivity::vibrate(int milliseconds)
{
    if (vibrate_) vibrate_(milliseconds);
}

std::string DesktopActivity::versionName()
{
    return AMBREVALE_VERSION;
}

std::string DesktopActivity::postsDir()
{
    return engine::FileUtils::getInstance().getWritablePath() + "posts/";
}

void DesktopActivity::postText(const std::string& text, const std::string& picture)
{
    const fs::path dir = postsDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string n = std::to_string(nextPostNumber(dir));

    bool ok = false;
    {
        std::ofstream out(dir / (n + ".txt"), std::ios::binary);
        out << text;
        // Flushing before the check lets a failed write of buffered text show in the stream state.
        out.flush();
        ok = static_cast<bool>(out);
    }
    if (!ok) {
        engine::Log::error(TAG, "could not write the post to " + dir.string());
        reportPost(false);
        return;
    }
    // A post without its picture still goes out, as it would on a phone.
    const std::string source = findPicture(picture);
    if (source.empty()) {
        engine::Log::warn(TAG, "share picture not found: " + picture);
    } else {
        // The copy takes the post's number and keeps its own extension: sns03.jpg for post 4
        // becomes 4.jpg.
        fs::copy_file(source, dir / (n + fs::path(source).extension().string()),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) engine::Log::warn(TAG, "could not copy the share picture: " + ec.message());
    }
    engine::Log::info(TAG, "post " + n + " written to " + dir.string());
    if (posted_) posted_((dir / (n + ".txt")).string());
    reportPost(true);
}

bool DesktopActivity::shareScreenshot()
{
    const std::string source = engine::FileUtils::getInstance().getWritablePath() + "screenshot.jpg";
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        engine::Log::warn(TAG, "no screenshot to share");
        return false;
    }
    const fs::path dir = postsDir();
    fs::create_directories(dir, ec);
    const fs::path target = dir / (std::to_string(nextPostNumber(dir)) + ".jpg");
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        engine::Log::error(TAG, "could not share the screenshot: " + ec.message());
        return false;
    }
    engine::Log::info(TAG, "screenshot shared as " + target.string());
    if (posted_) posted_(target.string());
    return true;
}

} // namespace host
