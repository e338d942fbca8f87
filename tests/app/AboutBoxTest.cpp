// The About box and its JPEG picture.

#include "AppFixture.h"

#include "platform/Exceptions.h"
#include "app/TAbForm.h"
#include "app/TJpegImage.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <regex>

namespace
{

// The version the Debian package gets, as cpack reads it from the build's configuration.
std::string PackageVersion()
{
    // Takes the quoted value out of the set(CPACK_PACKAGE_VERSION "...") line, so a line holding
    // "1.2.3" gives 1.2.3. The raw string needs its own delimiter, re, because the pattern itself
    // contains a parenthesis followed by a quote, which would end a plain one. Without such a line
    // the result is empty.
    const std::string Config = TestSupport::ReadFileBytes(TESVOR_CPACK_CONFIG);
    std::smatch Match;
    if (!std::regex_search(Config, Match, std::regex(R"re(set\(CPACK_PACKAGE_VERSION "([^"]*)"\))re")))
        return {};
    return Match[1];
}

TEST_F(AppTest, ThePackageTheCliAndTheAboutBoxShowOneVersion)
{
    const std::string Version = PackageVersion();
    // An empty version means the configuration had no such line; stopping here keeps that apart
    // from a real mismatch below.
    ASSERT_FALSE(Version.empty());
    const TestSupport::TCliResult Cli = TestSupport::RunCli({"--version"});
    EXPECT_EQ(Cli.ExitCode, 0) << Cli.Err;
    EXPECT_EQ(Cli.Out, "tesvor-cli " + Version + "\n");
    TAbForm About(Frame);
    EXPECT_EQ(About.Label1()->text().toStdString(), "INI editor for C&C Generals, version " + Version);
}

TEST_F(AppTest, AboutBoxLayoutAndItsDecodedPicture)
{
    TAbForm About(Frame);
    EXPECT_EQ(About.windowTitle(), "About Tesvor Ini Editor");
    EXPECT_EQ(About.size(), QSize(276, 107));
    EXPECT_EQ(About.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(About.Image1()->geometry(), QRect(0, 0, 201, 57));
    ASSERT_FALSE(About.Image1()->pixmap().isNull());
    EXPECT_EQ(About.Image1()->pixmap().size(), QSize(201, 57));
    EXPECT_EQ(About.btnOK()->geometry(), QRect(208, 8, 49, 41));
    EXPECT_EQ(About.btnOK()->text(), "OK");
    EXPECT_EQ(About.Label1()->geometry().topLeft(), QPoint(16, 64));
    EXPECT_FALSE(About.Label1()->text().isEmpty());

    // The picture is a real photograph-style JPEG, not a flat fill: rows differ.
    QFile Resource(":/app/AboutPicture.jpg");
    ASSERT_TRUE(Resource.open(QIODevice::ReadOnly));
    const QImage Picture = TJpegImage::Decode(Resource.readAll());
    EXPECT_EQ(Picture.size(), QSize(201, 57));
    // Both points lie in column 5, in rows 5 and 52 of the 57.
    EXPECT_NE(Picture.pixel(5, 5), Picture.pixel(5, 52));
}

TEST_F(AppTest, AboutBoxShowsItsWholeTextWithTheInstalledFonts)
{
    std::vector<QFont> Fonts{QFont("MS Sans Serif", 8)};
    // Qt silently substitutes a font that is not installed, so without this check the second round
    // could measure some other font. QFontInfo tells the family really used, which is also why the
    // trace below asks it.
    ASSERT_EQ(QFontInfo(QFont("Liberation Sans", 8)).family(), "Liberation Sans")
        << "scripts/setup installs fonts-liberation";
    Fonts.emplace_back("Liberation Sans", 8);
    for (const QFont &Font : Fonts)
    {
        TAbForm About(Frame);
        About.setFont(Font);
        const QLabel *Label = About.Label1();
        SCOPED_TRACE(QFontInfo(Label->font()).family().toStdString());
        // The metrics are taken for the label's own font and device, after the form's font was
        // changed, so they match what the label draws with.
        const QFontMetricsF Metrics(Label->font(), Label);
        EXPECT_LE(Metrics.horizontalAdvance(Label->text()), Label->contentsRect().width());
        EXPECT_LE(Metrics.height(), Label->contentsRect().height());
        // Text that fits its label could still be cut off if the label reached past the form's
        // edge.
        EXPECT_TRUE(About.rect().contains(Label->geometry()));
        EXPECT_EQ(Label->geometry().topLeft(), QPoint(16, 64));
        // The picture and the button stay as they are.
        EXPECT_EQ(About.Image1()->geometry(), QRect(0, 0, 201, 57));
        EXPECT_EQ(About.btnOK()->geometry(), QRect(208, 8, 49, 41));
        EXPECT_FALSE(Label->geometry().intersects(About.btnOK()->geometry()));
    }
}

TEST_F(AppTest, AboutBoxIsModalAndReusable)
{
    TAbForm About(Frame);
    for (int Showing = 0; Showing < 2; ++Showing)
    {
        bool WasModal = false;
        // Has to be queued before ShowModal, which returns only once the box is closed: the timer
        // fires inside the box's own event loop, notes whether the box is the active modal widget
        // and clicks OK to end that loop. The second round shows the same object again.
        QTimer::singleShot(0, &About, [&] {
            WasModal = QApplication::activeModalWidget() == &About;
            About.btnOK()->click();
        });
        About.ShowModal();
        EXPECT_TRUE(WasModal) << Showing;
        EXPECT_FALSE(About.isVisible()) << Showing;
    }
}

TEST_F(AppTest, BrokenJpegDataIsAnErrorNotACrash)
{
    // Empty input and input that is no JPEG must both end in an exception the caller can catch.
    EXPECT_THROW(TJpegImage::Decode(QByteArray()), Exception);
    EXPECT_THROW(TJpegImage::Decode(QByteArray("not a jpeg")), Exception);
    QFile Resource(":/app/AboutPicture.jpg");
    ASSERT_TRUE(Resource.open(QIODevice::ReadOnly));
    const QByteArray Whole = Resource.readAll();
    // A truncated file decodes with its missing rows filled in (libjpeg warns only).
    EXPECT_EQ(TJpegImage::Decode(Whole.left(Whole.size() / 2)).size(), QSize(201, 57));
}

} // namespace
