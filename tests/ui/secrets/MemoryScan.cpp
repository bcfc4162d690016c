/*
 * Counts the copies of given patterns in the memory of its own process, reading it through
 * /proc/self/mem. Patterns arrive XOR-masked and are never unmasked whole, so the search does not
 * add copies of what it looks for. scan lists the mappings, reads each in overlapping chunks into
 * a buffer that it leaves out of the search, finds short clear prefixes with memmem and compares
 * the rest under the mask. The other two functions help to examine a hit: the bytes around it and
 * the mapping that holds it.
 */
#include "MemoryScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace memoryscan {

namespace {

struct Range {
    quintptr begin;
    quintptr end;
};

// Read once, before scanning: the scan itself must not change what it walks.
std::vector<Range> mappings()
{
    std::vector<Range> ranges;
    // Room is taken up front so that adding up to 4096 ranges does not reallocate, and so change
    // the mappings, while they are being listed.
    ranges.reserve(4096);
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return ranges;
    unsigned long long begin = 0;
    unsigned long long end = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        if (std::sscanf(line, "%llx-%llx", &begin, &end) == 2 && end > begin)
            ranges.push_back({quintptr(begin), quintptr(end)});
    }
    std::fclose(maps);
    return ranges;
}

// The caller must make sure that masked.size() bytes can be read at this address. The casts matter
// where char is signed: a byte such as 0xC3 would widen to a negative int and the comparison could
// fail.
bool matchesMasked(const char* at, const QByteArray& masked)
{
    for (qsizetype i = 0; i < masked.size(); ++i) {
        if ((static_cast<unsigned char>(at[i]) ^ kMask) != static_cast<unsigned char>(masked[i]))
            return false;
    }
    return true;
}

// The patterns of one encoding grouped by their unmasked first characters.
struct Group {
    QByteArray prefix;
    // Indexes into the pattern list, which are also the indexes into report.counts.
    QList<qsizetype> members;
};

// Only the prefix is unmasked, in a copy. Patterns starting "ab", "ac" and "ab" give two groups,
// with members {0, 2} and {1}, so memory is searched once per prefix and not once per pattern.
// Patterns must not be empty: an empty prefix is found at every position.
QList<Group> groupByPrefix(const QList<QByteArray>& patterns, qsizetype prefixSize)
{
    QList<Group> groups;
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        QByteArray prefix = patterns.at(i).left(prefixSize);
        for (char& c : prefix)
            c = char(static_cast<unsigned char>(c) ^ kMask);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&prefix](const Group& group) { return group.prefix == prefix; });
        if (it == groups.end())
            groups.append(Group{prefix, {i}});
        else
            it->members.append(i);
    }
    return groups;
}

// Counts, for each pattern, the copies that start in [data, data + countable) and lie within
// [data, data + size).
void countIn(const char* data, size_t size, size_t countable, const QList<Group>& groups,
             const QList<QByteArray>& patterns, Report& report, qsizetype Counts::*field,
             quintptr address, QList<Hit>* hits)
{
    const char* const end = data + size;
    for (const Group& group : groups) {
        const char* cursor = data;
        while (cursor < data + countable) {
            const void* found = memmem(cursor, size_t(end - cursor), group.prefix.constData(),
                                       size_t(group.prefix.size()));
            // A copy starting at or after countable belongs to the next chunk; counting it here
            // would count it twice.
            if (!found || static_cast<const char*>(found) >= data + countable)
                break;
            const char* at = static_cast<const char*>(found);
            for (qsizetype i : group.members) {
                const QByteArray& pattern = patterns.at(i);
                // The size test comes first, because the prefix may be found too close to the end
                // for the whole pattern to be read.
                if (size_t(end - at) >= size_t(pattern.size()) && matchesMasked(at, pattern)) {
                    ++(report.counts[i].*field);
                    if (hits)
                        hits->append(
                            Hit{i, field == &Counts::utf16, address + quintptr(at - data)});
                }
            }
            // Moves on by one byte, not by the pattern's length, so overlapping copies count:
            // "aaa" is found twice in "aaaa".
            cursor = at + 1;
        }
    }
}

} // namespace

