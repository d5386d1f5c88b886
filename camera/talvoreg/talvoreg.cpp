/*
 * Answers questions about the camera models and their binning modes from one constant table.
 * Callers count types and modes from 1; each query checks the range and only then subtracts 1 to
 * index the table. Both queries blank the text field before that check, so even a refused request
 * leaves a terminated string in the record. Nothing here is modified between calls, so the exports
 * can be called in any order.
 */
#include "camera/talvoreg/talvoreg.h"

#include <cstring>

namespace {

// The table fills this by position, so the order of the members must match the columns: size,
// binning, then offset.
struct Mode {
    const char* label;
    int16_t width, height, binX, binY, offX, offY;
};

// modeCount tells how many of the seven slots are filled. TALVO261 uses four; its other slots are
// zero with a null label, so they must not be reached through put().
struct Model {
    const char* name;
    int16_t width, height, pixW, pixH;
    int16_t modeCount;
    Mode modes[7];
};

// The labels' irregular spacing, and the values that differ from what a label
// or a sister mode suggests, are the cameras' data as delivered.
// clang-format off
const Model kModels[5] = {
    {"TALVO402", 796, 520, 90, 90, 6,
     {{"768 x 512     (1x1 Bin)", 768, 512, 1, 1, 14, 4},
      {"384 x 256     (2x2 Bin)", 384, 256, 2, 2, 7, 2},
      {"255 x 170     (3x3 Bin)", 255, 170, 3, 3, 5, 2},
      {"768 x 256     (1x2 Bin)", 768, 256, 1, 2, 14, 2},
      {"768 x 128     (1x4 Bin)", 768, 128, 1, 4, 14, 1},
      {"768 x 64       (1x8 Bin)", 768, 63, 1, 8, 14, 1}}},
    {"TALVO1603", 1564, 1032, 90, 90, 7,
     {{"1536 x 1024   (1x1 Bin)", 1536, 1024, 1, 1, 14, 4},
      {"768 x 512       (2x2 Bin)", 768, 512, 2, 2, 7, 2},
      {"512 x 340       (3x3 Bin)", 512, 340, 3, 3, 5, 2},
      {"384 x 256       (4x4 Bin)", 384, 256, 4, 4, 3, 1},
      {"1536 x 512     (1x2 Bin)", 1536, 512, 1, 2, 14, 2},
      {"1536 x 256     (1x4 Bin)", 1536, 256, 1, 4, 14, 1},
      {"1536 x 128     (1x8 Bin)", 1536, 128, 1, 8, 14, 1}}},
    {"TALVO261", 530, 520, 200, 200, 4,
     {{"512 x 512     (1x1 Bin)", 512, 512, 1, 1, 12, 4},
      {"256 x 256     (2x2 Bin)", 256, 256, 2, 2, 6, 2},
      {"170 x 170     (3x3 Bin)", 170, 170, 3, 3, 4, 2},
      {"512 x 256     (1x2 Bin)", 512, 256, 1, 2, 12, 2}}},
    {"TALVO3200", 2267, 1510, 68, 68, 7,
     {{"2184 x 1472   (1x1Bin)", 2184, 1472, 1, 1, 46, 34},
      {"1092 x 736    (2x2 Bin)", 1092, 736, 2, 2, 23, 17},
      {"728 x 490      (3x3 Bin)", 728, 490, 3, 3, 16, 12},
      {"546 x 368      (4x4 Bin)", 546, 368, 4, 4, 12, 9},
      {"2184 x 736    (1x2 Bin)", 2184, 736, 1, 2, 46, 17},
      {"2184 x 368    (1x4 Bin)", 2184, 368, 1, 4, 46, 9},
      {"2148 x 184    (1x8 Bin)", 2184, 184, 1, 8, 46, 5}}},
    {"TALVO6303", 3100, 2056, 90, 90, 7,
     {{"3072 x 2048   (1x1Bin)", 3072, 2048, 1, 1, 16, 4},
      {"1536 x 1024   (2x2 Bin)", 1536, 1024, 2, 2, 8, 2},
      {"1024 x 682     (3x3 Bin)", 1024, 682, 3, 3, 5, 1},
      {"768 x 512       (4x4 Bin)", 768, 512, 4, 4, 4, 1},
      {"3072 x 1024   (1x2 Bin)", 3072, 1024, 1, 2, 16, 2},
      {"3072 x 512     (1x4 Bin)", 3072, 512, 1, 4, 16, 1},
      {"3072 x 256     (1x8 Bin)", 3072, 256, 1, 8, 16, 1}}},
};
// clang-format on

void blank(char* field)
{
    // Blanks go to bytes 0 to 25 and the terminator to byte 26.
    std::memset(field, ' ', TALVOREG_TEXT - 1);
    field[TALVOREG_TEXT - 1] = '\0';
}

// Needs a field that blank() has already filled, since it writes only the text and its terminator.
// "TALVO402" takes bytes 0 to 7, byte 8 becomes zero, bytes 9 to 25 stay blank and byte 26 stays
// zero.
void put(char* field, const char* text)
{
    // Every stored text is shorter than the field; the bound only guards it.
    const size_t n = strnlen(text, TALVOREG_TEXT - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

} // namespace

extern "C" {

// Must agree with the size of kModels and with the upper type limit in both queries below.
int16_t USB_CamCount(void)
{
    return 5;
}

// One more than the seven slots a model has in the table, so an array of this size holds every
// mode.
int16_t USB_MaxBinnings(void)
{
    return 8;
}

uint8_t USB_GetCamInfo(CamInfo* info, int16_t type)
{
    if (!info)
        return 0;
    info->maxSetpoint = 20;
    info->minSetpoint = -30;
    info->maxAdu = 65535;
    blank(info->name);
    // On this path the size, pixel and mode count fields keep whatever the caller had in them.
    if (type < 1 || type > 5)
        return 0;
    const Model& m = kModels[type - 1];
    info->width = m.width;
    info->height = m.height;
    info->pixW = m.pixW;
    info->pixH = m.pixH;
    info->binModeCount = m.modeCount;
    put(info->name, m.name);
    return 1;
}

uint8_t USB_GetBinInfo(BinInfo* info, int16_t type, int16_t mode)
{
    if (!info)
        return 0;
    blank(info->label);
    // The type is tested before the table is indexed with it; the order of these conditions keeps
    // the lookup inside the array. For type 3, modes 1 to 4 pass and 5 is refused.
    if (type < 1 || type > 5 || mode < 1 || mode > kModels[type - 1].modeCount)
        return 0;
    // Type 1 with mode 6, for example, selects the sixth mode of TALVO402: 768 x 63 pixels, binned
    // 1 x 8.
    const Mode& b = kModels[type - 1].modes[mode - 1];
    info->width = b.width;
    info->height = b.height;
    info->binX = b.binX;
    info->binY = b.binY;
    info->offX = b.offX;
    info->offY = b.offY;
    put(info->label, b.label);
    return 1;
}

} // extern "C"
