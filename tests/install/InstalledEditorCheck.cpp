// The editor's start-up and its editor windows, run from an installed program folder:
// opens FILE through the frame's Open command, as a user would, and checks that the
// keyword file installed beside the executable colours the file's block keywords in
// bold. A keyword of the file that is not built in (END, OBJECT, UPGRADE) is painted,
// then painted again with the built-in keywords only; its glyphs must carry clearly
// more ink the first time, and the block's name beside it the same ink both times.
//
//   installed-editor-check FILE     exit 0: bold; 1: not; 2: usage or setup failure

#include "highlight/KeywordFile.h"
#include "app/TAbForm.h"
#include "app/TApplication.h"
#include "editor/TEditorForm.h"
#include "widget/TErrorReport.h"
#include "editor/TFileDialog.h"
#include "highlight/TGeneralHighlighter.h"
#include "textbuffer/TLineList.h"
#include "app/TMainForm.h"
#include "editor/TUserDialogs.h"

#include <QMenu> // before TEditControl.h, whose QPointer<QMenu> needs the full class
#include "widget/TEditControl.h"

#include <QApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>

namespace
{

class TOpenFileAnswer : public TUserDialogs
{
  public:
    explicit TOpenFileAnswer(QString Path) : FPath(std::move(Path)) {}
    bool RunFileDialog(QWidget *, TFileDialog &Dialog) override
    {
        Dialog.SetFileName(FPath);
        return true;
    }
    TSaveChangesAnswer AskSaveChanges(QWidget *, const QString &) override { return TSaveChangesAnswer::scaCancel; }
    bool AskYesNo(QWidget *, const QString &) override { return false; }

