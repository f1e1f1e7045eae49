#pragma once

class QCheckBox;

namespace quendrilo::ui {

// Makes a check box as wide as its caption needs, up to the next control
// on its row (or the edge of its parent): a caption that needs more is
// drawn nearer its box, then in a face a pixel smaller at a time, until
// it fits, so that no control covers it whatever the desktop's face.
void fitToRow(QCheckBox* box);

} // namespace quendrilo::ui
