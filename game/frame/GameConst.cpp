#include "game/frame/GameConst.h"

// The atlas key is a setting of the build (see the top-level CMakeLists.txt).
#if !defined(AMBREVALE_TEP1) || !defined(AMBREVALE_TEP2) || !defined(AMBREVALE_TEP3) ||                      \
    !defined(AMBREVALE_TEP4)
#error "the atlas key AMBREVALE_TEP1..4 must be given by the build"
#endif

const uint32_t TEP1 = AMBREVALE_TEP1;
const uint32_t TEP2 = AMBREVALE_TEP2;
const uint32_t TEP3 = AMBREVALE_TEP3;
const uint32_t TEP4 = AMBREVALE_TEP4;
