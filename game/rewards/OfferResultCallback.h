// What a visitor's offer popup tells its owner when it goes: the popup, and
// whether the player took the offer (the video was started or the post
// sent) or just closed it. The owner gives the reward later, when the
// video's or the post's own result arrives.
#pragma once

#include <functional>

class MMBasePopup;

using OfferResultCallback = std::function<void(MMBasePopup*, bool)>;
