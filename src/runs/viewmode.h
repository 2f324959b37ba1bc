// The view modes of a run, as the main window's ViewMode and a run's request hold them.
#pragma once

namespace quarvane {

enum viewModeCode : int {
    VIEW_NONE = 0,                        // the run without view
    VIEW_2D = 1,                          // one 2-D view of two input variables
    VIEW_1D = 2,                          // one 1-D view per input variable
};

}  // namespace quarvane
