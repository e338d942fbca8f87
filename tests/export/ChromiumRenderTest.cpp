// Opens an exported corpus file in headless Chromium and reads from the rendered DOM
// how a comment and a keyword are shown: the comment italic in navy, the keyword bold.
// Skips, saying why, where Chromium is missing or cannot run.

#include "ExportFixture.h"
#include "textbuffer/TLineList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace
{

// Appended to the export: finds the first comment (an <i> whose text starts with ';')
// and the first keyword (a <b>), and writes their computed styles into the page.
const char *const ProbeScript = R"(<script>
(function () {
  function styleOf(element) {
    if (!element) return 'missing';
    var style = getComputedStyle(element);
    return style.fontStyle + '|' + style.fontWeight + '|' + style.color;
  }
  var comment = Array.from(document.querySelectorAll('i')).find(function (e) {
    return e.textContent.trim().charAt(0) === ';';
  });
  var keyword = document.querySelector('b');
  var out = document.createElement('div');
  out.id = 'probe';
  out.textContent = 'COMMENT=' + styleOf(comment) + ' KEYWORD=' + styleOf(keyword) + ' END';
  document.body.appendChild(out);
})();
</script>)";

std::string RunShell(const std::string &Command)
{
    std::string Output;
    std::unique_ptr<FILE, int (*)(FILE *)> Pipe(::popen(Command.c_str(), "r"), ::pclose);
    if (!Pipe)
        return Output;
    char Buffer[65536];
    std::size_t Got = 0;
    while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe.get())) > 0)
        Output.append(Buffer, Got);
    return Output;
}

std::string Between(const std::string &Text, const std::string &Open, const std::string &Close)
{
    const std::size_t Start = Text.find(Open);
    if (Start == std::string::npos)
        return {};
    const std::size_t End = Text.find(Close, Start + Open.size());
    return End == std::string::npos ? std::string() : Text.substr(Start + Open.size(), End - Start - Open.size());
}

TEST(ChromiumRenderTest, CommentIsItalicNavyAndKeywordBold)
{
    TESVOR_REQUIRE_CORPUS();
    if (RunShell("command -v chromium").empty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";

    TestSupport::TTempDir Dir;
    TLineList Lines;
    Lines.LoadFromFile((TestSupport::CorpusDir() / "zerohour/Data/INI/Object/AirforceGeneral.ini").string());
    TEditorExport Export;
    Export.Exporter.ExportAll(&Lines);
    const auto Page = Dir / "export.html";
    TestSupport::WriteFileBytes(Page, Export.Buffer() + ProbeScript);

    const std::string Command = "timeout 120 chromium --headless --no-sandbox --disable-gpu "
                                "--disable-background-networking --disable-component-update --disable-sync "
                                "--no-first-run --user-data-dir='" +
                                (Dir / "profile").string() + "' --dump-dom 'file://" + Page.string() + "' 2>/dev/null";
    const std::string Dom = RunShell(Command);
    if (Dom.find("<html") == std::string::npos)
        GTEST_SKIP() << "chromium could not render the page here (no DOM came back)";
    // The script's own text is in the DOM too: read the element it wrote.
    const std::string Probe = Between(Dom, "<div id=\"probe\">", "</div>");
    ASSERT_FALSE(Probe.empty()) << "the probe script did not run; DOM starts: " << Dom.substr(0, 300);
    EXPECT_EQ(Between(Probe, "COMMENT=", " KEYWORD="), "italic|400|rgb(0, 0, 128)") << Probe;
    const std::string Keyword = Between(Probe, "KEYWORD=", " END");
    EXPECT_EQ(Keyword.substr(0, Keyword.find('|')), "normal") << Probe;
    EXPECT_EQ(Keyword.substr(Keyword.find('|') + 1, 3), "700") << Probe;
}

} // namespace
