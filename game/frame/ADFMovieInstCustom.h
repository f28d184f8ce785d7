// Video interstitials of the second ad network. The network has none on
// this platform, so nothing is ever prepared; checkShowMovie can still
// announce that answer as "ce_AdoruriMovieEnabled".
#pragma once

#include <string>

class ADFMovieInstCustom {
public:
    static ADFMovieInstCustom* sharedInstance();

    void init(const std::string& appId);
    void showMovie(const std::string& appId);
    // Whether one is prepared; with notify, also dispatched as a bool.
    bool checkShowMovie(const std::string& appId, bool notify);

    void prepareSuccess(const std::string& appId);
    void prepareFailure(const std::string& appId);
    void startPlaying(const std::string& appId);
    void finishedPlaying(const std::string& appId);
    void failedPlaying(const std::string& appId);
    void adClose(const std::string& appId);
    void click(const std::string& appId);

private:
    ADFMovieInstCustom() = default;
    bool isPrepared(const std::string& appId) const;
    void load(const std::string& appId);
};
