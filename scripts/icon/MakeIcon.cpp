// Draws the program's icon: a page of coloured INI text in front of the About
// picture's sky and desert. Writes the hicolor PNG sizes and a scalable SVG from one
// description of the shapes. Built and run by scripts/make-icons.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Every coordinate is in a 256 x 256 design space.
constexpr double Design = 256;

// Left, top, width and height in design units, read by both Render and Svg.
struct TBox
{
    double X, Y, W, H;
};

// The tile behind the page: the About picture's sky, with its desert along the bottom.
const TBox Tile{8, 8, 240, 240};
constexpr double TileRadius = 44;
const QColor SkyFrom(0x10, 0x20, 0x50), SkyTo(0x30, 0x70, 0x80);
// The sand ends at y 248, the tile's bottom edge (8 + 240). Its square corners would stick out of
// the tile's rounded ones, so both bands are drawn clipped to the tile.
const TBox Sand{8, 200, 240, 48}, SandEdge{8, 200, 240, 6};
const QColor SandColor(0xc8, 0xa0, 0x50), SandEdgeColor(0x80, 0x60, 0x30);

// The page, its folded corner and its lines of text.
const std::vector<QPointF> Page{{52, 24}, {166, 24}, {204, 62}, {204, 232}, {52, 232}};
// The side from (166, 24) to (204, 62) is also the cut corner of Page, so these points must change
// in both lists together.
const std::vector<QPointF> Fold{{166, 24}, {166, 62}, {204, 62}};
const QColor PageColor(0xfc, 0xfc, 0xf6), FoldColor(0xc8, 0xcc, 0xd4), PageEdgeColor(0x0c, 0x18, 0x38);

struct TTextLine
{
    TBox Box;
    QColor Color;
    int MinSize; // drawn at this pixel size and above
};
// These stand before TextLines because objects at namespace scope are initialised in order of
// definition and TextLines copies them.
const QColor Keyword(0x00, 0x00, 0x80), Field(0x40, 0x48, 0x58), Comment(0x00, 0x80, 0x00);
const std::vector<TTextLine> TextLines{
    {{72, 58, 84, 24}, Keyword, 0},   // Object Name
    {{96, 98, 84, 12}, Field, 0},     //   Field = value
    {{96, 122, 56, 12}, Field, 32},   //   Field = value
    {{96, 146, 76, 12}, Comment, 22}, //   ; comment
    {{72, 184, 56, 24}, Keyword, 0},  // End
};

// Gives #rrggbb without the alpha, the form used in the SVG attributes: SkyFrom becomes #102050.
QString Hex(const QColor &Color)
{
    return Color.name(QColor::HexRgb);
}

// Small sizes get their text lines on whole pixels, at least one pixel high.
QRectF Snapped(const TBox &Box, int Size)
{
    const double Scale = Size / Design;
    QRectF Rect(Box.X * Scale, Box.Y * Scale, Box.W * Scale, Box.H * Scale);
    if (Size >= 64)
        return Rect;
    // At 16 pixels the scale is 1/16, so the box {96, 98, 84, 12} becomes 6, 6.125, 5.25, 0.75 and
    // snaps to 6, 6, 5, 1. The floor of 1 keeps a thin box from rounding to nothing.
    const double Left = std::round(Rect.left()), Top = std::round(Rect.top());
    const double Width = std::max(1.0, std::round(Rect.width())), Height = std::max(1.0, std::round(Rect.height()));
    return {Left, Top, Width, Height};
}

