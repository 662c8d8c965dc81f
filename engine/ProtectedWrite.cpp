#include "engine/ProtectedWrite.h"
#include "engine/WriteSeam.h"

#include "exif/ExifImage.h"

#include <algorithm>
#include <string>
#include <cstring>

namespace {

constexpr std::uint64_t kBlock = CExifImage::kBlockSize;

struct Seams {
    engine::BetweenValuesHook between;
    engine::BetweenValuesHook afterRecord;
    engine::BeforeWriteHook before;
    bool noHold = false;
};

Seams& TheSeams()
{
    static Seams seams;
    return seams;
}

[[noreturn]] void Changed(const CFile& file)
{
    throw CFileException(CFileException::changedSinceMeasured, 0, file.GetFilePath());
}

// Puts back the first count writes, last first; only inside the file's
// length now, so that a file another program cut short is not lengthened
// again.
void PutBackQuietly(CFile& file, const std::vector<PlannedWrite>& plan, std::size_t count)
{
    std::uint64_t length = 0;
    try {
        length = file.QueryStatus().length;
    } catch (...) {
        return;
    }
    for (std::size_t i = count; i-- > 0;) {
        const PlannedWrite& w = plan[i];
        if (w.at > length || w.old.size() > length - w.at)
            continue;
        try {
            file.Replace(w.at, w.old.data(), w.bytes.data(), w.old.size());
        } catch (...) {
        }
    }
}

// Reads what is at the patches now and checks it is what they expect; what
// goes in: one write when the patches all lie in one block (the bytes
// between them as just read), else one a patch.
std::vector<PlannedWrite> Plan(CFile& file, const std::vector<FilePatch>& patches)
{
    std::vector<PlannedWrite> writes;
    if (patches.empty())
        return writes;
    std::uint64_t lo = UINT64_MAX, hi = 0, first = UINT64_MAX, last = 0;
    for (const FilePatch& p : patches) {
        lo = std::min(lo, p.at);
        hi = std::max(hi, p.at + p.expected.size());
        first = std::min(first, p.at + p.offset);
        last = std::max(last, p.at + p.offset + p.bytes.size());
    }
    auto verify = [&](const FilePatch& p, const unsigned char* now) {
        if (std::memcmp(now, p.expected.data(), p.expected.size()) != 0)
            Changed(file);
    };
    if (hi - lo <= kBlock && first / kBlock == (last - 1) / kBlock) {
        std::vector<unsigned char> now(static_cast<std::size_t>(hi - lo));
        if (file.ReadAt(lo, now.data(), now.size()) != now.size())
            Changed(file);
        for (const FilePatch& p : patches)
            verify(p, now.data() + (p.at - lo));
        PlannedWrite w;
        w.at = first;
        w.old.assign(now.begin() + static_cast<std::ptrdiff_t>(first - lo),
                     now.begin() + static_cast<std::ptrdiff_t>(last - lo));
        w.bytes = w.old;
        for (const FilePatch& p : patches)  // in order, as separate writes would
            std::copy(p.bytes.begin(), p.bytes.end(), w.bytes.begin() + static_cast<std::ptrdiff_t>(p.at + p.offset - first));
        writes.push_back(std::move(w));
        return writes;
    }
    std::vector<std::vector<unsigned char>> now(patches.size());
    for (std::size_t i = 0; i < patches.size(); ++i) {
        now[i].resize(patches[i].expected.size());
        if (file.ReadAt(patches[i].at, now[i].data(), now[i].size()) != now[i].size())
            Changed(file);
        verify(patches[i], now[i].data());
    }
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const FilePatch& p = patches[i];
        PlannedWrite w;
        w.at = p.at + p.offset;
        w.bytes = p.bytes;
        w.old.assign(now[i].begin() + static_cast<std::ptrdiff_t>(p.offset),
                     now[i].begin() + static_cast<std::ptrdiff_t>(p.offset + p.bytes.size()));
        writes.push_back(std::move(w));
    }
    return writes;
}

// Writes what Plan found, in order, putting back those already in when one
// fails.
void Apply(CFile& file, const std::vector<PlannedWrite>& plan, const std::function<void()>& beforeEach)
{
    std::size_t done = 0;
    try {
        for (; done < plan.size(); ++done) {
            if (done > 0 && TheSeams().between)
                TheSeams().between(file.GetFilePath().c_str());
            beforeEach();
            file.Replace(plan[done].at, plan[done].bytes.data(), plan[done].old.data(), plan[done].bytes.size());
        }
    } catch (...) {
        // The one that failed was put back by Replace: the others go back
        // too, so that the file is as it was, not half written.
        PutBackQuietly(file, plan, done);
        throw;
    }
}

}  // namespace

