// Hands the atlas key of the build to the engine, once at start-up, before
// the first atlas loads. The key is never logged.
#pragma once

class MMTexp {
public:
    static void unk();
};
