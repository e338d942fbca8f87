#include "TAbForm.h"

#include "TErrorReport.h"
#include "TJpegImage.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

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
    setFixedSize(276, 107);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette White = palette();
    White.setColor(QPalette::Window, Qt::white);
    setPalette(White);
    setAutoFillBackground(true);

    FbtnOK = new QPushButton(QStringLiteral("OK"), this);
    FbtnOK->setGeometry(208, 8, 49, 41);
    FbtnOK->setDefault(true);
    connect(FbtnOK, &QPushButton::clicked, this, [this] { TErrorReport::Guard([this] { btnOKClick(); }); });

    FImage1 = new QLabel(this);
    FImage1->setGeometry(0, 0, 201, 57);
    FImage1->setPixmap(AboutPicture());

    FLabel1 = new QLabel(QStringLiteral("INI editor for C&C Generals, version 1.0"), this);
    FLabel1->setGeometry(16, 64, 185, 16);

    // The button is first in the tab order and takes the focus.
    setTabOrder(FbtnOK, FImage1);
    FbtnOK->setFocus();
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
