#include "display/picsave/picture_save.h"

#include <QSaveFile>
#include <QString>

#include "display/render/render.h"
#include "frame/dib/dib_section.h"
#include "frame/filebytes/file_bytes.h"
#include "frame/jpeg/jpeg_files.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

[[noreturn]] void notWritten(const std::string& source)
{
    throw KovError(ErrFileAccess, TextFileAccess, source);
}

} // namespace

void SaveDisplayedAsBMP(const QImage& displayed, const std::string& strFileName)
{
    if (displayed.isNull())
        throw KovError(err::HeaderOrFile, "Es ist kein Bild im Speicher!", "SaveAsBMP");
    // Opaque 32-bit pixels are written as a 24-bit bitmap.
    const QImage picture = displayed.convertToFormat(QImage::Format_RGB32);
    QSaveFile file(QString::fromStdString(strFileName));
    if (!file.open(QIODevice::WriteOnly))
        notWritten("SaveAsBMP");
    if (!picture.save(&file, "BMP") || !file.commit())
        notWritten("SaveAsBMP");
}

void SaveDisplayedAsJPG(const QImage& displayed, const std::string& strFileName)
{
    cDIBSection dib;
    dib.CreateFromPicture(displayed);
    if (!dib.holdsBitmap())
        throw KovError(ErrJpegNotWritten, "Es ist kein Bild im Speicher!", "SaveAsJPG");
    SaveJpgFile(dib, strFileName, kSaveJpgQuality);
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
