#include "commands/command_line.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsByTheQuotingRulesOfAnExecKey) {
    const struct {
        const char* text;
        Arguments arguments;
    } cases[] = {
        {"pactl set-sink-volume @DEFAULT_SINK@ +5%",
         {"pactl", "set-sink-volume", "@DEFAULT_SINK@", "+5%"}},
        {"  spaced \t out\nlines  ", {"spaced", "out", "lines"}},
        {"", {}},
        {"   ", {}},
        {R"(echo "two words" "" a"b c"d)", {"echo", "two words", "", "ab cd"}},
        {R"(echo "\" \` \$ \\ \n")", {"echo", R"(" ` $ \ \n)"}},
        // Nothing of a shell: single quotes, variables, globs, operators and an unquoted
        // backslash are ordinary characters.
        {R"(echo 'a b' $HOME * ; | back\slash ~)",
         {"echo", "'a", "b'", "$HOME", "*", ";", "|", R"(back\slash)", "~"}},
        {"app %f %F %u %U %i %c %k %d %D %n %N %v %m", {"app"}},
        {"app --file=%f 100%% %%f 50% %x %", {"app", "--file=", "100%", "%f", "50%", "%x", "%"}},
        {R"(app "%u" "100%%")", {"app", "", "100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CommandLine line = SplitCommandLine(c.text);
        EXPECT_FALSE(line.unclosedQuote);
        EXPECT_EQ(line.arguments, c.arguments);
    }
}

TEST(CommandLine, AnUnclosedQuoteIsSaid) {
    for (const char* text : {R"(echo "open)", R"(echo "escaped \")", R"(")"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(SplitCommandLine(text).unclosedQuote);
    }
}

}  // namespace
