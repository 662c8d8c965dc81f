// Sizes that declare how browsers show an image: the rule, the reading of
// IFD0's density, what the per-file job makes of each case, and the dialog.
#include "engine/FileJob.h"
#include "exif/Density.h"
#include "res/resource.h"
#include "support/DensityFiles.h"
#include "support/DialogFixture.h"
#include "support/JpegMaker.h"

namespace {

// True when the Exif size equals the stored frame on both axes. The tests below derive from it
// which outcome a case that is not declared must have.
bool IsRight(const DensityCase& c)
{
    return c.exifWidth == static_cast<std::uint32_t>(c.frameWidth)
           && c.exifHeight == static_cast<std::uint32_t>(c.frameHeight);
}

}  // namespace

TEST(DensityRule, RoundsHalvesUpExactlyAndRefusesWhatBrowsersRefuse)
{
    // Each expected size is frame x 72 / dpi, worked out per axis. At 144 dpi a width of 601 gives
    // 300.5 and rounds to 301; at 144.0001 dpi it falls just short of the half and gives 300. At
    // 720/7 dpi, 605 gives exactly 423.5, so 424. For unit 3 the resolution is per centimetre:
    // 7200/127 x 2.54 is 144 dpi.
    struct Case {
        const char* name;
        std::uint16_t unit;
        Rational x, y;
        std::uint32_t frameW, frameH;
        bool ok;
        std::uint64_t w, h;
    } cases[] = {
        {"144 dpi", 2, {144, 1}, {144, 1}, 600, 400, true, 300, 200},
        {"halves up", 2, {144, 1}, {144, 1}, 601, 401, true, 301, 201},
        {"just below a half", 2, {1440001, 10000}, {1440001, 10000}, 601, 401, true, 300, 200},
        {"x and y apart", 2, {144, 1}, {72, 1}, 600, 400, true, 300, 400},
        {"720/7 dpi tie", 2, {720, 7}, {720, 7}, 605, 405, true, 424, 284},
        {"centimetres", 3, {7200, 127}, {7200, 127}, 600, 400, true, 300, 200},
        {"57 per cm", 3, {57, 1}, {57, 1}, 600, 400, true, 298, 199},
        {"no unit given", 0, {144, 1}, {144, 1}, 600, 400, false, 0, 0},
        {"unit 1", 1, {144, 1}, {144, 1}, 600, 400, false, 0, 0},
        {"unit 4", 4, {144, 1}, {144, 1}, 600, 400, false, 0, 0},
        {"zero denominator", 2, {144, 0}, {144, 1}, 600, 400, false, 0, 0},
        {"zero resolution", 2, {144, 1}, {0, 1}, 600, 400, false, 0, 0},
        // The largest terms: nothing overflows.
        {"tiny resolution, inches", 2, {1, 0xFFFFFFFF}, {0xFFFFFFFF, 1}, 65535, 1, true,
         20265889080803400ull, 0},
        {"tiny resolution, cm", 3, {1, 0xFFFFFFFF}, {1, 0xFFFFFFFF}, 65535, 65535, true, 7978696488505276ull,
         7978696488505276ull},
    };
    for (const Case& c : cases) {
        DisplayDensity density;
        // Unit 0 stands for a file with no unit entry, so the flag is left off for that case
        // alone.
        density.bUnit = c.unit != 0;
        density.unit = c.unit;
        density.bXResolution = density.bYResolution = true;
        density.xResolution = c.x;
        density.yResolution = c.y;
        std::uint64_t w = 0, h = 0;
        EXPECT_EQ(DensityCorrectedSize(density, c.frameW, c.frameH, w, h), c.ok) << c.name;
        // The sizes are compared only where the rule accepts; what a refusal leaves in w and h is
        // not fixed here. A size that rounds to 0 is still accepted, as the first of the tiny
        // resolutions shows.
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.name;
            EXPECT_EQ(h, c.h) << c.name;
        }
    }
    // The YResolution flag keeps its default, so the one good axis must not be enough.
    DisplayDensity missing;
    missing.bUnit = true;
    missing.unit = 2;
    missing.bXResolution = true;
    missing.xResolution = {144, 1};
    std::uint64_t w = 0, h = 0;
    EXPECT_FALSE(DensityCorrectedSize(missing, 600, 400, w, h)) << "no YResolution";
}

