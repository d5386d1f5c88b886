// The sites reader on any bytes: every piece becomes an entry, its boxes
// rebuild a 77-column entry, the list sorts, and the file written from it
// holds 80 bytes per entry.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "telescope/sites/site_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> entries = kov::parseSiteRecords(bytes);
    if (entries.size() > size / kov::kSiteRecordLength + 1)
        std::abort();
    for (std::string& e : entries) {
        if (e.size() != kov::kSiteRecordLength)
            std::abort();
        const kov::SiteTexts texts = kov::siteTexts(e);
        const std::string rebuilt = kov::siteEntry(texts, e);
        if (rebuilt.size() != kov::kSiteEntryLength)
            std::abort();
        e = rebuilt;
    }
    std::stable_sort(entries.begin(), entries.end(), kov::siteListBefore);
    const std::string file = kov::siteFileBytes(entries, 0);
    if (file.size() != entries.size() * kov::kSiteRecordLength || file.find('\0') != std::string::npos)
        std::abort();
    return 0;
}
