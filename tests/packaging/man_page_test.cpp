// The manual page converter: the roff it writes for each form of the source, and the faults it
// reports with their line instead of writing a broken page.
#include <gtest/gtest.h>

#include <string>

#include "man_page.h"

namespace {

using tarnel::manpage::Convert;
using tarnel::manpage::PageInfo;

// Fixed page information passed to every conversion; its two strings come back as the third and
// fourth quoted fields of the .TH line, so whole pages can be compared exactly.
const PageInfo kInfo{"2026-12-12", "Tarnel 0.1.0"};

// A failed conversion is recorded along with the converter's error text, and whatever roff was
// written is still returned, so the caller's comparison shows where the output went wrong.
std::string Roff(const std::string& markup) {
    std::string roff, error;
    EXPECT_TRUE(Convert(markup, kInfo, roff, error)) << error;
    return roff;
}

TEST(ManPage, WritesTitleSectionsParagraphsTermsAndLiterals) {
    const std::string roff = Roff(
        "# tool-ctl(1) - does `--things`\n"
        "\n"
        "## SEE THIS\n"
        "\n"
        "First *word* and a well-known `--flag`.\n"
        "Same paragraph.\n"
        "\n"
        "Second paragraph.\n"
        "\n"
        "`--model` `a`|`b`\n"
        ": The *model*,\n"
        "  continued.\n"
        "\n"
        "    tool-ctl --x \"a b\"\n"
        "    .hidden\n");
    // The title is uppercased and its section number split off, and the first line becomes the
    // NAME section. Hyphens become \-, backquoted text becomes bold and starred text italic. A
    // blank line gives .PP, but not right after a heading. A term followed by ": " gives .TP, with
    // its indented continuation lines unindented. Lines indented by four spaces form an indented
    // no-fill block, where a leading dot is still guarded with \&.
    EXPECT_EQ(roff,
              ".TH TOOL-CTL 1 \"2026-12-12\" \"Tarnel 0.1.0\" \"User Commands\"\n"
              ".SH NAME\n"
              "tool\\-ctl \\- does \\fB\\-\\-things\\fR\n"
              ".SH \"SEE THIS\"\n"
              "First \\fIword\\fR and a well-known \\fB\\-\\-flag\\fR.\n"
              "Same paragraph.\n"
              ".PP\n"
              "Second paragraph.\n"
              ".TP\n"
              "\\fB\\-\\-model\\fR \\fBa\\fR|\\fBb\\fR\n"
              "The \\fImodel\\fR,\n"
              "continued.\n"
              ".PP\n.RS 4\n.nf\n"
              "tool\\-ctl \\-\\-x \"a b\"\n"
              "\\&.hidden\n"
              ".fi\n.RE\n");
}

TEST(ManPage, EscapesWhatRoffWouldReadAsItsOwn) {
    const std::string roff =
        Roff("# t(1) - s\n## SAY \"HI\" \\o/\n.starts with a dot\n'quote \\fB back\\slash\n");
    // Inside a quoted .SH argument, a double quote becomes \(dq and a backslash becomes \e.
    EXPECT_NE(roff.find("\n.SH \"SAY \\(dqHI\\(dq \\eo/\"\n"), std::string::npos) << roff;
    // A text line starting with '.' or '\'' would be read as a roff request, so it is prefixed
    // with \&.
    EXPECT_NE(roff.find("\n\\&.starts with a dot\n"), std::string::npos) << roff;
    EXPECT_NE(roff.find("\n\\&'quote \\efB back\\eslash\n"), std::string::npos) << roff;
}

TEST(ManPage, RefusesAMalformedSourceNamingTheLine) {
    struct Case {
        const char* markup;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1: the first line must be"},
        {"tool(1) - no hash\n", "line 1: the first line must be"},
        {"# tool - no section\n", "line 1: the first line must be"},
        {"# t(1) - s\n## A\nan `open code span\n", "line 3: a ` or * left open"},
        {"# t(1) - s\n## A\nterm\n: an *open placeholder\n", "line 4: a ` or * left open"},
        {"# t(1) - s\n## A\n: no term\n", "line 3: ': ' text without a term"},
        {"# t(1) - s\n### A\n", "line 2: only '## ' headings"},
        {"# t(1) - s\n##  \n", "line 2: a heading without a name"},
    };
    for (const Case& c : cases) {
        std::string roff, error;
        EXPECT_FALSE(Convert(c.markup, kInfo, roff, error)) << c.markup;
        // rfind(prefix, 0) == 0 checks only that the error starts with the expected text, so the
        // wording after the reason can change without breaking these cases.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.markup << " -> " << error;
    }
}

}  // namespace
