/*
 * Turns the argument strings into one Options value in a single pass from left to right, then
 * checks which settings may stand together. ParseOptions does this with small lambdas that share
 * the loop's index and the Options being filled. A refusal goes through Fail, which throws, so a
 * caller gets either a checked Options or a UsageError with one line of reason. The usage and help
 * texts are put together here as well, with the thread defaults taken from the constants the
 * program runs with.
 */
#include "cli/Options.h"

#include <cstdlib>

namespace cli {

namespace {

// Never returns, so the code after a failed check needs no else and no dummy return value.
[[noreturn]] void Fail(std::string reason) { throw UsageError{std::move(reason)}; }

// Takes plain decimal digits and nothing else: a sign, a space or a suffix, as in "+8" or "8x", is
// refused. The result is never 0, which leaves 0 in Options::jobs to mean "not given".
unsigned ParseJobs(const std::string& text)
{
    unsigned long n = 0;
    // Six digits keep n at 999999 or less, far from overflow. Longer text may wrap n in the loop,
    // but digits is already false by then. Leading zeros count: "000008" is 8, "0000008" is
    // refused.
    bool digits = !text.empty() && text.size() <= 6;
    for (const char c : text) {
        if (c < '0' || c > '9')
            digits = false;
        else
            n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    // digits has to be tested as well as the range: "1x2" leaves n at 12, which alone would pass.
    if (!digits || n < 1 || n > kMaxJobs)
        Fail("--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not '" + text + "'");
    return static_cast<unsigned>(n);
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    bool haveCommand = false;
    bool optionsEnded = false;
    // The first operand is the command and every later one a path, so "check check" checks a file
    // named check. Options may stand before the command.
    auto operand = [&](const std::string& arg) {
        if (haveCommand) {
            options.paths.push_back(arg);
            return;
        }
        if (arg == "check")
            options.mode = JobMode::Check;
        else if (arg == "correct")
            options.mode = JobMode::Correct;
        else if (arg == "undo")
            options.undo = true;
        else
            Fail("unknown command '" + arg + "' (check, correct or undo)");
        haveCommand = true;
    };
    // An empty journalPath stands for "not given", so an empty value must be refused: stored, it
    // would pass for no journal at all.
    auto setJournal = [&](const std::string& path) {
        if (!options.journalPath.empty())
            Fail("--journal is given twice");
        if (path.empty())
            Fail("--journal needs a file");
        options.journalPath = path;
    };
    // Same rule as for the journal. "-" is stored as it is.
    auto setList = [&](const std::string& path) {
        if (!options.listPath.empty())
            Fail("--files-from is given twice");
        if (path.empty())
            Fail("--files-from needs a file ('-' for standard input)");
        options.listPath = path;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The value of an option: joined with '=' (long) or directly (short),
        // else the next argument.
        auto value = [&](const std::string& name, std::string joined, bool hasJoined) -> std::string {
            // hasJoined, not an empty joined, decides: "--journal=" has an empty value and must
            // not swallow the next argument.
            if (hasJoined)
                return joined;
            if (i + 1 >= args.size())
                Fail(name + " needs a value");
            // Moves the outer loop's index on, so the value is not parsed again as an argument. It
            // is taken whatever it looks like: "--journal --json" names a file "--json".
            return args[++i];
        };
        // Has to come first: the length test also catches an empty argument, so arg[0] and arg[1]
        // exist for everything below.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operand(arg);  // "-" alone is a file of that name
            continue;
        }
        if (arg == "--") {
            // Only the first "--" is dropped; a second one is an operand like any other.
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            // Only the first '=' splits: "--journal=a=b" gives the name "--journal" and the value
            // "a=b". Without one, eq is npos and substr takes the whole argument.
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(0, eq);
            const bool hasValue = eq != std::string::npos;
            const std::string joined = hasValue ? arg.substr(eq + 1) : std::string();
            // Refuses even an empty value, as in "--json=", since hasValue tells only that there
            // was a '='.
            auto flag = [&](bool& field) {
                if (hasValue)
                    Fail(name + " takes no value");
                field = true;
            };
            // Names must match in full; a shortened one such as "--rec" is unknown. A repeated
            // flag changes nothing, and of several --jobs the last one stands.
            if (name == "--recursive")
                flag(options.recursive);
            else if (name == "--follow")
                flag(options.follow);
            else if (name == "--json")
                flag(options.json);
            else if (name == "--quiet")
                flag(options.quiet);
            else if (name == "--keep-mtime")
                flag(options.keepModified);
            else if (name == "--no-sync")
                flag(options.noSync);
            else if (name == "--include-declared")
                flag(options.includeDeclared);
            else if (name == "--null")
                flag(options.nulSeparated);
            else if (name == "--help")
                flag(options.help);
            else if (name == "--version")
                flag(options.version);
            else if (name == "--jobs")
                options.jobs = ParseJobs(value(name, joined, hasValue));
            else if (name == "--files-from")
                setList(value(name, joined, hasValue));
            else if (name == "--journal")
                setJournal(value(name, joined, hasValue));
            else
                Fail("unknown option '" + name + "'");
            continue;
        }
        // Walks a group of letters: "-rqj8" sets recursive and quiet, then j takes "8" as its
        // value.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const char c = arg[k];
            // False on the last letter, which makes value() look to the next argument, as in "-j
            // 8".
            const bool rest = k + 1 < arg.size();
            switch (c) {
            case 'r': options.recursive = true; break;
            case 'L': options.follow = true; break;
            case 'q': options.quiet = true; break;
            case '0': options.nulSeparated = true; break;
            case 'h': options.help = true; break;
            case 'j':
                options.jobs = ParseJobs(value("-j", arg.substr(k + 1), rest));
                // The rest of the argument was the value; without this its characters would be
                // read as further option letters.
                k = arg.size();
                break;
            case 'J':
                setJournal(value("-J", arg.substr(k + 1), rest));
                k = arg.size();
                break;
            default:
                Fail(std::string("unknown option '-") + c + "'");
            }
        }
    }
    // Before the checks below, so "--help" works without a command or a path. A malformed argument
    // has already thrown by now, even next to --help.
    if (options.help || options.version)
        return options;
    if (!haveCommand)
        Fail("no command (check, correct or undo)");
    // undo leaves mode at its default, Check, so it has to be exempted by name here.
    if (!options.journalPath.empty() && !options.undo && options.mode != JobMode::Correct)
        Fail("--journal goes with correct or undo: check writes nothing");
    if (options.undo) {
        // An option added to Options is accepted with undo unless it is tested here too.
        if (!options.listPath.empty() || options.recursive || options.follow || options.includeDeclared
            || options.nulSeparated || options.jobs != 0)
            Fail("undo takes journals, and of the options only --journal, --json, -q, --keep-mtime and --no-sync");
        if (options.paths.empty())
            Fail("no journal (name the journals of the runs to undo)");
        return options;
    }
    // Paths and a list may be given together; only the lack of both is refused.
    if (options.paths.empty() && options.listPath.empty())
        Fail("no path (name files or folders, or --files-from a list)");
    return options;
}

const char* UsageText()
{
    // A string literal, so the pointer stays valid for the whole run.
    return "Usage: quorvale-cli check|correct [OPTION]... PATH...\n"
           "       quorvale-cli check|correct [OPTION]... --files-from FILE\n"
           "       quorvale-cli undo [OPTION]... JOURNAL...\n";
}

std::string HelpText()
{
    // The std::string comes first because two C strings cannot be joined with +.
    return std::string(UsageText()) +
           "\n"
           "Compares the Exif PixelXDimension and PixelYDimension of JPEG files with the\n"
           "frame's width and height and, where they differ, writes the frame's size into\n"
           "those two values, changing nothing else in the file.\n"
           "\n"
           "  check     report each file; opens nothing for writing\n"
           "  correct   correct every file whose Exif sizes disagree\n"
           "  undo      put back the bytes the runs recorded in JOURNAL wrote, newest\n"
           "            first; a file changed since is left as it is\n"
           "\n"
           "A file is taken whatever its name. A folder is passed over unless -r is given.\n"
           "\n"
           "  -r, --recursive        take every .jpg and .jpeg file (any letter case) under\n"
           "                         a folder, at any depth, in sorted order\n"
           "  -L, --follow           with -r, take the links under a folder too (to files\n"
           "                         and folders); without it they are skipped\n"
           "      --files-from FILE  read the paths from FILE, one a line ('-': standard\n"
           "                         input); read as it comes, never held whole\n"
           "  -0, --null             paths in FILE end with NUL (find -print0)\n"
           "      --json             one JSON object a line: path, outcome, exif, frame,\n"
           "                         reason\n"
           "  -q, --quiet            show only failed files; no summary, no progress\n"
           "  -j, --jobs N           run N files at once (default " +
           std::to_string(kDefaultJobs) + ", " + std::to_string(kShareJobs) +
           " on a network share);\n"
           "                         output keeps the order\n"
           "  -J, --journal FILE     before each file is written, append what puts it back\n"
           "                         to FILE (JSON lines; correct and undo)\n"
           "      --keep-mtime       put a corrected file's modification time back (undo:\n"
           "                         the one the journal holds)\n"
           "      --no-sync          do not wait for the corrections to reach the disk\n"
           "      --include-declared correct declared sizes too: browsers then show those\n"
           "                         images at their frame size, not the size declared\n"
           "  -h, --help             show this help\n"
           "      --version          show the version\n"
           "\n"
           "Each file gets one line on standard output: corrected, right, needs correcting\n"
           "(check), declared, skipped (nothing to correct) or failed (a file error); a\n"
           "summary follows on standard error. Declared: the Exif sizes are the frame\n"
           "scaled by 72 / its XResolution and YResolution (per inch or centimetre), the\n"
           "size browsers show it at; such a file is left as it is.\n"
           "\n"
           "undo gives each file one line: undone, as before, skipped (changed since the\n"
           "run: never written) or failed.\n"
           "\n"
           "Exit status: 0 no file failed (undo: every file is as before), 1 a file failed\n"
           "(undo: one could not be put back) or the journal could not be written, 2\n"
           "usage error, 3 (check) some file needs correcting and none failed, 130, 143\n"
           "or 129 stopped by Ctrl+C, SIGTERM or SIGHUP (between files), 141 output pipe\n"
           "closed.\n";
}

}  // namespace cli
