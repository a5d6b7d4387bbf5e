/*
 * Checks the command-line parser on the instance words /Start and /Kill (in any case, and with --
 * spellings), on words it ignores, on errors that name the offending word, on the
 * simulated-keyboard options and on the help text.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

ParsedProgramArguments parse(std::vector<std::string> args) { return ParseProgramArguments(args); }

TEST(ProgramOptions, InstanceWordsInAnyCaseAndTheirLongSpellings) {
    for (const char* w : {"/Start", "/start", "/START", "--start", "--Start"}) {
        auto p = parse({w});
        EXPECT_TRUE(p.error.empty()) << w;
        EXPECT_TRUE(p.options.start) << w;
        EXPECT_FALSE(p.options.kill) << w;
    }
    for (const char* w : {"/Kill", "/kill", "/KILL", "--kill"}) {
        auto p = parse({w});
        EXPECT_TRUE(p.options.kill) << w;
        EXPECT_FALSE(p.options.start) << w;
    }
    auto both = parse({"/kill", "/start"});
    // Both words may be given together, and each sets its own flag.
    EXPECT_TRUE(both.options.kill && both.options.start);
}

TEST(ProgramOptions, OtherWordsAreIgnoredButUnknownOptionsNameTheWord) {
    // Words of a launcher, or a word with extra letters, change nothing.
    auto p = parse({"/Startx", "/Kil", "Start", "file.zkp"});
    EXPECT_TRUE(p.error.empty());
    EXPECT_FALSE(p.options.start || p.options.kill || p.options.simulate);

    // Each case must fail with an error containing the named word. An unknown model is quoted, a
    // missing value names its option, a bad or too large firmware number names the number, and
    // --model or --firmware without --simulate names --simulate.
    struct Case {
        std::vector<std::string> args;
        const char* named;  // the word the error must name
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"--simulate", "--model", "c"}, "'c'"},
        {{"--simulate", "--model"}, "--model"},
        {{"--simulate", "--firmware", "0xZZ"}, "0xZZ"},
        {{"--simulate", "--firmware=0x10000"}, "0x10000"},
        {{"--simulate", "--firmware", "12ab"}, "12ab"},
        {{"--simulate="}, "--simulate="},
        {{"--model", "b"}, "--simulate"},
        {{"--firmware", "0x0101"}, "--simulate"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        EXPECT_NE(r.error.find(c.named), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(ProgramOptions, SimulatedKeyboardOptions) {
    auto plain = parse({"--simulate"});
    EXPECT_TRUE(plain.options.simulate);
    EXPECT_TRUE(plain.options.statePath.empty());
    // Without --model the simulated keyboard is model A, and no firmware is set.
    EXPECT_EQ(plain.options.model, &kModelA);
    EXPECT_FALSE(plain.options.firmware);

    auto full = parse({"--simulate=/s/kb.state", "--model", "B", "--firmware", "0x0101", "/start"});
    ASSERT_TRUE(full.error.empty()) << full.error;
    EXPECT_EQ(full.options.statePath, "/s/kb.state");
    EXPECT_EQ(full.options.model, &kModelB);
    EXPECT_EQ(full.options.firmware, 0x0101);
    EXPECT_TRUE(full.options.start);

    auto joined = parse({"--simulate", "--model=a", "--firmware=258"});
    EXPECT_EQ(joined.options.model, &kModelA);
    // A firmware value without 0x is decimal, so 258 is 0x0102; model letters are accepted in
    // lower case.
    EXPECT_EQ(joined.options.firmware, 0x0102);
}

TEST(ProgramOptions, HelpNamesTheSignalsAndExitCodes) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    // The usage text must name the signals, both instance words, --simulate and the exit codes.
    std::string usage = ProgramUsage("tarnel");
    for (const char* needed : {"SIGUSR1", "SIGUSR2", "/Start", "/Kill", "--simulate", "exit codes"})
        EXPECT_NE(usage.find(needed), std::string::npos) << needed;
}

}  // namespace
}  // namespace tarnel
