// Declared sizes on the command line: reported as such with the size
// browsers show, left whole by correct, and corrected on request.
#include "cli/CliRun.h"
#include "cli/Options.h"
#include "support/DensityFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// An unknown name fails the test and falls back to the first case, because a reference has to be
// returned.
const DensityCase& Named(const char* name)
{
    for (const DensityCase& c : DensityCases())
        if (std::string(c.name) == name)
            return c;
    ADD_FAILURE() << name;
    return DensityCases().front();
}

}  // namespace

TEST(CliDeclared, ReportedLeftWholeAndCorrectedOnlyWhenAsked)
{
    // The runs use this folder as their working folder, so the expected output can hold bare names
    // such as a.jpg.
    const TempDir dir;
    const DensityCase& declared = Named("2x1x-144x72dpi-ii-short");
    const DensityCase& stale = Named("halves-down-601x401");
    const Bytes declaredBytes = MakeDensityJpeg(declared);
    dir.Write("a.jpg", declaredBytes);
    dir.Write("b.jpg", MakeDensityJpeg(stale));

    // A declared file needs nothing: alone it passes check as a gate.
    ProgramRun run = RunCli({"check", "a.jpg"}, {}, dir.path());
    EXPECT_EQ(run.status, 0);
    run = RunCli({"check", "a.jpg", "b.jpg"}, {}, dir.path());
    // One stale file is enough for status 3; the declared one beside it adds nothing to that.
    EXPECT_EQ(run.status, 3);
    // The outcome is padded to 16 characters and the middle column to 20, with three spaces
    // between columns. The 24 characters of "shown at 300x400 (2x/1x)" overflow theirs, which
    // pushes the path right instead of cutting the text.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "declared           shown at 300x400 (2x/1x)   a.jpg",
                                  "needs correcting   300x200 -> 601x401     b.jpg",
                              }));
    // The comparison ends before " in ", leaving the rest of the summary line open.
    EXPECT_EQ(run.err.substr(0, run.err.find(" in ")), "1 needs correcting, 0 right, 1 declared, 0 skipped, 0 failed");

    run = RunCli({"correct", "--json", "a.jpg", "b.jpg"}, {}, dir.path());
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // The shown size follows from the frame and the density: 600 / 2 = 300 across and 400 / 1 =
    // 400 down, which is what the Exif fields already say.
    EXPECT_EQ(lines[0], "{\"path\":\"a.jpg\",\"outcome\":\"declared\",\"exif\":[300,400],\"frame\":[600,400],"
                        "\"reason\":\"shown at 300x400 (2x/1x)\"}");
    EXPECT_EQ(JsonField(lines[1], "outcome"), "corrected");
    // Compared byte for byte, so even a rewrite that kept the sizes but changed something else
    // would fail.
    EXPECT_EQ(ReadFileBytes(dir.path() + "/a.jpg"), declaredBytes);
    EXPECT_EQ(ReadFileBytes(dir.path() + "/b.jpg"), MakeDensityJpeg(stale, 601, 401));
    EXPECT_EQ(run.err.substr(0, run.err.find(" in ")), "1 corrected, 0 right, 1 declared, 0 skipped, 0 failed");

    // This relies on the plain correct above having left a.jpg declared, and has to come before
    // the next run, which rewrites it.
    run = RunCli({"check", "--include-declared", "a.jpg"}, {}, dir.path());
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "needs correcting   300x400 -> 600x400; declared, shown at 300x400 (2x/1x)   a.jpg",
                              }));
    run = RunCli({"correct", "--include-declared", "a.jpg"}, {}, dir.path());
    EXPECT_EQ(run.status, 0);
    // Here the outcome column is only 9 wide, the length of "corrected", and the reason says "was
    // shown" since the file has changed by then.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "corrected   300x400 -> 600x400; declared, was shown at 300x400 (2x/1x)   a.jpg",
                              }));
    EXPECT_EQ(ReadFileBytes(dir.path() + "/a.jpg"), MakeDensityJpeg(declared, 600, 400));
}

TEST(CliDeclared, IncludeDeclaredIsAFlag)
{
    EXPECT_TRUE(cli::ParseOptions({"correct", "--include-declared", "x.jpg"}).includeDeclared);
    EXPECT_FALSE(cli::ParseOptions({"correct", "x.jpg"}).includeDeclared);
    // The flag takes no value, so even an affirmative one is a usage error.
    EXPECT_THROW(cli::ParseOptions({"correct", "--include-declared=yes", "x.jpg"}), cli::UsageError);
    EXPECT_NE(cli::HelpText().find("--include-declared"), std::string::npos);
}
