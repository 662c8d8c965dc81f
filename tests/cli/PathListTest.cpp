// The list of --files-from, read in pieces of any size, and the options.
#include "cli/Options.h"
#include "cli/PathList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Hands the text over a few bytes at a time, as a pipe may.
class Trickle : public cli::Input {
public:
    // One `Read` gives at most `step` bytes, so a small step puts read boundaries inside names and
    // right beside separators.
    Trickle(std::string text, std::size_t step) : m_text(std::move(text)), m_step(step) {}
    long Read(char* buffer, std::size_t size, long&) override
    {
        // At the end of the text `n` is 0, which the list takes as the end of its input. Eight
        // bytes with a step of 3 come as 3, 3, 2 and then 0.
        const std::size_t n = std::min({size, m_step, m_text.size() - m_at});
        std::memcpy(buffer, m_text.data() + m_at, n);
        m_at += n;
        return static_cast<long>(n);
    }

private:
    std::string m_text;
    std::size_t m_step;
    std::size_t m_at = 0;
};

// Drains a list into a vector. The cut flag belongs to the path just handed out, so it is asked
// before the next `Next` and joined to the text, letting one comparison check both.
std::vector<std::string> ReadAll(const std::string& text, char separator, std::size_t step,
                                 std::size_t maxLength = std::size_t{1} << 20)
{
    cli::PathList list(std::make_unique<Trickle>(text, step), separator, maxLength);
    std::vector<std::string> paths;
    std::string path;
    while (list.Next(path))
        paths.push_back(list.Cut() ? path + "<cut>" : path);
    return paths;
}

}  // namespace

TEST(PathList, PathsAcrossReadsAndBuffers)
{
    const std::string longName(100000, 'n');  // longer than the list's buffer
    const std::vector<std::string> want = {"a.jpg", "dir/b c.jpg", longName, "last"};
    // The last step is longer than the whole text, so there only the room the list offers limits a
    // read.
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{70000}, std::size_t{1} << 20}) {
        // The empty line gives no path, and the last name counts without a line end after it.
        EXPECT_EQ(ReadAll("a.jpg\n\ndir/b c.jpg\n" + longName + "\nlast", '\n', step), want) << step;
        // The literal has 19 characters; the count of 20 takes in its closing NUL too, so an empty
        // entry also stands before the long name.
        EXPECT_EQ(ReadAll(std::string("a.jpg\0\0dir/b c.jpg\0", 20) + longName + '\0' + "last" + '\0', '\0', step),
                  want)
            << step;
    }
    // A line end inside a NUL-separated name is the name's.
    EXPECT_EQ(ReadAll(std::string("x\ny\0", 4), '\0', 2), std::vector<std::string>{"x\ny"});
    // Empty input gives no path at all, not one empty path.
    EXPECT_EQ(ReadAll("", '\n', 1), std::vector<std::string>{});
    EXPECT_EQ(ReadAll("a\r\n", '\n', 1),
              std::vector<std::string>{cli::kListLinesMayEndInReturn ? "a" : "a\r"});
}

TEST(PathList, LongLinesAreCutAndANulWithoutDashZeroStopsTheList)
{
    for (std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
        // Kept only up to the limit, and the list goes on after it.
        EXPECT_EQ(ReadAll("abc\n" + std::string(200000, 'x') + "\nlast\n", '\n', step, 8),
                  (std::vector<std::string>{"abc", "xxxxxxxx<cut>", "last"}))
            << step;
        // The literal is in two parts because `\0` followed by `12` would be read as the single
        // octal escape `\012`. Eight characters just fit the limit of 8; the ninth makes a cut.
        EXPECT_EQ(ReadAll(std::string("12345678\0" "123456789\0", 19), '\0', step, 8),
                  (std::vector<std::string>{"12345678", "12345678<cut>"}))
            << step;
        // The line holding the NUL is not handed out, nor any after it.
        std::vector<std::string> got;
        cli::PathList list(std::make_unique<Trickle>(std::string("a\nb\0c\nd\n", 8), step), '\n');
        std::string path;
        EXPECT_THROW(
            {
                while (list.Next(path))
                    got.push_back(path);
            },
            cli::ListHoldsNul);
        // Even when one read brings the NUL along with the first line, that line is handed out
        // before the throw.
        EXPECT_EQ(got, std::vector<std::string>{"a"}) << step;
    }
}

TEST(Options, FormsOfTheSameCommandLine)
{
    struct Case {
        std::vector<std::string> args;
        unsigned jobs;
        std::vector<std::string> paths;
    } cases[] = {
        {{"correct", "-rq", "--jobs=8", "a"}, 8, {"a"}},
        {{"-j8", "correct", "-r", "-q", "a"}, 8, {"a"}},
        {{"correct", "-qrj", "8", "a"}, 8, {"a"}},
        {{"correct", "-r", "--quiet", "a", "--", "-j8"}, 0, {"a", "-j8"}},  // 0: not given
        {{"correct", "-", "-rq"}, 0, {"-"}},
    };
    for (const Case& c : cases) {
        // Each case sets both flags and has at least two arguments, as `args[1]` labels its
        // failures.
        const cli::Options o = cli::ParseOptions(c.args);
        EXPECT_EQ(o.mode, JobMode::Correct);
        EXPECT_EQ(o.jobs, c.jobs) << c.args[1];
        EXPECT_EQ(o.paths, c.paths) << c.args[1];
        EXPECT_TRUE(o.recursive && o.quiet) << c.args[1];
    }
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"check", "--jobs", "257", "a"},
                                               {"check", "--jobs", "1x", "a"},
                                               {"check", "--json=1", "a"},
                                               {"check", "a", "--jobs"},
                                               {"check", "--files-from", "a", "--files-from", "b"},
                                               {"fix", "a"}}) {
        EXPECT_THROW(cli::ParseOptions(bad), cli::UsageError) << bad[1];
    }
}
