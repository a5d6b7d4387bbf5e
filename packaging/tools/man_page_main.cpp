// tarnel_manpage: turns a manual page source into roff at build time (the form is in man_page.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "man_page.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: tarnel_manpage SOURCE OUTPUT DATE SOURCE-LINE\n"
                  "Writes the roff text of the manual page SOURCE to OUTPUT.");
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: tarnel_manpage SOURCE OUTPUT DATE SOURCE-LINE (see --help)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string markup{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        std::fprintf(stderr, "tarnel_manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string roff, error;
    if (!tarnel::manpage::Convert(markup, {argv[3], argv[4]}, roff, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!(out << roff) || !out.flush()) {
        std::fprintf(stderr, "tarnel_manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