TEST(DensityRule, FactorTexts)
{
    // The factor is dpi / 72: 96 / 72 is 1.333, cut to "1.33x", and 36 / 72 is "0.5x". Axes that
    // agree give one factor; 144 by 72 gives both, x first.
    const struct {
        std::uint16_t unit;
        Rational x, y;
        const char* text;
    } cases[] = {
        {2, {144, 1}, {144, 1}, "2x"},   {2, {96, 1}, {96, 1}, "1.33x"},   {2, {36, 1}, {36, 1}, "0.5x"},
        {2, {144, 1}, {72, 1}, "2x/1x"}, {3, {7200, 127}, {7200, 127}, "2x"}, {2, {216, 1}, {216, 1}, "3x"},
    };
    for (const auto& c : cases) {
        // None of the presence flags is set, so the text has to come from the unit and the two
        // rationals alone.
        DisplayDensity density;
        density.unit = c.unit;
        density.xResolution = c.x;
        density.yResolution = c.y;
        EXPECT_EQ(DensityFactorText(density), c.text);
    }
}

TEST(DisplayDensityReader, ReadsInBoundsOnlyWhateverTheBlocks)
{
    const DensityCase& base = DensityCases().front();
    const Bytes tiff = DensityTiff(base);
    const Bytes file = App1File(ExifPayload(tiff));
    // Small blocks, few held: the rationals are fetched apart from IFD0.
    for (const std::size_t block : {std::size_t{4096}, std::size_t{7}, std::size_t{1}}) {
        // The block size is the second argument and the number of blocks held the third. With
        // blocks of one byte, each value spans several blocks and most are dropped before the read
        // is over.
        const CExifImage image(file, block, 2);
        DisplayDensity density;
        ReadDisplayDensity(image, density);
        EXPECT_TRUE(density.bUnit && density.bXResolution && density.bYResolution) << block;
        EXPECT_EQ(density.xResolution.num, 144u);
        EXPECT_EQ(density.yResolution.den, 1u);
        EXPECT_EQ(density.unit, 2);
    }
    // Cut inside the Y rational: X is read, Y is not there; cut inside IFD0:
    // nothing past the cut is.
    const std::size_t rationals = 6 + 6 + 8 + 2 + 12 * 4 + 4;  // file offset of X's rational
    // The cuts fall at 86, 78 and 39: halfway through Y, halfway through X, and within the second
    // IFD entry. Only the first leaves all eight bytes of X, which is what cut > rationals + 8
    // says below.
    for (const std::size_t cut : {rationals + 12, rationals + 4, std::size_t{6 + 6 + 8 + 2 + 12 + 5}}) {
        const CExifImage image(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
        DisplayDensity density;
        ReadDisplayDensity(image, density);
        EXPECT_EQ(density.bXResolution, cut > rationals + 8) << cut;
        EXPECT_FALSE(density.bYResolution) << cut;
    }
    // A rational's offset that points anywhere (past the end, at the top of
    // 32 bits) reads nothing.
    for (const std::uint32_t offset : {0x00FFFFFFu, 0xFFFFFFF8u, 0xFFFFFFFFu}) {
        Bytes bad = file;
        const std::size_t field = 6 + 6 + 8 + 2 + 8;  // X's entry's value field (MM)
        // Stores the offset highest byte first, as the MM order wants: 0x00FFFFFF becomes 00 FF FF
        // FF.
        for (int i = 0; i < 4; ++i)
            bad[field + i] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
        const CExifImage image(bad);
        DisplayDensity density;
        ReadDisplayDensity(image, density);
        EXPECT_FALSE(density.bXResolution) << offset;
        // Y has an offset of its own, so a bad one for X must not cost Y its value.
        EXPECT_TRUE(density.bYResolution) << offset;
    }
}

TEST(DeclaredSizes, EachCaseJudgedAndWrittenOrLeftByteForByte)
{
    const TempDir dir;
    for (const DensityCase& c : DensityCases()) {
        const Bytes original = MakeDensityJpeg(c);
        // The same case with the frame's size in its Exif entries, which is what a correction has
        // to produce byte for byte.
        const Bytes corrected = MakeDensityJpeg(c, static_cast<std::uint32_t>(c.frameWidth),
                                                static_cast<std::uint32_t>(c.frameHeight));
        const std::string path = dir.Write(std::string(c.name) + ".jpg", original);

        // The default options only judge. Had this run written to the file, the correcting run
        // below would find a stale file already Right instead of reporting Corrected.
        JobOptions check;
        const FileReport report = RunFileJob(path.c_str(), check);
        // Declared is tried first, because a declared file's Exif size differs from its frame too
        // and would otherwise count as one to correct.
        const Outcome expected = c.declared  ? Outcome::Declared
                                 : IsRight(c) ? Outcome::Right
                                              : Outcome::NeedsCorrecting;
        EXPECT_EQ(report.outcome, expected) << c.name;
        EXPECT_EQ(report.declared, c.declared) << c.name;
        if (c.declared) {
            EXPECT_EQ(report.shownWidth, c.shownWidth) << c.name;
            EXPECT_EQ(report.shownHeight, c.shownHeight) << c.name;
        }

        JobOptions correct;
        correct.mode = JobMode::Correct;
        EXPECT_EQ(RunFileJob(path.c_str(), correct).outcome,
                  c.declared ? Outcome::Declared : IsRight(c) ? Outcome::Right : Outcome::Corrected)
            << c.name;
        // Declared files and right ones keep each byte; the others must equal the file built with
        // the frame's size.
        EXPECT_EQ(ReadFileBytes(path), c.declared || IsRight(c) ? original : corrected) << c.name;

        // Asked to, the correction takes declared files too.
        WriteFileBytes(path, original);
        correct.includeDeclared = true;
        check.includeDeclared = true;
        // The check comes before the correction, which changes the file and would leave nothing to
        // judge.
        const FileReport included = RunFileJob(path.c_str(), check);
        EXPECT_EQ(included.outcome, IsRight(c) ? Outcome::Right : Outcome::NeedsCorrecting) << c.name;
        // The option changes the outcome but not the finding: a declared file now needs correcting
        // and is still reported as declared.
        EXPECT_EQ(included.declared, c.declared) << c.name;
        EXPECT_EQ(RunFileJob(path.c_str(), correct).outcome, IsRight(c) ? Outcome::Right : Outcome::Corrected)
            << c.name;
        EXPECT_EQ(ReadFileBytes(path), IsRight(c) ? original : corrected) << c.name;
    }
}

TEST(DeclaredSizes, OnlyAFileWhoseSizesDifferReadsItsDensity)
{
    // The rationals' offset points 100 KB into the file, past the first
    // read: reading them costs a read, which only differing sizes pay for.
    const TempDir dir;
    DensityCase c = DensityCases().front();
    auto withFarRationals = [&](std::uint32_t exifW, std::uint32_t exifH) {
        Bytes file = MakeDensityJpeg(c, exifW, exifH);
        // TIFF offsets count from the TIFF header and not from the start of the file, so its
        // position is added wherever the file itself is addressed.
        const std::size_t tiff = TiffOffset(file);
        const std::size_t field = tiff + 8 + 2 + 8;  // XResolution's value field (MM)
        // 100000 is 0x000186A0, stored as 00 01 86 A0.
        for (int i = 0; i < 4; ++i)
            file[field + i] = static_cast<std::uint8_t>(100000u >> (24 - 8 * i));
        // Lengthens the file with zeros past the new offset, so the rational can be read there and
        // comes out as 0/0 instead of lying beyond the end.
        file.resize(tiff + 100000 + 16, 0);
        return file;
    };
    JobOptions options;
    // Keeps the image in the report, so that its count of reads can be asked for after the job is
    // done.
    options.keepImage = true;
    const std::string right = dir.Write("right.jpg", withFarRationals(600, 400));
    const FileReport rightReport = RunFileJob(right.c_str(), options);
    EXPECT_EQ(rightReport.outcome, Outcome::Right);
    // The one read is enough to find both sizes; as they agree, the far rational is not fetched.
    EXPECT_EQ(rightReport.image->Reads(), 1u);

    // 300 x 200 is what 144 dpi would declare for this frame, but the rational now reads 0/0 and
    // the rule refuses a zero denominator, so the file is stale and not declared.
    const std::string stale = dir.Write("stale.jpg", withFarRationals(300, 200));
    const FileReport staleReport = RunFileJob(stale.c_str(), options);
    EXPECT_EQ(staleReport.outcome, Outcome::NeedsCorrecting);  // its X resolution reads 0/0 there
    // The flag says that the rational was read, not that it is usable. The second read below is
    // the one that fetched it.
    EXPECT_TRUE(staleReport.density.bXResolution);
    EXPECT_EQ(staleReport.image->Reads(), 2u);
}

using DeclaredInDialog = DialogTest;

TEST_F(DeclaredInDialog, LeftWholeMarkedAndCountedAndPassedOverByF8)
{
    const auto& cases = DensityCases();
    // Returns a copy of the named case. An unknown name is recorded as a failure and gives the
    // first case, so the lines after it still have one to work with.
    auto find = [&](const char* name) {
        for (const DensityCase& c : cases)
            if (std::string(c.name) == name)
                return c;
        ADD_FAILURE() << name;
        return cases.front();
    };
    const DensityCase dense = find("2x-144dpi-mm-long");
    const DensityCase upscale = find("0.5x-36dpi-mm-long");
    const DensityCase turned = find("orientation-6");
    const DensityCase stale = find("halves-down-601x401");
    // The order of listing fixes the rows used below: a is 0, b is 1, c is 2, d is 3 and e is 4.
    const std::string a = List("a.jpg", MakeDensityJpeg(dense));
    List("b.jpg", MakeJpeg(20, 10));  // nothing to correct
    const std::string c = List("c.jpg", MakeDensityJpeg(upscale));
    const std::string d = List("d.jpg", MakeDensityJpeg(stale));
    const std::string e = List("e.jpg", MakeDensityJpeg(turned));

    dlg.SendCommand(IDC_CORRECT);
    EXPECT_EQ(TakeBoxes().back(), Box("Finish Correcting!"));
    EXPECT_EQ(ReadFileBytes(a), MakeDensityJpeg(dense));
    EXPECT_EQ(ReadFileBytes(c), MakeDensityJpeg(upscale));
    EXPECT_EQ(ReadFileBytes(e), MakeDensityJpeg(turned));
    // The one file of the five that gets written: its sizes differ and its density does not
    // account for them.
    EXPECT_EQ(ReadFileBytes(d), MakeDensityJpeg(stale, 601, 401));
    // The three counts add up to the five files, and outcomes that no file had are left out of the
    // line.
    EXPECT_EQ(dlg.m_stcStatus.GetWindowText(), "5 files: 1 corrected, 3 declared, 1 nothing to correct");
    EXPECT_EQ(dlg.m_lstFiles.GetItemMark(0), "@");
    EXPECT_EQ(dlg.m_lstFiles.GetItemTip(0),
              "Declared for high-density screens: shown at 300 x 200 (frame 600 x 400, 2x)");
    // At 0.5x the shown size is larger than the frame, 600 / 0.5 = 1200 by 400 / 0.5 = 800, so the
    // text does not speak of high-density screens.
    EXPECT_EQ(dlg.m_lstFiles.GetItemTip(2), "Declared display size: shown at 1200 x 800 (frame 600 x 400, 0.5x)");
    // Orientation 6 turns the image by a quarter, so 300 x 200 is shown as 200 x 300, while the
    // frame is given as stored.
    EXPECT_EQ(dlg.m_lstFiles.GetItemTip(4),
              "Declared for high-density screens: shown at 200 x 300 (frame 600 x 400, 2x)");

    // F8 stops at nothing wrong: only the file without Exif.
    dlg.PreTranslateKey(VK_F8, FALSE);
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 1);
    // With no other row to stop at, a second press has to end on the same one.
    dlg.PreTranslateKey(VK_F8, FALSE);
    EXPECT_EQ(dlg.m_lstFiles.GetCurSel(), 1);

    // Check shows the four numbers as they are; the status line says why
    // they differ.
    dlg.m_lstFiles.SetCurSel(0);
    dlg.SendCommand(IDC_CHECK);
    EXPECT_EQ(TakeBoxes(), (std::vector<RecordedBox>{
                               Box("Exif Info Width: 300, Height: 200 \r\nImage Info Width: 600, Height: 400")}));
    EXPECT_EQ(dlg.m_stcStatus.GetWindowText(),
              "Declared for high-density screens: shown at 300 x 200 (frame 600 x 400, 2x)");
    // Where the whole does not fit the line, a wording that keeps the shown
    // size, the frame and the factor (as turned, for a turned one).
    EXPECT_EQ(dlg.m_stcStatus.GetShorterText(), "Declared: shown at 300 x 200 (frame 600 x 400, 2x)");
    dlg.m_lstFiles.SetCurSel(4);
    dlg.SendCommand(IDC_CHECK);
    TakeBoxes();
    EXPECT_EQ(dlg.m_stcStatus.GetShorterText(), "Declared: shown at 200 x 300 (frame 600 x 400, 2x)");
    // The status line still has the shorter text of row 4, so an empty one here shows that
    // checking a file with nothing declared clears it.
    dlg.m_lstFiles.SetCurSel(1);
    dlg.SendCommand(IDC_CHECK);
    TakeBoxes();
    EXPECT_EQ(dlg.m_stcStatus.GetShorterText(), "");
}
