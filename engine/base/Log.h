// Tagged log lines. Every line goes to the sink (stderr by default); tests
// can capture lines. Missing assets are also remembered by name, so the asset
// audit can check that a walk through the game asked for nothing we lack.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& msg)>;

    static void write(LogLevel level, const std::string& tag, const std::string& msg);
    static void debug(const std::string& tag, const std::string& msg) { write(LogLevel::Debug, tag, msg); }
    static void info(const std::string& tag, const std::string& msg) { write(LogLevel::Info, tag, msg); }
    static void warn(const std::string& tag, const std::string& msg) { write(LogLevel::Warn, tag, msg); }
    static void error(const std::string& tag, const std::string& msg) { write(LogLevel::Error, tag, msg); }

    // Lines below this level are dropped (default Info; Debug under --verbose).
    static void setMinLevel(LogLevel level);
    // Replaces the sink; an empty function restores stderr.
    static void setSink(Sink sink);

    // Logs "missing asset: NAME" once per name and remembers it.
    static void missingAsset(const std::string& name);
    static std::vector<std::string> missingAssets();
    static void clearMissingAssets();
};

} // namespace engine
