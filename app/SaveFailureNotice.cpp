#include "app/SaveFailureNotice.h"

#include "engine/io/AtomicFile.h"
#include "engine/ui/MessageBox.h"
#include "game/frame/ParamLoader.h"

namespace app {

void SaveFailureNotice::check()
{
    const engine::atomicfile::Tally t = engine::atomicfile::tally();
    const bool saved = t.written > written_;
    const bool failed = t.failed > failed_;
    written_ = t.written;
    failed_ = t.failed;
    // A save that went through since the last look: the next failure is news.
    if (saved) told_ = false;
    if (!failed || !t.lastFailed || told_) return;
    told_ = true;
    engine::MessageBox::show(ParamLoader::getParamText(TEXT_MESSAGE) + "\n\n" + t.lastFailure,
                             ParamLoader::getParamText(TEXT_TITLE));
}

} // namespace app
