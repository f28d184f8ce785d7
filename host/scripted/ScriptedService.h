// What the scripted host services share: each call is recorded in the call
// log, and a test or script picks how the service behaves:
//   Normal          answers when told
//   MethodNotFound  calls are recorded as skipped, do nothing and return
//                   their "missing" value (false, "?"); nothing is reported
//   NotReady        the service says it is not ready (see each service)
//   AnswersTwice    the next answer is delivered twice, then back to Normal
//   NeverAnswers    calls are recorded, answers are dropped
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

enum class ScriptMode { Normal, MethodNotFound, NotReady, AnswersTwice, NeverAnswers };

class ScriptedService {
public:
    explicit ScriptedService(std::string service) : service_(std::move(service)) {}

    void setMode(ScriptMode mode) { mode_ = mode; }
    ScriptMode mode() const { return mode_; }
    const std::string& serviceName() const { return service_; }

    // "normal", "method-not-found", "not-ready", "answers-twice", "never-answers".
    static std::optional<ScriptMode> modeFromName(const std::string& name);

protected:
    // Records the call; false when it is to be skipped (method not found).
    bool record(const std::string& call, std::vector<std::string> args = {});
    // How many times the answer being given now is delivered: 0, 1 or 2.
    int answerTimes();
    // For what the service reports by itself (an init result, a product
    // list): 0 or 1, leaving a pending "answers twice" to the told answer.
    int automaticTimes() const
    {
        return mode_ == ScriptMode::MethodNotFound || mode_ == ScriptMode::NeverAnswers ? 0 : 1;
    }
    bool notReady() const { return mode_ == ScriptMode::NotReady || mode_ == ScriptMode::MethodNotFound; }

private:
    std::string service_;
    ScriptMode mode_ = ScriptMode::Normal;
};

} // namespace host
