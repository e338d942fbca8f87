/*
 * Checks that text and HTML put on the application's clipboard through TQtClipboard come out right
 * on the Qt side. The fixture installs its own TQtClipboard with SetClipboard, so the exporter's
 * CopyToClipboard ends in QGuiApplication::clipboard(), where the tests read it back.
 * HtmlOfHtmlFormat, which cuts the HTML out of a described block, is also called directly with
 * good and malformed blocks.
 */
#include "platform/Clipboard.h"
#include "editorsettings/EditorWindowExport.h"
#include "editorsettings/EditorWindowHighlighting.h"
#include "highlight/TGeneralHighlighter.h"
#include "export/THTMLExporter.h"
#include "widget/TQtClipboard.h"
#include "WidgetTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

class FormatClipboard : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WidgetTest::EnsureApplication();
        FPrevious = SetClipboard(&FClipboard);
    }
    // FClipboard dies with the fixture, so the earlier clipboard has to be back in place before
    // that.
    void TearDown() override { SetClipboard(FPrevious); }

    TQtClipboard FClipboard;
    TClipboard *FPrevious = nullptr;
};

TEST_F(FormatClipboard, ExportGoesOutAsHtmlWithoutTheDescriptionBlock)
{
    TGeneralHighlighter Highlighter;
    ApplyEditorWindowSettings(Highlighter);
    THTMLExporter Exporter;
    ApplyEditorWindowExportSettings(Exporter, &Highlighter);
    TStringList Lines;
    Lines.Add("Object Tank ; caf\xE9 & <co>");
    Exporter.ExportAll(&Lines);
    Exporter.CopyToClipboard();

    const QMimeData *Mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Mime, nullptr);
    ASSERT_TRUE(Mime->hasHtml());
    const QString Html = Mime->html();
    EXPECT_TRUE(Html.startsWith(QStringLiteral("<html>"))) << Html.left(40).toStdString();
    EXPECT_FALSE(Html.contains(QStringLiteral("Version:0.9")));
    EXPECT_TRUE(Html.contains(QStringLiteral("caf&eacute; &amp; &lt;co&gt;"))) << Html.toStdString();
    EXPECT_TRUE(Html.endsWith(QStringLiteral("</html>")));
}

TEST_F(FormatClipboard, PlainTextAndMalformedBlocks)
{
    // The four bytes include the closing NUL, which must not reach the text; byte 0x80 arrives as
    // the euro sign.
    ASSERT_TRUE(FClipboard.SetData(CF_TEXT, "CF_TEXT", std::string("a\x80z\0", 4)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("a\u20ACz"));

    // The header lines take 13 + 22 = 35 bytes, so StartHTML points exactly at "<p>"; the 44th
    // byte is a NUL and is dropped.
    EXPECT_EQ(TQtClipboard::HtmlOfHtmlFormat(std::string_view("Version:0.9\r\nStartHTML:0000000035\r\n<p>x</p>\0", 44)),
              "<p>x</p>");
    // No offset, an offset past the end: the block is taken whole.
    EXPECT_EQ(TQtClipboard::HtmlOfHtmlFormat("<p>x</p>"), "<p>x</p>");
    // Twenty nines do not fit in 64 bits either, so reading the number must not wrap round to a
    // usable offset.
    EXPECT_EQ(TQtClipboard::HtmlOfHtmlFormat("StartHTML:99999999999999999999"), "StartHTML:99999999999999999999");
}

} // namespace
