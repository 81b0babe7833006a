// What a view answers to a mouse event; a view that answers kMouseEventHandled
// to a press receives the moves and the release that follow.
#pragma once

namespace gui {

enum CMouseEventResult {
    kMouseEventNotHandled = 0,
    kMouseEventHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

} // namespace gui
