// The model registry read through its library boundary, as the settings
// loader reads it: loaded by path, every export bound by name.
#include "camera/talvoreg/talvoreg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace kov::test {
namespace {

// The shared libraries lie beside the test program.
std::filesystem::path libraryDir()
{
    // The link names the running executable, so the result does not depend on the directory the
    // test is started from.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Owns the library handle and the four function pointers taken from it. The constructor reports no
// failure itself: whatever was not found stays null, and a test must ask ok() before it calls
// through a pointer.
struct Registry {
    Registry()
    {
        const std::string path = (libraryDir() / "libtalvoreg.so").string();
        // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
        // RTLD_LOCAL keeps its symbols from serving other libraries.
        lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        // dlsym gives null for an absent export, which ok() then turns into a failed assertion.
        camCount = reinterpret_cast<USB_CamCount_fn>(dlsym(lib, "USB_CamCount"));
        maxBinnings = reinterpret_cast<USB_MaxBinnings_fn>(dlsym(lib, "USB_MaxBinnings"));
        camInfo = reinterpret_cast<USB_GetCamInfo_fn>(dlsym(lib, "USB_GetCamInfo"));
        binInfo = reinterpret_cast<USB_GetBinInfo_fn>(dlsym(lib, "USB_GetBinInfo"));
    }
    ~Registry()
    {
        // A failed dlopen leaves nothing to close, and dlclose must not be given a null handle.
        if (lib)
            dlclose(lib);
    }
    bool ok() const { return lib && camCount && maxBinnings && camInfo && binInfo; }

    void* lib = nullptr;
    USB_CamCount_fn camCount = nullptr;
    USB_MaxBinnings_fn maxBinnings = nullptr;
    USB_GetCamInfo_fn camInfo = nullptr;
    USB_GetBinInfo_fn binInfo = nullptr;
};

Registry& reg()
{
    // The first test to ask loads the library, the others share it, and it is closed when the
    // program exits.
    static Registry r;
    return r;
}

// A text field: the text, its terminator, blanks up to the 26th byte, a zero.
void expectField(const char* field, const std::string& text)
{
    // Keeps 25 - text.size() below from wrapping round, since both are unsigned.
    ASSERT_LT(text.size(), 26u);
    // For "TALVO402" this gives 8 characters, a zero, 17 blanks and a zero, 27 bytes in all.
    std::string expected = text + '\0' + std::string(25 - text.size(), ' ') + '\0';
    // The field is compared by its full length, because a C string comparison would stop at the
    // first zero and miss the blanks.
    EXPECT_EQ(std::string(field, TALVOREG_TEXT), expected);
}

// With no text there is no early terminator either: the blanks run through to the closing zero.
const std::string kBlank = std::string(26, ' ') + '\0';

// One pix value is enough, as the test expects it for both the width and the height of a pixel.
struct ModelRow {
    int type;
    const char* name;
    int width, height, pix, modes;
};

const ModelRow kModelRows[] = {
    {1, "TALVO402", 796, 520, 90, 6},    {2, "TALVO1603", 1564, 1032, 90, 7},
    {3, "TALVO261", 530, 520, 200, 4},   {4, "TALVO3200", 2267, 1510, 68, 7},
    {5, "TALVO6303", 3100, 2056, 90, 7},
};

// The length is written out and not taken from the label, so that a blank lost or added inside a
// label has to be changed in two places.
struct ModeRow {
    int type, mode;
    const char* label;
    size_t length;
    int width, height, binX, binY, offX, offY;
};

const ModeRow kModeRows[] = {
    {1, 1, "768 x 512     (1x1 Bin)", 23, 768, 512, 1, 1, 14, 4},
    {1, 2, "384 x 256     (2x2 Bin)", 23, 384, 256, 2, 2, 7, 2},
    {1, 3, "255 x 170     (3x3 Bin)", 23, 255, 170, 3, 3, 5, 2},
    {1, 4, "768 x 256     (1x2 Bin)", 23, 768, 256, 1, 2, 14, 2},
    {1, 5, "768 x 128     (1x4 Bin)", 23, 768, 128, 1, 4, 14, 1},
    {1, 6, "768 x 64       (1x8 Bin)", 24, 768, 63, 1, 8, 14, 1},
    {2, 1, "1536 x 1024   (1x1 Bin)", 23, 1536, 1024, 1, 1, 14, 4},
    {2, 2, "768 x 512       (2x2 Bin)", 25, 768, 512, 2, 2, 7, 2},
    {2, 3, "512 x 340       (3x3 Bin)", 25, 512, 340, 3, 3, 5, 2},
    {2, 4, "384 x 256       (4x4 Bin)", 25, 384, 256, 4, 4, 3, 1},
    {2, 5, "1536 x 512     (1x2 Bin)", 24, 1536, 512, 1, 2, 14, 2},
    {2, 6, "1536 x 256     (1x4 Bin)", 24, 1536, 256, 1, 4, 14, 1},
    {2, 7, "1536 x 128     (1x8 Bin)", 24, 1536, 128, 1, 8, 14, 1},
    {3, 1, "512 x 512     (1x1 Bin)", 23, 512, 512, 1, 1, 12, 4},
    {3, 2, "256 x 256     (2x2 Bin)", 23, 256, 256, 2, 2, 6, 2},
    {3, 3, "170 x 170     (3x3 Bin)", 23, 170, 170, 3, 3, 4, 2},
    {3, 4, "512 x 256     (1x2 Bin)", 23, 512, 256, 1, 2, 12, 2},
    {4, 1, "2184 x 1472   (1x1Bin)", 22, 2184, 1472, 1, 1, 46, 34},
    {4, 2, "1092 x 736    (2x2 Bin)", 23, 1092, 736, 2, 2, 23, 17},
    {4, 3, "728 x 490      (3x3 Bin)", 24, 728, 490, 3, 3, 16, 12},
    {4, 4, "546 x 368      (4x4 Bin)", 24, 546, 368, 4, 4, 12, 9},
    {4, 5, "2184 x 736    (1x2 Bin)", 23, 2184, 736, 1, 2, 46, 17},
    {4, 6, "2184 x 368    (1x4 Bin)", 23, 2184, 368, 1, 4, 46, 9},
    {4, 7, "2148 x 184    (1x8 Bin)", 23, 2184, 184, 1, 8, 46, 5},
    {5, 1, "3072 x 2048   (1x1Bin)", 22, 3072, 2048, 1, 1, 16, 4},
    {5, 2, "1536 x 1024   (2x2 Bin)", 23, 1536, 1024, 2, 2, 8, 2},
    {5, 3, "1024 x 682     (3x3 Bin)", 24, 1024, 682, 3, 3, 5, 1},
    {5, 4, "768 x 512       (4x4 Bin)", 25, 768, 512, 4, 4, 4, 1},
    {5, 5, "3072 x 1024   (1x2 Bin)", 23, 3072, 1024, 1, 2, 16, 2},
    {5, 6, "3072 x 512     (1x4 Bin)", 24, 3072, 512, 1, 4, 16, 1},
    {5, 7, "3072 x 256     (1x8 Bin)", 24, 3072, 256, 1, 8, 16, 1},
};

TEST(Talvoreg, ExportsAreFoundByName)
{
    // The assertion ends the test before a null pointer could be called.
    ASSERT_TRUE(reg().ok()) << dlerror();
    EXPECT_EQ(reg().camCount(), 5);
    EXPECT_EQ(reg().maxBinnings(), 8);
}

TEST(Talvoreg, EveryModelAsTheCallerReadsIt)
{
    ASSERT_TRUE(reg().ok());
    for (const ModelRow& m : kModelRows) {
        SCOPED_TRACE(m.name);
        CamInfo c;
        // The filler exposes a field that the library fails to write: a 16-bit one would read
        // 0x5A5A.
        std::memset(&c, 0x5A, sizeof c);
        ASSERT_EQ(reg().camInfo(&c, static_cast<int16_t>(m.type)), 1);
        EXPECT_EQ(c.maxSetpoint, 20);
        EXPECT_EQ(c.minSetpoint, -30);
        EXPECT_EQ(c.width, m.width);
        EXPECT_EQ(c.height, m.height);
        EXPECT_EQ(c.pixW, m.pix);
        EXPECT_EQ(c.pixH, m.pix);
        EXPECT_EQ(c.maxAdu, 65535);
        EXPECT_EQ(c.binModeCount, m.modes);
        expectField(c.name, m.name);
    }
}

TEST(Talvoreg, EveryBinningModeWithItsGeometryAndLabel)
{
    ASSERT_TRUE(reg().ok());
    // Indexed directly by type, 1 to 5; slot 0 stays unused.
    int perType[6] = {};
    for (const ModeRow& r : kModeRows) {
        SCOPED_TRACE(r.label);
        ++perType[r.type];
        BinInfo b;
        std::memset(&b, 0x5A, sizeof b);
        ASSERT_EQ(reg().binInfo(&b, static_cast<int16_t>(r.type), static_cast<int16_t>(r.mode)), 1);
        EXPECT_EQ(std::strlen(b.label), r.length);
        expectField(b.label, r.label);
        EXPECT_EQ(b.width, r.width);
        EXPECT_EQ(b.height, r.height);
        EXPECT_EQ(b.binX, r.binX);
        EXPECT_EQ(b.binY, r.binY);
        EXPECT_EQ(b.offX, r.offX);
        EXPECT_EQ(b.offY, r.offY);
    }
    // The table covers every mode the models announce.
    for (const ModelRow& m : kModelRows)
        EXPECT_EQ(perType[m.type], m.modes) << m.name;
}

TEST(Talvoreg, UnknownTypeOrModeLeavesDefaultsAndBlankText)
{
    ASSERT_TRUE(reg().ok());
    // The values just below and just above the known types 1 to 5, and a negative one.
    for (int16_t type : {0, 6, -1}) {
        CamInfo c;
        std::memset(&c, 0x5A, sizeof c);
        // The call reports failure and still writes the setpoints, the largest ADU and a blank
        // name, so a caller that ignores the result reads defined values there.
        EXPECT_EQ(reg().camInfo(&c, type), 0);
        EXPECT_EQ(c.maxSetpoint, 20);
        EXPECT_EQ(c.minSetpoint, -30);
        EXPECT_EQ(c.maxAdu, 65535);
        EXPECT_EQ(std::string(c.name, TALVOREG_TEXT), kBlank);
        EXPECT_EQ(c.width, 0x5A5A); // untouched
    }
    struct Miss {
        int16_t type, mode;
    };
    // Type 1 ends at mode 6 and type 3 at mode 4, modes start at 1, and types 0 and 6 do not
    // exist.
    for (const Miss m : {Miss{1, 7}, Miss{3, 5}, Miss{2, 0}, Miss{0, 1}, Miss{6, 1}}) {
        BinInfo b;
        std::memset(&b, 0x5A, sizeof b);
        EXPECT_EQ(reg().binInfo(&b, m.type, m.mode), 0);
        // The label is blanked even on failure, while the width below keeps its filler.
        EXPECT_EQ(std::string(b.label, TALVOREG_TEXT), kBlank);
        EXPECT_EQ(b.width, 0x5A5A);
    }
}

} // namespace
} // namespace kov::test
