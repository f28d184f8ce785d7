// The property-list reader: any bytes give a value or nullopt, and whatever
// it reads, the writer's text of it reads back (a save must load again).
#include "engine/io/Plist.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string xml = fuzz::text(data, size);
    if (auto value = engine::plist::parse(xml)) {
        if (!engine::plist::parse(engine::plist::serialize(*value))) std::abort();
    }
    if (auto flat = engine::plist::parseFlat(xml)) {
        const auto again = engine::plist::parseFlat(engine::plist::serializeFlat(*flat));
        if (!again || *again != *flat) std::abort();
    }
    return 0;
}
