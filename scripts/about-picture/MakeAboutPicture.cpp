// Draws the About box's picture (201 x 57) and writes it as a JPEG with libjpeg.
// Built and run by scripts/make-about-picture; the result is app/AboutPicture.jpg.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

// Returns 2 for a wrong argument count and 1 when the output file cannot be opened.
int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MakeAboutPicture OUTPUT.jpg\n");
        return 2;
    }
    QGuiApplication App(argc, argv);
    // RGB888 stores three bytes per pixel in red, green, blue order, the layout announced to
    // libjpeg below, so the rows go to it unconverted.
    QImage Picture(201, 57, QImage::Format_RGB888);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient Sky(0, 0, 201, 57);
    Sky.setColorAt(0, QColor(0x10, 0x20, 0x50));
    Sky.setColorAt(1, QColor(0x30, 0x70, 0x80));
    Painter.fillRect(Picture.rect(), Sky);
    // A stripe of a desert horizon under the name.
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xc8, 0xa0, 0x50));
    Painter.drawRect(0, 44, 201, 13);
    Painter.setBrush(QColor(0x80, 0x60, 0x30));
    Painter.drawRect(0, 44, 201, 2);
    QFont Title(QStringLiteral("Liberation Sans"), 15, QFont::Bold);
    Painter.setFont(Title);
    // Text is drawn with the pen, which is still NoPen from the stripe; without this line the name
    // would not show.
    Painter.setPen(Qt::white);
    Painter.drawText(QRect(0, 2, 201, 26), Qt::AlignCenter, QStringLiteral("Tesvor INI Editor"));
    QFont Sub(QStringLiteral("Liberation Sans"), 7);
    Painter.setFont(Sub);
    Painter.setPen(QColor(0xe0, 0xe8, 0xf0));
    Painter.drawText(QRect(0, 27, 201, 16), Qt::AlignCenter, QStringLiteral("Command & Conquer Generals INI files"));
    Painter.end();

    std::FILE *Out = std::fopen(argv[1], "wb");
    if (Out == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    jpeg_compress_struct Info;
    jpeg_error_mgr Errors;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it.
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    jpeg_stdio_dest(&Info, Out);
    Info.image_width = static_cast<JDIMENSION>(Picture.width());
    Info.image_height = static_cast<JDIMENSION>(Picture.height());
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    // Picks the file's colour space from in_color_space, so that is set first; it also resets the
    // quality, so jpeg_set_quality follows it.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 90, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height)
    {
        // Each row is fetched by its own address because QImage pads rows to four bytes: 201 * 3 =
        // 603, stored as 604. jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW Row = const_cast<JSAMPROW>(Picture.constScanLine(static_cast<int>(Info.next_scanline)));
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::fclose(Out);
    return 0;
}