namespace engine {
void SetBetweenValuesHook(BetweenValuesHook hook) { TheSeams().between = std::move(hook); }
void SetAfterRecordHook(BetweenValuesHook hook) { TheSeams().afterRecord = std::move(hook); }
void SetBeforeWriteHook(BeforeWriteHook hook) { TheSeams().before = std::move(hook); }
void SetNoHold(bool noHold) { TheSeams().noHold = noHold; }
}  // namespace engine

CProtectedWrite::CProtectedWrite(CFile& file, const CFileStatus& measured, const std::vector<FilePatch>& patches,
                                 const ProtectedWriteOptions& options)
    : m_file(file), m_measured(measured), m_options(options)
{
    m_held = !TheSeams().noHold && file.HoldAgainstWriters();
    try {
        // Checked once held: what another program did before the hold shows here.
        if (!file.QueryStatus().SameContentsAs(measured))
            Changed(file);
        if (TheSeams().before)
            TheSeams().before(file.GetFilePath().c_str(), file);
        m_plan = Plan(file, patches);
    } catch (...) {
        LetGo();
        throw;
    }
}

CProtectedWrite::~CProtectedWrite() { LetGo(); }

void CProtectedWrite::LetGo()
{
    if (m_held)
        m_file.LetWritersIn();
    m_held = false;
}

ProtectedWriteResult CProtectedWrite::Write(bool recorded)
{
    struct LetGoAtEnd {
        CProtectedWrite& write;
        ~LetGoAtEnd() { write.LetGo(); }
    } letGo{*this};
    ProtectedWriteResult result;
    result.held = m_held;
    CFile& file = m_file;
    const CFileStatus& measured = m_measured;
    if (recorded && TheSeams().afterRecord && !m_plan.empty())
        TheSeams().afterRecord(file.GetFilePath().c_str());

    // Unheld, the length is looked at again right before each write: a
    // write past the end of a file cut short would lengthen it.
    Apply(file, m_plan, [&] {
        if (!result.held && file.QueryStatus().length != measured.length)
            Changed(file);
    });
    const std::vector<PlannedWrite>& writes = m_plan;

    if (!result.held) {
        // Nothing kept other writers out: whatever one did while the values
        // went in shows now, and what was written goes back.
        const CFileStatus after = file.QueryStatus();
        bool same = after.identity == measured.identity && after.length == measured.length;
        try {
            same = same && (!m_options.stillTheSame || m_options.stillTheSame(file));
        } catch (...) {
            same = false;
        }
        if (!same) {
            const std::uint64_t start = writes.empty() ? 0 : writes.back().at;
            const std::uint64_t end = writes.empty() ? 0 : start + writes.back().bytes.size();
            if (!writes.empty() && after.length != measured.length && after.length == end) {
                // Cut short by another program in the moment between the
                // last look at the length and the write, and lengthened again
                // by it: the bytes from the write's start on were not there.
                try {
                    file.CutTo(start);
                } catch (...) {
                }
            }
            PutBackQuietly(file, writes, writes.size());
            Changed(file);
        }
    }
    if (m_options.keepModified) {
        try {
            file.SetModified(measured.modified);
        } catch (const CFileException& e) {
            result.modifiedError = e.m_lOsError != 0 ? e.m_lOsError : -1;
        }
    }
    return result;
}

ProtectedWriteResult WriteProtected(CFile& file, const CFileStatus& measured, const std::vector<FilePatch>& patches,
                                    const ProtectedWriteOptions& options)
{
    CProtectedWrite write(file, measured, patches, options);
    const bool recorded = static_cast<bool>(options.beforeFirstWrite) && write.WillWrite();
    if (recorded)
        options.beforeFirstWrite();
    return write.Write(recorded);
}

engine::JournalRecord RecordOf(const std::string& path, const CFileStatus& measured,
                               const std::vector<FilePatch>& patches)
{
    engine::JournalRecord record;
    record.path = path;
    record.measured = measured;
    for (const FilePatch& patch : patches) {
        if (record.count == 2 || patch.bytes.size() > sizeof record.values[0].old
            || patch.offset + patch.bytes.size() > patch.expected.size())
            throw CFileException(CFileException::genericException, 0, path);
        engine::JournalValue& value = record.values[record.count++];
        value.offset = patch.at + patch.offset;
        value.n = static_cast<unsigned>(patch.bytes.size());
        std::copy_n(patch.expected.begin() + static_cast<std::ptrdiff_t>(patch.offset), value.n, value.old);
        std::copy_n(patch.bytes.begin(), value.n, value.written);
    }
    return record;
}
