// Rewarded videos of the second ad network, the route for Japanese players.
// That network has no video service on this platform: nothing is ever
// prepared, so checkShowMovie is false and showMovie shows nothing. The
// network's reports are still handled, so that the route keeps its meaning
// wherever the network exists.
#pragma once

#include <string>

class ADFMovieRewardCustom {
public:
    // The one instance, made on first use and kept for the run.
    static ADFMovieRewardCustom* sharedInstance();

    void init(const std::string& appId, const std::string& loadedEvent);
    bool checkShowMovie(const std::string& appId);
    // eventName receives true after a video watched to the end and closed,
    // false when it failed to play. Nothing follows when none is prepared.
    void showMovie(const std::string& appId, const std::string& eventName);

    // The network's reports.
    void prepareSuccess(const std::string& appId);
    void prepareFailure(const std::string& appId);
    void startPlaying(const std::string& appId);
    void finishedPlaying(const std::string& appId);
    void failedPlaying(const std::string& appId);
    void adClose(const std::string& appId);

    bool playedToEnd = false;
    std::string completionEvent;
    std::string loadedEvent;

private:
    ADFMovieRewardCustom() = default;
    bool isPrepared(const std::string& appId) const;
    void load(const std::string& appId);
};
