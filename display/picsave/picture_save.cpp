#include "display/picsave/picture_save.h"

#include <bit>

#include <QIODevice>
#include <QString>

#include "display/render/render.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/jpeg/jpeg_files.h"
#include "platform/error.h"
#include "platform/files/atomic_file.h"
#include "platform/services.h"

namespace kov {
namespace {

[[noreturn]] void notWritten(const std::string& source)
{
    throw KovError(ErrFileAccess, TextFileAccess, source);
}

// Qt's image writers write to a device; this one streams into the replacement
// of the file (platform/files), which takes the old file's place only once it
// is complete and on disk.
class ReplacementDevice : public QIODevice {
public:
    explicit ReplacementDevice(const std::string& path) : file_(path)
    {
        if (file_.ok())
            open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }
    bool commit()
    {
        close();
        return file_.commit();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        return file_.write(data, static_cast<std::size_t>(size)) ? size : -1;
    }

private:
    AtomicFile file_;
};

} // namespace

void SaveDisplayedAsBMP(const QImage& displayed, const std::string& strFileName)
{
    if (displayed.isNull())
        throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!", "SaveAsBMP");
    // Opaque 32-bit pixels are written as a 24-bit bitmap.
    const QImage picture = displayed.convertToFormat(QImage::Format_RGB32);
    ReplacementDevice file(strFileName);
    if (!file.isOpen())
        notWritten("SaveAsBMP");
    if (!picture.save(&file, "BMP") || !file.commit())
        notWritten("SaveAsBMP");
}

void SaveDisplayedAsJPG(const QImage& displayed, const std::string& strFileName)
{
    if (displayed.isNull())
        throw KovError(ErrJpegNotWritten, "Es ist kein Bild im Speicher!", "SaveAsJPG");
    // A rendered picture (32-bit) goes to the encoder as it lies in memory;
    // anything else is converted once to three bytes a pixel.
    const bool asIs =
        std::endian::native == std::endian::little &&
        (displayed.format() == QImage::Format_RGB32 || displayed.format() == QImage::Format_ARGB32);
    const QImage converted = asIs ? QImage() : displayed.convertToFormat(QImage::Format_BGR888);
    const QImage& picture = asIs ? displayed : converted;
    if (picture.isNull())
        throw KovError(ErrJpegNotWritten, "Es ist kein Bild im Speicher!", "SaveAsJPG");
    JpgPixels px;
    px.bytes = picture.constBits();
    px.width = picture.width();
    px.height = picture.height();
    px.bytesPerLine = static_cast<int32_t>(picture.bytesPerLine());
    px.fourBytes = asIs;
    SaveJpgPixels(px, strFileName, kSaveJpgQuality);
}

void SaveFrameAsBMP(CCDFrame& frame, const std::string& strFileName)
{
    SaveDisplayedAsBMP(renderFrame(frame), strFileName);
}

void SaveFrameAsJPG(CCDFrame& frame, const std::string& strFileName)
{
    SaveDisplayedAsJPG(renderFrame(frame), strFileName);
}

} // namespace kov
