/*
 * Turns the small Markdown-like page form into man(7) roff. Convert builds a Converter, which
 * splits the markup into lines and drops a trailing carriage return from each. run checks the
 * title line, then walks the remaining lines one block at a time. Each step consumes one or more
 * lines by advancing m_at and writes to m_out. Two flags, m_paragraph and m_sectionStart, carry
 * over between steps and decide whether a .PP is due. The first failing step stops the walk, and
 * `roff` is assigned only after every line has been converted.
 */
#include "man_page.h"

#include <cctype>
#include <regex>
#include <sstream>
#include <vector>

namespace tarnel::manpage {
namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool isBlank(const std::string& s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    // Leading spaces and tabs are trimmed, and trailing ones along with a carriage return, so "
    // ab \t" gives "ab"; an all-blank line gives an empty string.
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A roff input line must not begin with a control character ('.' or '\'').
std::string guardLine(std::string line) {
    // The zero-width \& escape makes roff read the line as text rather than as a request.
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line.insert(0, "\\&");
    return line;
}

// Escapes one character of text; inside a literal a hyphen is a minus sign (options, commands),
// in prose it stays a hyphen.
void putChar(std::string& out, char c, bool literal) {
    if (c == '\\')
        out += "\\e";
    else if (c == '-' && literal)
        out += "\\-";
    else
        out += c;
}

// `code` in bold, *placeholder* in italic; false when a marker is left open.
bool inlineText(const std::string& text, std::string& out) {
    // A backtick toggles bold and a star toggles italic, but a star inside backticks stays a
    // literal star, so "`a*b`" gives \fBa*b\fR.
    bool bold = false, italic = false;
    for (char c : text) {
        if (c == '`') {
            bold = !bold;
            // When bold closes while an italic is still open, the font returns to italic rather
            // than roman.
            out += bold ? "\\fB" : (italic ? "\\fI" : "\\fR");
        } else if (c == '*' && !bold) {
            italic = !italic;
            out += italic ? "\\fI" : "\\fR";
        } else {
            putChar(out, c, bold);
        }
    }
    // A marker left open at the end of the line makes the caller report the line.
    return !bold && !italic;
}

std::string literalLine(const std::string& text) {
    std::string out;
    for (char c : text) putChar(out, c, true);
    return out;
}

// A macro argument in double quotes: a quote inside is written as roff's quote character.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += "\\(dq";
        else
            putChar(out, c, false);
    }
    return out + "\"";
}

class Converter {
public:
    Converter(const std::string& markup, const PageInfo& info) : m_info(info) {
        std::istringstream in(markup);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_lines.push_back(line);
        }
    }

    bool run(std::string& roff, std::string& error) {
        if (!title()) return fail(1, "the first line must be '# name(section) - summary'", error);
        for (m_at = 1; m_at < m_lines.size();) {
            // m_at is zero-based, so one is added to name the line the way an editor counts it.
            if (!step()) return fail(m_at + 1, m_problem, error);
        }
        roff = m_out.str();
        return true;
    }

private:
    bool fail(size_t lineNo, const std::string& what, std::string& error) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    }

    bool title() {
        static const std::regex form(R"(# ([A-Za-z0-9_.+-]+)\(([1-9][a-z]*)\) - (.+))");
        std::smatch m;
        if (m_lines.empty() || !std::regex_match(m_lines[0], m, form)) return false;
        std::string name = m[1], upper = name, summary;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!inlineText(trimmed(m[3]), summary)) return false;
        // The third .TH field is "User Commands" only for section exactly "1"; a section such as
        // "1x" gets an empty field.
        m_out << ".TH " << upper << ' ' << m[2] << ' ' << quoted(m_info.date) << ' '
              << quoted(m_info.source) << ' ' << quoted(m[2] == "1" ? "User Commands" : "") << '\n'
              << ".SH NAME\n" << literalLine(name) << " \\- " << summary << '\n';
        return true;
    }

    bool nextStartsTag() const {
        // A term is recognised by peeking one line ahead for a ": " line.
        return m_at + 1 < m_lines.size() && startsWith(m_lines[m_at + 1], ": ");
    }

    // One block of the page: a heading, a blank line, a literal block, a tagged paragraph or a
    // line of running text.
    bool step() {
        const std::string& line = m_lines[m_at];
        if (isBlank(line)) {
            m_paragraph = true;
            ++m_at;
            return true;
        }
        if (startsWith(line, "## ")) return heading(trimmed(line.substr(3)));
        // "## " is tested first, so only headings of another level reach this refusal.
        if (startsWith(line, "#")) return problem("only '## ' headings may follow the title");
        // Four-space indentation is a literal block only after a blank line; otherwise the line
        // falls through and is trimmed into running text.
        if (startsWith(line, "    ") && m_paragraph) return literalBlock();
        if (startsWith(line, ": ")) return problem("': ' text without a term line above it");
        if (nextStartsTag()) return tagged();
        return text(trimmed(line));
    }

    bool problem(const std::string& what) {
        m_problem = what;
        return false;
    }

    bool heading(const std::string& name) {
        if (name.empty()) return problem("a heading without a name");
        m_out << ".SH " << quoted(name) << '\n';
        m_paragraph = false;
        m_sectionStart = true;
        ++m_at;
        return true;
    }

    bool literalBlock() {
        m_sectionStart = false;
        m_out << ".PP\n.RS 4\n.nf\n";
        // Every consecutive line with four leading spaces is taken, and exactly four are stripped;
        // the rest keeps its indentation.
        for (; m_at < m_lines.size() && startsWith(m_lines[m_at], "    "); ++m_at)
            m_out << guardLine(literalLine(m_lines[m_at].substr(4))) << '\n';
        m_out << ".fi\n.RE\n";
        m_paragraph = false;
        return true;
    }

    bool tagged() {
        std::string term;
        if (!inlineText(trimmed(m_lines[m_at]), term)) return problem("a ` or * left open");
        m_sectionStart = false;
        m_out << ".TP\n" << guardLine(term) << '\n';
        ++m_at;
        // nextStartsTag guaranteed that this line starts with ": ", so the first two characters
        // are that marker.
        std::string first = m_lines[m_at].substr(2);
        if (!emit(trimmed(first))) return false;
        // Continuation lines need two leading spaces and stop at the first blank line;
        // deeper-indented lines continue the text too.
        for (++m_at; m_at < m_lines.size() && startsWith(m_lines[m_at], "  ") && !isBlank(m_lines[m_at]);
             ++m_at)
            if (!emit(trimmed(m_lines[m_at]))) return false;
        m_paragraph = false;
        return true;
    }

    bool text(const std::string& line) {
        // The first paragraph after a heading gets no .PP, because .SH already starts one.
        if (m_paragraph && !m_sectionStart) m_out << ".PP\n";
        m_paragraph = m_sectionStart = false;
        if (!emit(line)) return false;
        ++m_at;
        return true;
    }

    bool emit(const std::string& line) {
        std::string out;
        if (!inlineText(line, out)) return problem("a ` or * left open");
        m_out << guardLine(out) << '\n';
        return true;
    }

    const PageInfo& m_info;
    std::vector<std::string> m_lines;
    std::ostringstream m_out;
    size_t m_at = 0;
    bool m_paragraph = false;     // a blank line asks for a new paragraph before the next text
    bool m_sectionStart = false;  // nothing written since the last heading
    std::string m_problem;
};

}  // namespace

bool Convert(const std::string& markup, const PageInfo& info, std::string& roff, std::string& error) {
    return Converter(markup, info).run(roff, error);
}

}  // namespace tarnel::manpage
