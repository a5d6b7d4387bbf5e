// Manual pages are written in a small Markdown-like form and turned into man(7) roff when the
// programs are built, so the pages are read and reviewed as plain text.
//
//   # name(section) - summary     the first line: the page's title and its NAME section
//   ## HEADING                    a section
//   (blank line)                  a new paragraph
//   a term line                   a line followed by a line that starts with ": " is a tagged
//   : its text                    paragraph; lines indented by two spaces right below continue
//     more of its text            the text
//   (4 spaces) literal            after a blank line, lines indented by four spaces are shown
//                                 as they stand (commands to type)
//   `literal` and *placeholder*   bold and italic inside a line; each must be closed on its line
#pragma once
#include <string>

namespace tarnel::manpage {

struct PageInfo {
    std::string date;    // shown at the foot of the page, e.g. 2026-12-12
    std::string source;  // the program and version, e.g. "Tarnel 0.1.0"
};

// The roff text of the page, or false with `error` naming the line ("line 7: ...").
bool Convert(const std::string& markup, const PageInfo& info, std::string& roff, std::string& error);

}  // namespace tarnel::manpage
