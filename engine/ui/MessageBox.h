// The phone's own message box, drawn above every scene as a director
// overlay. It does not block: show() returns at once and the game goes on.
// Boxes stack, the newest on top; each has an OK button that closes it.
// While any box is open a dimmed backdrop takes every touch, so nothing
// below can be pressed. Every box shown is recorded (title, message, wall
// time) for tests and for the automation runner's call dump.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Node;
class Widget;

class MessageBox {
public:
    struct Record {
        std::string title;
        std::string message;
        double t = 0; // wall-clock seconds
    };

    static void show(const std::string& message, const std::string& title);

    static size_t openCount();
    static bool isShowing() { return openCount() > 0; }
    // The newest box and its OK button; null when none is open.
    static Node* topBox();
    static Widget* topOkButton();
    static void closeTop();
    static void closeAll();

    // Every box shown since the last clearRecord(), oldest first.
    static const std::vector<Record>& shown();
    static void clearRecord();
};

} // namespace engine
