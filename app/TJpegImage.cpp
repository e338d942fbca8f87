#include "app/TJpegImage.h"

#include "platform/Exceptions.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace
{

// libjpeg reports fatal errors through error_exit, which must not return; it jumps
// back to Decode, which then raises the message as an exception. No C++ object with a
// destructor lives between the setjmp and the libjpeg calls that may jump.
struct TJpegErrorManager
{
    jpeg_error_mgr Public;
    std::jmp_buf Return;
    char Message[JMSG_LENGTH_MAX];
};

void ExitWithError(j_common_ptr Info)
{
    auto *Manager = reinterpret_cast<TJpegErrorManager *>(Info->err);
    (*Info->err->format_message)(Info, Manager->Message);
    std::longjmp(Manager->Return, 1);
}

void IgnoreMessage(j_common_ptr) {}

bool DecodeInto(const QByteArray &Data, QImage &Image, TJpegErrorManager &Errors)
{
    jpeg_decompress_struct Info;
    Info.err = jpeg_std_error(&Errors.Public);
    Errors.Public.error_exit = ExitWithError;
    Errors.Public.output_message = IgnoreMessage;
    if (setjmp(Errors.Return) != 0)
    {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char *>(Data.constData()),
                 static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    Image = QImage(static_cast<int>(Info.output_width), static_cast<int>(Info.output_height), QImage::Format_RGB888);
    while (Info.output_scanline < Info.output_height)
    {
        JSAMPROW Row = Image.scanLine(static_cast<int>(Info.output_scanline));
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

} // namespace

QImage TJpegImage::Decode(const QByteArray &Data)
{
    QImage Image;
    TJpegErrorManager Errors{};
    if (!DecodeInto(Data, Image, Errors))
        throw Exception(std::string("JPEG error: ") + Errors.Message);
    return Image;
}
