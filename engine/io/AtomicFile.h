// Atomic replacement of a file: write a temporary file in the same directory,
// flush and fsync it, keep the current file as "<path>.bak", rename the
// temporary over the target and fsync the directory. A crash at any point
// leaves either the old or the new file, and the backup.
//
// A failure before the rename (no room, no permission, a folder that is not
// one) is logged once, removes the temporary file, leaves the target and its
// backup as they were, and returns false. A backup that cannot be made is
// logged but does not stop the new contents from being written: losing the
// player's newest state would be the worse outcome.
//
// A damaged file is replaced without a gap: the new contents are written
// first, the damaged file is linked aside under "<path>.corrupt-<UTC time>"
// (the last few are kept), and only then is the new file renamed over it.
//
// A write of the very contents that the file and its backup already hold,
// both as this process left them after an earlier write, does nothing: the
// disk already holds what it would leave, synced. It counts as a save and
// calls neither test hook (no file is written). "As this process left them"
// is told by each file's stamp (FileStamp: which file, size, times), and,
// until the clock has moved past that stamp, by its bytes as well; anything
// else there makes it a full write again.
//
// Every write is tallied, so that a run can tell whether it saved anything.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace atomicfile {

bool write(const std::string& path, const std::string& contents);
// As write(); the current file becomes the backup only when `keepBackup`.
// A caller that found the current file damaged passes false, so that the
// good backup from before is not replaced by it.
bool write(const std::string& path, const std::string& contents, bool keepBackup);
std::string backupPath(const std::string& path);
// The file at `path` is the one this process wrote there last, untouched
// since (so it needs no reading to know that it is whole).
bool unchangedSinceWritten(const std::string& path);

// How many damaged copies of one file are kept aside; older ones go.
constexpr int KEPT_CORRUPT_COPIES = 3;

// Replaces a damaged `path` by `contents`, keeping the damaged file aside
// (see above; the backup is left alone). On failure everything stays as it
// was: the damaged file in place, no copy aside. `epochSeconds` names the
// copy kept aside.
bool replaceDamaged(const std::string& path, const std::string& contents, int64_t epochSeconds);
// The copies of `path` kept aside, oldest first.
std::vector<std::string> corruptCopies(const std::string& path);

// Removes what an interrupted save leaves in `dir`: hidden temporary files
// and backup links of this writer. Only safe while no other process saves
// there (hold the data folder's lock). Returns how many went.
int removeStrays(const std::string& dir);

struct Tally {
    uint64_t written = 0;
    uint64_t failed = 0;
    std::string lastFailure; // "cannot save PATH: why"
    bool lastFailed = false; // the latest write failed
};
// The writes of this process so far.
Tally tally();
void resetTallyForTests();

// Test hook: called after the temporary file is written and before the
// rename; returning false simulates a crash there (the write reports failure
// and nothing is renamed or backed up). An empty function removes the hook.
void setCrashHookForTests(std::function<bool(const std::string& tempPath)> hook);
// Test hook: called once a write is complete (renamed into place, folder
// flushed), with the target path, so that a test can stop the process
// right after a save. An empty function removes the hook.
void setSavedHookForTests(std::function<void(const std::string& path)> hook);

} // namespace atomicfile

} // namespace engine
