#include "EntrySearchIndex.h"

#include "text/TextServices.h"

namespace clavora::ui {

namespace {

// Latin letters below U+0250 lower-case one to one under the Unicode default mapping, with one
// exception: U+0130 (capital I with dot above) becomes two characters. Greek capital sigma
// depends on its context, and later blocks are left to ICU.
bool lowersOneToOne(char32_t c)
{
    return c < 0x0250 && c != 0x0130;
}
} // namespace

EntryMembers::EntryMembers(const engine::Json& entry)
{
    if (!entry.is_object())
        return;
    // A repeated name cannot occur: the parser keeps one member per name.
    for (const auto& [name, value] : entry.get_ref<const engine::Json::object_t&>()) {
        switch (name.size()) {
        case 2:
            if (name == "id")
                id = &value;
            break;
        case 4:
            if (name == "site")
                site = &value;
            break;
        case 8:
            if (name == "username")
                username = &value;
            else if (name == "password")
                password = &value;
            break;
        default:
            break;
        }
    }
}

std::string_view EntryMembers::text(const engine::Json* member)
{
    if (!member || !member->is_string())
        return {};
    return member->get_ref<const std::string&>();
}

void EntrySearchIndex::appendLowered(QString& out, std::string_view utf8)
{
    const qsizetype start = out.size();
    // A UTF-8 text never takes more UTF-16 units than it has bytes.
    out.resize(start + qsizetype(utf8.size()));
    QChar* const begin = out.data() + start;
    QChar* target = begin;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            // ASCII, the common case.
            *target++ = QChar(char16_t(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead));
            ++i;
            continue;
        }
        // Latin letters: two-byte sequences below U+0250.
        if (lead < 0xC2 || lead > 0xC9 || i + 1 >= utf8.size())
            break;
        const auto trail = static_cast<unsigned char>(utf8[i + 1]);
        if ((trail & 0xC0) != 0x80)
            break;
        const char32_t c = (char32_t(lead & 0x1F) << 6) | char32_t(trail & 0x3F);
        if (!lowersOneToOne(c))
            break;
        *target++ = QChar(char16_t(c)).toLower();
        i += 2;
    }
    if (i == utf8.size()) {
        out.truncate(start + (target - begin));
        return;
    }
    // Anything else: the whole text goes to ICU, so that context rules see all of it.
    out.truncate(start);
    out.append(engine::toLowerDefault(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
}

void EntrySearchIndex::rebuild(const engine::Json& entries)
{
    clear();
    if (!entries.is_array())
        return;
    // Sites and user names are short. The room reserved here is address space only until it is
    // written, so a generous guess costs no memory and saves copying the buffer as it grows.
    m_text.reserve(qsizetype(entries.size()) * 64);
    m_bounds.reserve(2 * entries.size() + 1);
    for (const engine::Json& entry : entries) {
        const EntryMembers members(entry);
        m_bounds.push_back(std::uint32_t(m_text.size()));
        appendLowered(m_text, EntryMembers::text(members.site));
        m_bounds.push_back(std::uint32_t(m_text.size()));
        appendLowered(m_text, EntryMembers::text(members.username));
    }
    m_bounds.push_back(std::uint32_t(m_text.size()));
}

void EntrySearchIndex::clear()
{
    m_text.clear();
    m_bounds.clear();
}

QString EntrySearchIndex::normalise(QStringView search)
{
    return engine::toLowerDefault(engine::trimWhitespace(search));
}

std::vector<int> EntrySearchIndex::filter(QStringView search) const
{
    const int count = int(size());
    std::vector<int> passed;
    const QString needle = normalise(search);
    if (needle.isEmpty()) {
        passed.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            passed[std::size_t(i)] = i;
        return passed;
    }

    // One scan of the whole buffer. A hit that runs over the end of its field is no match there;
    // the scan goes on from the next position. After a match the rest of that entry is skipped.
    const qsizetype length = needle.size();
    const QStringView text(m_text);
    std::size_t field = 0; // index into m_bounds of the field holding the hit
    qsizetype from = 0;
    while (from <= text.size() - length) {
        const qsizetype hit = text.indexOf(needle, from);
        if (hit < 0)
            break;
        while (m_bounds[field + 1] <= hit)
            ++field;
        if (hit + length <= qsizetype(m_bounds[field + 1])) {
            const std::size_t entry = field / 2;
            passed.push_back(int(entry));
            field = 2 * entry + 2;
            from = m_bounds[field];
        } else {
            from = hit + 1;
        }
    }
    return passed;
}

std::size_t EntrySearchIndex::memoryUse() const
{
    // Written text only: reserved room that was never written takes no memory.
    return std::size_t(m_text.size()) * sizeof(QChar) + m_bounds.size() * sizeof(std::uint32_t);
}

} // namespace clavora::ui
