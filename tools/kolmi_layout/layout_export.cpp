// The built-in layout written out as layout definition files.
#include "tools/kolmi_layout/layout_export.h"

#include <array>
#include <string_view>

#include "LIBS/MAKE_BOT/layout_scan.h"
#include "machine/graphics/graphics.h"
#include "layout/layout_tables.h"

namespace {

// Writes the editor's built-in buttons and layout steps as the two text files of the button
// toolkit. export_layout gives each file a definition_writer, which button_file and static_file
// fill field by field, placing the commas themselves. A value the format cannot carry does not
// stop the writing: the writer notes the first fault and goes on, and export_layout looks at the
// notes at the end and returns no layout if there is one.
constexpr char GROUP_MARKER = '\xAD';  // inverted exclamation mark in code page 437

// The groups appear in the file in this order, and exported_groups hands out a view of this same
// array.
constexpr std::array<int, 16> GROUPS = {1,   2,   100, 101, 102, 103, 104, 105,
                                        106, 107, 108, 109, 110, 111, 112, 113};

// Builds one file, remembering the first value that cannot be written.
class definition_writer {
 public:
  void line(std::string_view text) {
    out_ += text;
    out_ += '\n';
  }
  void marker(char c) { out_ += c; }
  // A field of digits only: the files know no sign but the '-' of the Down field.
  void number(int value, std::string_view what) {
    // The faulty value is still appended; the noted fault keeps the text from being returned.
    if (value < 0) fail(std::string(what) + " " + std::to_string(value) + " is negative");
    out_ += std::to_string(value);
  }
  // The sign marks a circular button rather than a negative place, so -12 is valid and is written
  // as -12.
  void down(int value) {
    if (value < 0) out_ += '-';
    out_ += std::to_string(value < 0 ? -value : value);
  }
  void comma() { out_ += ','; }
  void text(std::string_view text) {
    // A comma would end the field, a line end the record, and the marker is what opens a group.
    for (const char c : text)
      if (c == ',' || c == '\n' || c == '\r' || c == GROUP_MARKER)
        fail("the text \"" + std::string(text) + "\" holds a character a text record cannot");
    // A text of exactly TEXT_FIELD_MAX characters still passes.
    if (text.size() > TEXT_FIELD_MAX)
      fail("the text \"" + std::string(text) + "\" is longer than a text record carries");
    out_ += ' ';  // the separator after the colour
    out_ += text;
  }
  // Keeps the first reason only; later faults are dropped.
  void fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
  }
  const std::string& error() const { return error_; }
  // Empties the text but leaves the error in place, since export_layout asks for it after the text
  // was taken.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  std::string error_;
};

// Left, Up, Right, Down, Cdf, Cb1, Cb2, Ab, Pb: the fields a button and a panel share.
void write_frame(definition_writer& w, const Make_Boton& b) {
  w.number(b.Left, "Left");
  w.comma();
  w.number(b.Up, "Up");
  w.comma();
  w.number(b.Right, "Right");
  w.comma();
  w.down(b.Down);
  // Each comma goes before its value, so the frame ends without one: button_file adds a comma and
  // two more fields, write_step ends the line.
  for (const unsigned char colour_or_bevel : {b.Cdf, b.Cb1, b.Cb2, b.Ab, b.Pb}) {
    w.comma();
    w.number(colour_or_bevel, "a colour");
  }
}

std::string button_file(definition_writer& w) {
  const auto table = layout_button_table();
  w.line("* Button definition file: the buttons of the kolmi editor, one sequence.");
  w.line("* $Left,Up,Right,Down,Cdf,Cb1,Cb2,Ab,Pb,Isc,Sc  (a '-' in Down: a circular button)");
  w.line("#1");
  // The count comes from the table that the loop walks, so it agrees with the number of '$'
  // records: ten buttons give !1,10.
  w.line("!1," + std::to_string(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    w.line("* button " + std::to_string(i + 1));
    w.marker('$');
    write_frame(w, table[i]);
    w.comma();
    w.number(table[i].Isc, "Isc");
    w.comma();
    w.number(table[i].Sc, "Sc");
    w.line("");
  }
  return w.take();
}

// Used in comment lines only. Any number but 1 and 2 is called a message panel, so a new group of
// another kind needs its own branch.
std::string_view group_title(int group) {
  if (group == 1) return "the static frames and the title";
  if (group == 2) return "the button captions and the frames of the list and the fields";
  return "a message panel";
}

void write_step(definition_writer& w, const layout_step& step) {
  if (!step.is_text) {
    w.marker('&');
    write_frame(w, step.panel);
    w.line("");
    return;
  }
  w.marker('|');
  // int{SMALL_FONT} gives the list a single element type, which the loop over braces needs. A
  // record comes out like |10,20,2,4,0,15, Title.
  for (const int value : {step.x, step.y, int{SMALL_FONT}, step.size, step.direction}) {
    w.number(value, "a text position or style");
    w.comma();
  }
  w.number(step.color, "a text colour");
  w.comma();
  w.text(step.text);
  w.line("");
}

std::string static_file(definition_writer& w) {
  w.line("* Static definition file: the frames, captions and message panels of the kolmi");
  w.line("* editor, one group per layout mode.");
  w.line("* &Left,Up,Right,Down,Cdf,Cb1,Cb2,Ab,Pb  (a '-' in Ab leaves the face unfilled)");
  w.line("* |x,y,font,size,direction,colour, text");
  for (const int group : GROUPS) {
    w.line("");
    w.line("* group " + std::to_string(group) + ": " + std::string(group_title(group)));
    w.marker(GROUP_MARKER);
    w.line(std::to_string(group));
    for (const layout_step& step : layout_steps(group)) write_step(w, step);
  }
  return w.take();
}

}  // namespace

// The array has static storage, so the span stays valid after the call.
std::span<const int> exported_groups() {
  return GROUPS;
}

std::optional<exported_layout> export_layout(std::string* error) {
  definition_writer buttons, statics;
  // Braces evaluate from left to right, and each file has its own writer, so a fault in one does
  // not mix with the other.
  exported_layout layout{button_file(buttons), static_file(statics)};
  for (const definition_writer* w : {&buttons, &statics}) {
    // The buttons are checked first, so when both files have faults theirs is the one reported.
    if (!w->error().empty()) {
      *error = w->error();
      return std::nullopt;
    }
  }
  return layout;
}
