// What a file's status tells of its contents without reading them: which
// file it is, its size and its two time stamps (last written, last changed
// in any way). A file written, replaced, renamed over, linked or chmodded
// since has another stamp, with one catch: file systems take their times
// from a clock that moves in ticks (a few milliseconds here; whole seconds
// on some), so a change within the tick of the one before may leave the
// very same times. A stamp may therefore stand for the bytes it was taken
// with only once it lies in the past: the tick clock, read before those
// bytes were last compared, had moved beyond its times, so that every later
// change has later ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace engine {

struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t writtenNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;

    static FileStamp of(const struct stat& st);
    // The stamp of the entry at `path` itself (a link is not followed);
    // nullopt when there is none.
    static std::optional<FileStamp> at(const std::string& path);

    // The file system's clock has moved beyond both times, now: any change
    // from this moment on gives the file a different stamp.
    bool isPast() const;
};

// Test hook: every stamp counts as past at once, so that a test can see that
// the stamp alone notices a change (as it does once the clock has moved on).
void setFileStampsPastForTests(bool past);

} // namespace engine
