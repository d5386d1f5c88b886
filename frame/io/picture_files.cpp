/*
 * Loads pictures into frames and saves frames to files, choosing the format reader or writer and
 * turning load failures into messages. A load first lets the reader fill the frame, then completes
 * the display settings and the centre from what the reader left open. Display settings found in a
 * file go on into the program settings and the display link, so loading changes state outside the
 * frame. A save checks the frame before it looks at the extension, and passes a bitmap writer's
 * exception on to the caller.
 */
#include "frame/io/picture_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/paths/paths.h"
#include "core/settings/settings.h"
#include "frame/ast/ast_format.h"
#include "frame/bmp/bmp_format.h"
#include "frame/demo/demo_picture.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/fits/fits_reader.h"
#include "frame/fits/fits_writer.h"
#include "frame/kernels/kernels.h"
#include "frame/stats/frame_stats.h"
#include "frame/tiff/tiff_format.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

std::string upper(std::string s)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The last four characters in upper case (fewer when the path is shorter).
std::string extensionOf(const std::string& path)
{
    return upper(path.size() > 4 ? path.substr(path.size() - 4) : path);
}

// Needed beside extensionOf, whose four characters of "M31.fits" are "FITS" without the dot.
bool isFits5(const std::string& path)
{
    return path.size() >= 5 && upper(path.substr(path.size() - 5)) == ".FITS";
}

// Reads the file by its extension or its first bytes into the fresh frame.
// AST, TIFF and FITS search for the star while they read (peaks).
void readByType(CCDFrame& frame, const std::string& path, const std::string& ext, uint8_t factor,
                std::optional<BoxPeaks>& peaks)
{
    if (ext == ".JPG") {
        auto& link = pictureDisplayLink();
        if (!link.CCDFrameFromJPG)
            throw KovError(err::HeaderOrFile, "JPEG-Dateien können noch nicht gelesen werden!");
        // Replaces the whole frame, including the DisplayRange of -1 that the caller has set, so
        // the decoder's own value decides there.
        frame = link.CCDFrameFromJPG(path);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw KovError(ErrFileAccess, TextFileAccess);
    if (ext == ".BMP") {
        frame.PreviewFactor = 1;
        ReadBMP(frame, in);
    } else if (ext == ".TIF") {
        frame.PreviewFactor = 1;
        ReadTIF(frame, in, &peaks);
    } else {
        // The first four bytes are an AST file's width, or "SIMP" of a FITS file's first card.
        char first[4] = {0, 0, 0, 0};
        in.read(first, 4);
        const std::streamsize got = in.gcount();
        // A file shorter than four bytes sets the end and fail flags, and without clearing them
        // every later read would fail.
        in.clear();
        // The stream is not rewound: the reader called below goes on behind the four bytes taken
        // here. That is why the width is put into the frame for ReadJBQ.
        if (got == 4 && std::string_view(first, 4) == "SIMP") {
            frame.PreviewFactor = factor;
            ReadFIT(frame, in, &peaks);
        } else {
            int32_t width = 0;
            std::memcpy(&width, first, sizeof width);
            frame.Width = width;
            frame.PreviewFactor = 1;
            ReadJBQ(frame, in, &peaks);
        }
    }
}

} // namespace

