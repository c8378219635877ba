// The depth past which the library's indented text layouts (the XML writer's
// INDENTED layout and FormFileEntry's text) indent no further: a line below it
// takes the indentation of this depth, so the text of a tree nested n deep
// stays linear in n and reads back the same (indentation carries no content).
#ifndef ZTXML_FOUNDATION_INDENTDEPTH_H
#define ZTXML_FOUNDATION_INDENTDEPTH_H

namespace ztxml {

constexpr int kIndentDepthLimit = 200;

// The indentation steps of a line at depth (negative counts as 0).
constexpr int indentSteps(int depth) {
  return depth < 0 ? 0 : (depth < kIndentDepthLimit ? depth : kIndentDepthLimit);
}

}  // namespace ztxml

#endif  // ZTXML_FOUNDATION_INDENTDEPTH_H
