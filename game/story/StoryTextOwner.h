// What the talk window needs of the player it sits in: the story player and
// the branching player both own a talk window and take its four buttons.
#pragma once

class StoryTextOwner {
public:
    virtual ~StoryTextOwner() = default;

    virtual void btnLeftTapped() = 0;
    virtual void btnRightTapped() = 0;
    virtual void btnSkipTapped() = 0;
    virtual void btnCloseTapped() = 0;
};
