#include "CsvEntries.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <utility>

namespace clavora::ui {

namespace {
// Blocks double from a few pages, so that a small import claims little, up to a size large
// enough that the per-block cost vanishes and small enough that the unused room of the last
// block does not count.
constexpr size_t kFirstBlockBytes = size_t(4) << 10;
constexpr size_t kBlockBytes = size_t(1) << 20;
} // namespace

void wipeText(std::string& text)
{
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
}

CsvEntries::CsvEntries(CsvEntries&& other) noexcept
    : m_blocks(std::move(other.m_blocks)), m_count(std::exchange(other.m_count, 0))
{
    other.m_blocks.clear();
}

CsvEntries& CsvEntries::operator=(CsvEntries&& other) noexcept
{
    if (this != &other) {
        clear();
        m_blocks = std::move(other.m_blocks);
        other.m_blocks.clear();
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

CsvEntries::~CsvEntries()
{
    clear();
}

void CsvEntries::clear()
{
    for (std::string& block : m_blocks)
        wipeText(block);
    m_blocks.clear();
    m_count = 0;
}

void CsvEntries::append(std::string_view entryJson)
{
    // A block never grows past the room it was given, so it is never moved, which would leave
    // an unwiped copy of its text behind.
    if (m_blocks.empty() ||
        m_blocks.back().size() + 1 + entryJson.size() + 1 > m_blocks.back().capacity()) {
        const size_t room = m_blocks.empty()
                                ? kFirstBlockBytes
                                : std::min(kBlockBytes, 2 * m_blocks.back().capacity());
        std::string block;
        block.reserve(std::max(room, entryJson.size() + 2));
        block.push_back('[');
        m_blocks.push_back(std::move(block));
    } else {
        m_blocks.back().push_back(',');
    }
    m_blocks.back().append(entryJson);
    ++m_count;
}

engine::Json CsvEntries::takeJson()
{
    engine::Json entries = engine::Json::array();
    entries.get_ref<engine::Json::array_t&>().reserve(size_t(m_count));
    for (std::string& block : m_blocks) {
        block.push_back(']');
        std::optional<engine::Json> parsed = engine::parseJson(block);
        wipeText(block);
        std::string().swap(block);
        // Only this class writes the text, from values that were JSON already.
        Q_ASSERT(parsed && parsed->is_array());
        if (!parsed)
            continue;
        for (engine::Json& entry : *parsed)
            entries.push_back(std::move(entry));
    }
    m_blocks.clear();
    m_count = 0;
    return entries;
}

} // namespace clavora::ui