CCDFrame LoadCCDFrame(const std::string& path, uint8_t factor)
{
    CCDFrame frame;
    // Marks the range as not read; if it is still -1 after reading, the default from the settings
    // takes its place.
    frame.DisplayRange = -1;
    std::error_code ec;
    // The form with an error code returns false for an unreadable path instead of throwing, so
    // that case ends in the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ui().message("Datei '" + path + "' nicht gefunden!");
        return frame;
    }
    // Stays empty unless a reader fills it. The BMP and JPEG branches are not given it, so those
    // pictures take the call with zeros at the end.
    std::optional<BoxPeaks> peaks;
    try {
        readByType(frame, path, extensionOf(path), factor, peaks);
    } catch (const KovError& e) {
        if (e.number() == ErrPathNotFound)
            ui().message("Datei " + path + " nicht gefunden!");
        else
            ui().message("Fehler beim lesen der Datei " + path + "\r" + e.description());
        return frame;
    } catch (const std::exception& e) {
        ui().message("Fehler beim lesen der Datei " + path + "\r" + e.what());
        return frame;
    }

    frame.FileName = GetFileOf(path);
    Settings& s = settings();
    // Comes before the colour table test, so that a file with a colour table but no range hands
    // the default range to the display link and not -1.
    if (frame.DisplayRange == -1)
        frame.DisplayRange = s.CapRange;
    // The colour table alone tells whether the file brought display settings; without one, an
    // inversion set by the reader is overwritten too.
    if (frame.ColTable.empty()) {
        frame.ColTable = s.CapColTable;
        frame.Inv = s.CapInverse;
    } else {
        // The file brought its own display settings: they become the program's.
        s.ColTable = frame.ColTable;
        s.Inverse = frame.Inv;
        pictureDisplayLink().DisplayRange = frame.DisplayRange;
    }
    if (peaks)
        SetFourierCenter(frame, *peaks);
    else
        SetFourierCenter(frame, 0, 0, 0, 0);
    return frame;
}

bool SaveCCDFrame(CCDFrame& frame, const std::string& path)
{
    // Both refusals come before any writer is called, so an existing file at the path is not
    // touched.
    if (frame.PreviewFactor >= 2) {
        ui().message("Eine Bildvorschau kann nicht gespeichert werden!");
        return false;
    }
    if (frame.Width == 0 || frame.Height == 0) {
        ui().message("Es ist kein Bild im Speicher!");
        return false;
    }
    const std::string ext = extensionOf(path);
    const bool fits5 = isFits5(path);
    bool written = false;
    if (ext == ".AST") {
        written = WriteJBQ(frame, path);
    } else if (ext == ".FIT" || ext == ".FTS" || fits5) {
        written = WriteFIT(frame, path);
    } else if (ext == ".TIF") {
        written = WriteTIF(frame, path);
    } else if (ext == ".BMP" || ext == ".JPG") {
        auto& link = pictureDisplayLink();
        // A reference to one of the two link functions, which is empty until the display subsystem
        // has set it; calling an empty one would throw.
        auto& save = ext == ".BMP" ? link.SaveAsBMP : link.SaveAsJPG;
        if (!save) {
            ui().message(ext == ".BMP" ? "Speichern als BMP ist noch nicht möglich!"
                                       : "Speichern als JPEG ist noch nicht möglich!");
            return false;
        }
        // A bitmap writer raises when it fails, so returning means written.
        // It holds the displayed picture, not the pixel values: Modified stays.
        save(frame, path);
        return true;
    } else {
        ui().message("Unbekannte Dateiendung : " + ext);
        return false;
    }
    // Cleared only after a complete write, so a failed save still counts as unsaved changes.
    if (written)
        frame.Modified = false;
    return written;
}

bool writesPictureType(const std::string& path)
{
    static const char* const served[] = {".AST", ".FIT", ".FTS", ".TIF", ".BMP", ".JPG"};
    const std::string name = GetFileOf(path);
    const std::string ext = extensionOf(name);
    // The length test keeps a name that is nothing but an extension, such as ".fit", from counting
    // as a picture name.
    return isFits5(name) || std::any_of(std::begin(served), std::end(served),
                                        [&](const char* e) { return ext == e && name.size() > 4; });
}

std::string withSaveFilterExtension(const std::string& path, int filterIndex)
{
    // The empty first entry lets the filter index, which starts at 1, be used directly.
    static const char* const extensions[] = {"", ".ast", ".fit", ".bmp", ".jpg", ".tif"};
    // An extension already typed wins over the filter: "M31.fit" with filter 3 stays as it is. The
    // index is tested here because it selects from the table below.
    if (filterIndex < 1 || filterIndex > 5 || writesPictureType(path))
        return path;
    return path + extensions[filterIndex];
}

void installPictureLoader()
{
    setPictureLoader([](const std::string& path, int flag) {
        // The factor is one byte, so 256 would wrap to 0; anything outside 1 ... 255 becomes 1.
        return LoadCCDFrame(path, static_cast<uint8_t>(flag > 0 && flag < 256 ? flag : 1));
    });
}

} // namespace kov