  private:
    QString FPath;
};

class TPrintingErrorSink : public TErrorSink
{
  public:
    int Count = 0;
    void ShowError(const std::string &Text) override
    {
        ++Count;
        std::fprintf(stderr, "error report: %s\n", Text.c_str());
    }
};

const char *const BuiltInKeywords[] = {"END", "OBJECT", "UPGRADE"};

bool IsBuiltIn(std::string Word)
{
    for (char &Byte : Word)
        Byte = static_cast<char>(std::toupper(static_cast<unsigned char>(Byte)));
    return std::find(std::begin(BuiltInKeywords), std::end(BuiltInKeywords), Word) != std::end(BuiltInKeywords);
}

// The first line that starts at column 0 with a keyword of Highlighter that is not
// built in, followed by a blank and a name; its 1-based row, keyword and name length.
struct TBlockLine
{
    int Row = 0;
    std::string Keyword;
    int NameLength = 0;
    int LineLength = 0;
};

TBlockLine FindBlockLine(const TLineList &Lines, TGeneralHighlighter &Highlighter)
{
    for (int I = 0; I < Lines.GetCount(); ++I)
    {
        const std::string Line(Lines.Get(I));
        const std::size_t Blank = Line.find(' ');
        if (Blank == std::string::npos || Blank == 0)
            continue;
        const std::string Word = Line.substr(0, Blank);
        std::size_t NameEnd = Blank + 1;
        while (NameEnd < Line.size() &&
               (std::isalnum(static_cast<unsigned char>(Line[NameEnd])) || Line[NameEnd] == '_'))
            ++NameEnd;
        if (NameEnd > Blank + 1 && Highlighter.IsKeyword(Word) && !IsBuiltIn(Word))
            return {I + 1, Word, static_cast<int>(NameEnd - Blank - 1), static_cast<int>(Line.size())};
    }
    return {};
}

int InkCount(const QImage &Image, const QRect &Rect, QColor Background)
{
    int Count = 0;
    for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
        for (int X = Rect.left(); X <= Rect.right(); ++X)
            if (Image.rect().contains(X, Y) && Image.pixelColor(X, Y) != Background)
                ++Count;
    return Count;
}

QImage Grab(TEditControl &Edit)
{
    Edit.viewport()->update();
    QApplication::processEvents();
    return Edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Ink of display columns [First, First + Count) of Row.
int InkOfColumns(const QImage &Image, TEditControl &Edit, int Row, int First, int Count, QColor Background)
{
    int Ink = 0;
    for (int Column = First; Column < First + Count; ++Column)
        Ink += InkCount(Image, Edit.CellRect(Row, Column), Background);
    return Ink;
}

int Check(const QString &Path)
{
    TMainForm Frame;
    TAbForm About(&Frame);
    AbForm = &About;
    Frame.show();
    QApplication::processEvents();
    TErrorReport::Guard([&Frame] { Frame.Open1Click(); });
    TEditorForm *Window = EditorForm;
    if (Window == nullptr)
    {
        std::fprintf(stderr, "no editor window was opened\n");
        return 2;
    }
    QApplication::processEvents();

    TGeneralHighlighter &Highlighter = Window->GeneralHighlighter1();
    TEditControl &Edit = Window->EditControl();
    std::printf("keyword file: %s\n", KeywordFileBesideExecutable().c_str());
    std::printf("keywords: %d\n", Highlighter.GetKeyWords().GetCount());
    const TBlockLine Block = FindBlockLine(Edit.Lines(), Highlighter);
    if (Block.Row == 0)
    {
        std::fprintf(stderr,
                     "no line of %s starts with a keyword that is not built in: "
                     "the keyword file was not loaded\n",
                     Path.toLocal8Bit().constData());
        return 1;
    }
    std::printf("line %d: %s\n", Block.Row, std::string(Edit.Lines().Get(Block.Row - 1)).c_str());
    Edit.SetTopLine(Block.Row);
    const int KeywordLength = static_cast<int>(Block.Keyword.size());
    const int NameColumn = KeywordLength + 2;

    const QRect LastCell = Edit.CellRect(Block.Row, Block.LineLength + 2);
    if (!Edit.viewport()->rect().contains(LastCell))
    {
        std::fprintf(stderr, "the line does not fit in the window\n");
        return 2;
    }
    QImage Image = Grab(Edit);
    // A cell after the end of the line: the line's background as painted.
    const QColor PaintedBackground = Image.pixelColor(LastCell.center());
    const int KeywordInk = InkOfColumns(Image, Edit, Block.Row, 1, KeywordLength, PaintedBackground);
    const int NameInk = InkOfColumns(Image, Edit, Block.Row, NameColumn, Block.NameLength, PaintedBackground);

    // The same line with the built-in keywords only: the keyword becomes a plain
    // identifier.
    TStringList BuiltIn;
    for (const char *Keyword : BuiltInKeywords)
        BuiltIn.Add(Keyword);
    Highlighter.SetKeyWords(BuiltIn);
    Image = Grab(Edit);
    const int PlainInk = InkOfColumns(Image, Edit, Block.Row, 1, KeywordLength, PaintedBackground);
    const int PlainNameInk = InkOfColumns(Image, Edit, Block.Row, NameColumn, Block.NameLength, PaintedBackground);
    std::printf("ink of %s: %d as keyword, %d as identifier; of the name: %d, %d\n", Block.Keyword.c_str(), KeywordInk,
                PlainInk, NameInk, PlainNameInk);

    if (PlainInk <= 0 || NameInk <= 0 || NameInk != PlainNameInk)
    {
        std::fprintf(stderr, "the line was not painted the same way twice\n");
        return 2;
    }
    // Keyword and identifier differ only in the keyword's bold style; a bold glyph of
    // the editor's font carries over a tenth more ink than the regular one.
    if (KeywordInk * 100 <= PlainInk * 108)
    {
        std::fprintf(stderr, "%s is not drawn in bold\n", Block.Keyword.c_str());
        return 1;
    }
    std::printf("%s is drawn in bold\n", Block.Keyword.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: installed-editor-check FILE\n");
        return 2;
    }
    const QString Path = QString::fromLocal8Bit(argv[1]);
    int Argc = 1;
    TApplication Application(Argc, argv);
    Application.setApplicationName(QString::fromLatin1(TApplication::Title));
    TOpenFileAnswer Answer(Path);
    TUserDialogs::SetInstance(&Answer);
    TPrintingErrorSink Errors;
    TErrorReport::SetSink(&Errors);
    const int Result = Check(Path);
    TUserDialogs::SetInstance(nullptr);
    TErrorReport::SetSink(nullptr);
    AbForm = nullptr;
    if (Errors.Count > 0)
        return Result == 0 ? 2 : Result;
    return Result;
}
