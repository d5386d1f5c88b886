// The INI reader on any bytes: parse, look up, change and write back; the
// result must parse again and keep what was set.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kov::ProfileDocument doc = kov::ProfileDocument::parse(bytes);
    for (const std::string& section : doc.sectionNames())
        for (const std::string& key : doc.keyNames(section))
            (void)doc.get(section, key);
    (void)doc.get("System", "NoSplash");
    if (doc.set("System", "NoSplash", "1")) {
        const auto again = kov::ProfileDocument::parse(doc.text());
        if (again.get("System", "NoSplash") != "1")
            std::abort();
    }
    doc.eraseSection("Capture");
    (void)doc.text();
    return 0;
}
