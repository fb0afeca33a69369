// What a screen reader is told of a control that its window text does not
// say: words for a control that shows a symbol or a picture, the role of a
// link for a picture that opens a web page, and nothing at all for a picture
// that only decorates. The windows keep a table of these for their controls;
// every other control is read by its window text.
#pragma once

namespace ui {

struct ControlAnnotation {
  int id = 0;                     // the control's id in its window
  const wchar_t* name = nullptr;  // null: the window text stays its name
  bool link = false;              // read as a link
  bool hidden = false;            // passed over: it only decorates
};

}  // namespace ui