// The two lists run in parallel: entry i of each is the same text in another encoding and shares
// counts[i], which is sized from the UTF-8 list.
Report scan(const QList<QByteArray>& maskedUtf8, const QList<QByteArray>& maskedUtf16,
            bool withHits)
{
    Report report;
    report.counts.resize(maskedUtf8.size());
    // Starts at 4, the longest prefix searched for, so the overlap is never shorter than a prefix
    // needs.
    size_t longest = 4;
    for (const QByteArray& pattern : maskedUtf8)
        longest = std::max(longest, size_t(pattern.size()));
    for (const QByteArray& pattern : maskedUtf16)
        longest = std::max(longest, size_t(pattern.size()));

    // Reading through this file turns an unreadable address into an error, where following a
    // pointer to it would crash the process.
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0)
        return report;
    report.opened = true;
    constexpr size_t kChunk = 4 << 20;
    const long pageSize = sysconf(_SC_PAGESIZE);
    // The buffer has its own mapping with known bounds, so it can be left out of the scan;
    // otherwise copies read into it would be counted again.
    void* mapped =
        mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        ::close(mem);
        report.opened = false;
        return report;
    }
    char* buffer = static_cast<char*>(mapped);
    const quintptr bufferBegin = quintptr(buffer);
    const quintptr bufferEnd = bufferBegin + kChunk;
    // Two bytes of UTF-8 and four of UTF-16 both stand for two characters when the text is ASCII.
    const QList<Group> utf8Groups = groupByPrefix(maskedUtf8, 2);
    const QList<Group> utf16Groups = groupByPrefix(maskedUtf16, 4);

    for (const Range& range : mappings()) {
        // Split around the scanner's own buffer.
        std::vector<Range> parts;
        if (range.end <= bufferBegin || range.begin >= bufferEnd) {
            parts.push_back(range);
        } else {
            // The kernel may list neighbouring mappings as one, so a range can reach past the
            // buffer on one side or both. A range that is just the buffer leaves no part.
            if (range.begin < bufferBegin)
                parts.push_back({range.begin, bufferBegin});
            if (range.end > bufferEnd)
                parts.push_back({bufferEnd, range.end});
        }
        for (const Range& part : parts) {
            quintptr position = part.begin;
            while (position < part.end) {
                const size_t wanted = std::min<size_t>(kChunk, part.end - position);
                ssize_t got = -1;
                // Addresses in the upper half, such as the vsyscall page, do not fit a signed
                // off_t; got stays -1 and they are skipped as unreadable.
                if (position <= quintptr(INT64_MAX))
                    got = pread(mem, buffer, wanted, off_t(position));
                if (got <= 0) {
                    // Unreadable (a kernel page, a hole): step over one page and go on.
                    const size_t skipped = std::min<size_t>(size_t(pageSize), part.end - position);
                    report.bytesUnreadable += qsizetype(skipped);
                    position += skipped;
                    continue;
                }
                const size_t size = size_t(got);
                const bool last = position + size >= part.end;
                // Copies that start near the end are counted with the next chunk, which
                // re-reads the overlap.
                const size_t countable = last || size <= longest ? size : size - (longest - 1);
                QList<Hit>* hits = withHits ? &report.hits : nullptr;
                countIn(buffer, size, countable, utf8Groups, maskedUtf8, report, &Counts::utf8,
                        position, hits);
                countIn(buffer, size, countable, utf16Groups, maskedUtf16, report, &Counts::utf16,
                        position, hits);
                // Adds only the bytes moved past, so the overlap is not counted twice.
                report.bytesRead += qsizetype(countable);
                position += countable;
            }
        }
    }
    // What was last read may hold a copy: wipe it before giving the buffer back.
    explicit_bzero(buffer, kChunk);
    munmap(mapped, kChunk);
    ::close(mem);
    return report;
}

QByteArray readMemory(quintptr address, qsizetype size)
{
    QByteArray bytes(size, '\0');
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0)
        return QByteArray();
    const ssize_t got = pread(mem, bytes.data(), size_t(size), off_t(address));
    ::close(mem);
    // Fewer bytes than asked for come back when the readable memory ends early, and none when the
    // read fails.
    bytes.resize(got > 0 ? qsizetype(got) : 0);
    return bytes;
}

QByteArray mappingOf(quintptr address)
{
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return QByteArray();
    QByteArray found;
    unsigned long long begin = 0;
    unsigned long long end = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        // The end address is exclusive: an address equal to it belongs to the next mapping, if
        // there is one. Without a match the result stays empty.
        if (std::sscanf(line, "%llx-%llx", &begin, &end) == 2 && address >= begin &&
            address < end) {
            found = QByteArray(line).trimmed();
            break;
        }
    }
    std::fclose(maps);
    return found;
}

} // namespace memoryscan
