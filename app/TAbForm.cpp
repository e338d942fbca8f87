#include "app/TAbForm.h"

#include "widget/TErrorReport.h"
#include "app/TFontScale.h"
#include "app/TJpegImage.h"

#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

TAbForm *AbForm = nullptr;

// The picture is a resource of this static library: it must be registered by name,
// outside any namespace, or the linker leaves it out.
static void InitAboutPictureResource()
{
    Q_INIT_RESOURCE(AboutPicture);
}

namespace
{

QPixmap AboutPicture()
{
    InitAboutPictureResource();
    QFile Resource(QStringLiteral(":/app/AboutPicture.jpg"));
    if (!Resource.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(TJpegImage::Decode(Resource.readAll()));
}

} // namespace

TAbForm::TAbForm(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("About Tesvor Ini Editor"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette White = palette();
    White.setColor(QPalette::Window, Qt::white);
    setPalette(White);
    setAutoFillBackground(true);

    FbtnOK = new QPushButton(QStringLiteral("OK"), this);
    FbtnOK->setGeometry(208, 8, 49, 41);
    FbtnOK->setDefault(true);
    connect(FbtnOK, &QPushButton::clicked, this, TErrorReport::Slot([this] { btnOKClick(); }));

    FImage1 = new QLabel(this);
    FImage1->setGeometry(0, 0, 201, 57);
    FImage1->setPixmap(AboutPicture());

    FLabel1 = new QLabel(QStringLiteral("INI editor for C&C Generals, version " TESVOR_VERSION), this);
    LayOutText();

    // The button is first in the tab order and takes the focus.
    setTabOrder(FbtnOK, FImage1);
    FbtnOK->setFocus();
}

void TAbForm::LayOutText()
{
    // The label keeps its place under the picture and grows with the font; the box
    // grows only when the label would reach its right edge.
    const QFont Font = FLabel1->font();
    const int Width = TFontScale::WidthFor(185, {FLabel1->text()}, 0, Font, FLabel1);
    const int Height = std::max(16, QFontMetrics(Font, FLabel1).height());
    FLabel1->setGeometry(16, 64, Width, Height);
    setFixedSize(std::max(276, 16 + Width + 16), std::max(107, 64 + Height + 27));
}

void TAbForm::changeEvent(QEvent *Event)
{
    QDialog::changeEvent(Event);
    if (Event->type() == QEvent::FontChange && FLabel1 != nullptr)
        TErrorReport::Guard([this] { LayOutText(); });
}

void TAbForm::ShowModal()
{
    FbtnOK->setFocus();
    exec();
}

void TAbForm::btnOKClick()
{
    accept();
}
