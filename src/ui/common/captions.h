#pragma once

class QCheckBox;
class QLabel;

namespace quendrilo::ui {

// Makes a check box as wide as its caption needs, up to a few pixels
// before the next control on its row (or the edge of its parent), so that
// the caption never touches it: a caption that needs more is
// drawn nearer its box, then in a face a pixel smaller at a time, until
// it fits, so that no control covers it whatever the desktop's face.
void fitToRow(QCheckBox* box);

// Gives a label the largest face, `largest` pixels at most, in which each
// line of its text is at most `width` pixels wide.
void fitText(QLabel* label, int width, int largest);

} // namespace quendrilo::ui
