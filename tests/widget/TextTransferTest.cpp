// Text crossing between Qt and the 8-bit document: typed keys, input-method commits,
// the system clipboard. Every character with a Windows-1252 byte arrives as that byte;
// a character without one is refused and nothing else is lost.

#include "WidgetTestSupport.h"

#include "widget/TQtText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using WidgetTest::THarness;

struct TTypedCase
{
    const char *Name;
    QString Typed;
    std::string Bytes;
};

TEST(TextInput, TypedCharactersArriveAsWindows1252Bytes)
{
    const TTypedCase Cases[] = {
        {"Latin-1 letters", QStringLiteral("\u00E9\u00FC\u00DF"), "\xE9\xFC\xDF"},
        {"euro and quotes from 0x80..0x9F", QStringLiteral("\u20AC\u201C\u201D\u0178"), "\x80\x93\x94\x9F"},
        {"no byte for CJK: refused, the rest typed", QStringLiteral("a\u4E2Db"), "ab"},
        {"no byte for an emoji (surrogate pair)", QStringLiteral("x\U0001F600y"), "xy"},
    };
    for (const TTypedCase &Case : Cases)
    {
        THarness Harness;
        Harness.SetLines({""});
        Harness.Focus();
        for (const uint CodePoint : Case.Typed.toUcs4())
        {
            // One key press per character, as a keyboard layout delivers it.
            const QString Text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&CodePoint), 1);
            const int Key = CodePoint < 0x100 ? static_cast<int>(QChar(CodePoint).toUpper().unicode()) : 0;
            QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
            QApplication::sendEvent(&Harness.Edit(), &Press);
        }
        EXPECT_EQ(Harness.Edit().Lines().Get(0), Case.Bytes) << Case.Name;
    }
}

TEST(TextInput, InputMethodCommitIsTypedAndPreeditIsNot)
{
    THarness Harness;
    Harness.SetLines({"[]"});
    Harness.Focus();
    Harness.Edit().SetCaretXY({2, 1});

    // A dead key in composition: preedit text only, nothing typed yet.
    QInputMethodEvent Preedit(QStringLiteral("\u00B4"), {});
    QApplication::sendEvent(&Harness.Edit(), &Preedit);
    EXPECT_EQ(Harness.Edit().Lines().Get(0), "[]");

    QInputMethodEvent Commit;
    Commit.setCommitString(QStringLiteral("\u00E9\u4E2D\u00E8"));
    QApplication::sendEvent(&Harness.Edit(), &Commit);
    EXPECT_EQ(Harness.Edit().Lines().Get(0), "[\xE9\xE8]");
    EXPECT_EQ(Harness.Edit().GetCaretXY(), (TPoint{4, 1}));

    EXPECT_TRUE(Harness.Edit().inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(Harness.Edit().inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(Harness.Edit().inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("[\u00E9\u00E8]"));
}

TEST(TextInput, TypeTextReportsRefusedCharacters)
{
    THarness Harness;
    Harness.SetLines({""});
    EXPECT_TRUE(Harness.Edit().TypeText(QStringLiteral("\u00C0b")));
    EXPECT_FALSE(Harness.Edit().TypeText(QStringLiteral("\u0100c")));
    EXPECT_EQ(Harness.Edit().Lines().Get(0), "\xC0"
                                             "bc");
}

TEST(Clipboard, CopyThenPasteKeepsEveryByte)
{
    THarness Harness;
    // Every byte but the line breaks, the undefined ones of the code page included.
    std::string All;
    for (int B = 1; B < 256; ++B)
        if (B != '\r' && B != '\n')
            All += static_cast<char>(B);
    Harness.SetLines({All, ""});
    Harness.Edit().SetSelection({1, 1}, {static_cast<int>(All.size()) + 1, 1});
    Harness.Edit().CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), BytesToQString(All));
    // Byte 0x80 (index 0x80 less the missing bytes 0x00, CR and LF) is the euro sign.
    EXPECT_EQ(QApplication::clipboard()->text().mid(0x80 - 3, 1), QStringLiteral("\u20AC"));

    Harness.Edit().MoveCaretAndSelection({1, 2}, false);
    ASSERT_TRUE(Harness.Edit().CanPaste());
    Harness.Edit().PasteFromClipboard();
    EXPECT_EQ(Harness.Edit().Lines().Get(1), All);
}

TEST(Clipboard, PastingACharacterWithoutAByteLosesNothingElse)
{
    THarness Harness;
    Harness.SetLines({"<>"});
    Harness.Edit().SetCaretXY({2, 1});
    QApplication::clipboard()->setText(QStringLiteral("a\u4E2Db\u20AC\nc\U0001F600d"));
    Harness.Edit().PasteFromClipboard();
    EXPECT_EQ(Harness.GetLines(), (std::vector<std::string>{"<ab\x80", "cd>"}));
}

TEST(Clipboard, EmptyClipboardCannotPaste)
{
    THarness Harness;
    Harness.SetLines({"x"});
    QApplication::clipboard()->clear();
    EXPECT_FALSE(Harness.Edit().CanPaste());
    Harness.Edit().PasteFromClipboard();
    EXPECT_EQ(Harness.GetLines(), (std::vector<std::string>{"x"}));
}

} // namespace
