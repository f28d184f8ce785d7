/*
 * Holds the mode that decides whether a scripted call takes effect and how often its answer goes
 * out. Services call record first and stop on false, then ask answerTimes when they report a told
 * answer.
 */
#include "host/scripted/ScriptedService.h"

#include "host/CallLog.h"

namespace host {

std::optional<ScriptMode> ScriptedService::modeFromName(const std::string& name)
{
    if (name == "normal") return ScriptMode::Normal;
    if (name == "method-not-found") return ScriptMode::MethodNotFound;
    if (name == "not-ready") return ScriptMode::NotReady;
    if (name == "answers-twice") return ScriptMode::AnswersTwice;
    if (name == "never-answers") return ScriptMode::NeverAnswers;
    return std::nullopt;
}

bool ScriptedService::record(const std::string& call, std::vector<std::string> args)
{
    const bool skipped = mode_ == ScriptMode::MethodNotFound;
    CallLog::instance().record(service_, call, std::move(args), skipped);
    return !skipped;
}

int ScriptedService::answerTimes()
{
    switch (mode_) {
    case ScriptMode::MethodNotFound:
    case ScriptMode::NeverAnswers: return 0;
    // Asking uses up the mode, so ask once per answer: the first call gives 2, the next gives 1.
    case ScriptMode::AnswersTwice: mode_ = ScriptMode::Normal; return 2;
    default: return 1;
    }
}

} // namespace host
