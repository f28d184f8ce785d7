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
#pragma once

#include <functional>
#include <string>

namespace engine {

namespace atomicfile {

bool write(const std::string& path, const std::string& contents);
// As write(); the current file becomes the backup only when `keepBackup`.
// A caller that found the current file damaged passes false, so that the
// good backup from before is not replaced by it.
bool write(const std::string& path, const std::string& contents, bool keepBackup);
std::string backupPath(const std::string& path);

// Test hook: called after the temporary file is written and before the
// rename; returning false simulates a crash there (the write reports failure
// and nothing is renamed or backed up). An empty function removes the hook.
void setCrashHookForTests(std::function<bool(const std::string& tempPath)> hook);

} // namespace atomicfile

} // namespace engine