QImage Render(int Size)
{
    // A new QImage holds uninitialised pixels, so it is cleared first; the area outside the
    // rounded tile stays transparent.
    QImage Image(Size, Size, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    {
        // The shapes in this block are in design units and scaled by the painter. restore() drops
        // that scale before the text lines, which Snapped has already turned into pixels.
        Painter.save();
        Painter.scale(Size / Design, Size / Design);
        QPainterPath TilePath;
        TilePath.addRoundedRect(Tile.X, Tile.Y, Tile.W, Tile.H, TileRadius, TileRadius);
        QLinearGradient Sky(Tile.X, Tile.Y, Tile.X + Tile.W, Tile.Y + Tile.H);
        Sky.setColorAt(0, SkyFrom);
        Sky.setColorAt(1, SkyTo);
        Painter.fillPath(TilePath, Sky);
        Painter.setClipPath(TilePath);
        Painter.fillRect(QRectF(Sand.X, Sand.Y, Sand.W, Sand.H), SandColor);
        Painter.fillRect(QRectF(SandEdge.X, SandEdge.Y, SandEdge.W, SandEdge.H), SandEdgeColor);
        Painter.setClipping(false);
        // Below 64 pixels the outline is one pixel wide: at 32 the scale is 1/8 and the pen 256 /
        // 32 = 8 units. From 64 up it is 4 units, one pixel at 64 and four at 256.
        Painter.setPen(
            QPen(PageEdgeColor, Size >= 64 ? 4 : Design / Size, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        Painter.setBrush(PageColor);
        Painter.drawPolygon(QPolygonF(QList<QPointF>(Page.begin(), Page.end())));
        Painter.setBrush(FoldColor);
        Painter.drawPolygon(QPolygonF(QList<QPointF>(Fold.begin(), Fold.end())));
        Painter.restore();
    }
    // Without antialiasing the snapped lines of the small sizes keep sharp edges. MinSize also
    // thins them out: three lines at 16, four at 22 and 24, all five from 32.
    Painter.setRenderHint(QPainter::Antialiasing, Size >= 64);
    for (const TTextLine &Line : TextLines)
        if (Size >= Line.MinSize)
            Painter.fillRect(Snapped(Line.Box, Size), Line.Color);
    return Image;
}

// Writes x,y pairs parted by spaces, such as 166,24 166,62 204,62 for Fold. The casts drop any
// fraction, so corners must be whole numbers.
std::string Points(const std::vector<QPointF> &Polygon)
{
    std::string Text;
    for (const QPointF &Point : Polygon)
        Text += (Text.empty() ? "" : " ") + std::to_string(int(Point.x())) + "," + std::to_string(int(Point.y()));
    return Text;
}

// Extra is inserted as it stands, so it must begin with its own space. snprintf cuts off an
// element longer than the 199 characters Text can hold.
std::string Rect(const TBox &Box, const QColor &Color, const char *Extra = "")
{
    char Text[200];
    std::snprintf(Text, sizeof Text, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"%s/>\n", Box.X,
                  Box.Y, Box.W, Box.H, Hex(Color).toLatin1().constData(), Extra);
    return Text;
}

// Keeps the painting order of Render, since later SVG elements cover earlier ones, but writes
// every text line unsnapped, as there is no pixel size to test against MinSize.
std::string Svg()
{
    char Head[1200];
    // The arguments must follow the placeholders in order and type: the gradient's four
    // coordinates, two colours, then the tile's five values twice, for the clip path and the
    // visible tile.
    std::snprintf(
        Head, sizeof Head,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"%g\" y1=\"%g\" x2=\"%g\" "
        "y2=\"%g\">\n"
        "      <stop offset=\"0\" stop-color=\"%s\"/>\n"
        "      <stop offset=\"1\" stop-color=\"%s\"/>\n"
        "    </linearGradient>\n"
        "    <clipPath id=\"tile\"><rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\"/></clipPath>\n"
        "  </defs>\n"
        "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"url(#sky)\"/>\n",
        Tile.X, Tile.Y, Tile.X + Tile.W, Tile.Y + Tile.H, Hex(SkyFrom).toLatin1().constData(),
        Hex(SkyTo).toLatin1().constData(), Tile.X, Tile.Y, Tile.W, Tile.H, TileRadius, Tile.X, Tile.Y, Tile.W, Tile.H,
        TileRadius);
    std::string Text = Head;
    Text += Rect(Sand, SandColor, " clip-path=\"url(#tile)\"");
    Text += Rect(SandEdge, SandEdgeColor, " clip-path=\"url(#tile)\"");
    const std::string Edge = " stroke=\"" + Hex(PageEdgeColor).toStdString() + "\" stroke-width=\"4\"";
    Text += "  <polygon points=\"" + Points(Page) + "\" fill=\"" + Hex(PageColor).toStdString() + "\"" + Edge + "/>\n";
    Text += "  <polygon points=\"" + Points(Fold) + "\" fill=\"" + Hex(FoldColor).toStdString() + "\"" + Edge + "/>\n";
    for (const TTextLine &Line : TextLines)
        Text += Rect(Line.Box, Line.Color);
    return Text + "</svg>\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MakeIcon OUTPUT_DIR\n");
        return 2;
    }
    QGuiApplication App(argc, argv);
    const std::filesystem::path Output = argv[1];
    // The first size that cannot be saved ends the run with 1; smaller sizes already written stay,
    // and the SVG is not reached.
    for (const int Size : {16, 22, 24, 32, 48, 64, 128, 256})
    {
        const std::string Name = std::to_string(Size) + "x" + std::to_string(Size);
        std::filesystem::create_directories(Output / Name);
        const std::string Path = (Output / Name / "tesvor-editor.png").string();
        if (!Render(Size).save(QString::fromStdString(Path), "PNG"))
        {
            std::fprintf(stderr, "cannot write %s\n", Path.c_str());
            return 1;
        }
    }
    std::filesystem::create_directories(Output / "scalable");
    std::ofstream(Output / "scalable" / "tesvor-editor.svg") << Svg();
    return 0;
}
