// The layout audit of one screen or popup as it stands on the running
// scene: what a player would see as broken in how it is laid out.
//
//   overflow        a label's laid-out text is larger than its box
//   outside-parent  a label without a box leaves the picture it sits on
//   overlap         two labels' texts cover each other
//   over-button     a label lies partly over a button it does not belong to
//   unreachable     a tap at a button's centre does not reach it (the
//                   engine's own touch dispatch decides, as a finger would)
//   covered         an opaque picture drawn above a button hides its centre
//   in-ad-place     a label or a button lies in the rectangle the popup keeps
//                   for its native ad
//
// Only what is drawn counts: invisible and fully transparent nodes, empty
// texts and whatever a scroll view or clipping node cuts away are skipped.
// A label inside a button is that button's; copies of one text stacked on
// each other (shadows, outlines) are one label.
#pragma once

#include "engine/scene/Node.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace layout {

struct LayoutFailure {
    std::string kind;
    std::string path;   // from the running scene down, see nodePath
    std::string detail; // sizes and the other node, for the reader
};

// "/MainLayer#-1/SettingPop#21/Sprite#301/Label#-1[2]": class and tag of
// each node below the scene, with the index among same-named siblings when
// there are several.
std::string nodePath(const engine::Node* n);

// Audits `subject` and its descendants; the rest of the running scene
// counts only as what may cover or catch a tap meant for the subject.
// Taps are real: each button gets a touch began at its centre, then a
// cancel, so it is never clicked.
// `adPlace` is the native-ad rectangle the popup keeps free, as the ad
// bridge gives it: {x, y, width, height} in frame pixels from the top-left.
std::vector<LayoutFailure> auditLayout(engine::Node* subject,
                                       std::optional<std::array<int, 4>> adPlace = std::nullopt);

} // namespace layout
