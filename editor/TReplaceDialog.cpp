/*
 * Adds a replacement row and three buttons to the find dialog; both replace buttons run OnReplace,
 * which can tell them apart by the flag PressButton has set.
 */
#include "editor/TReplaceDialog.h"

#include "platform/CodePage.h"

#include <QLineEdit>
#include <QPushButton>

TReplaceDialog::TReplaceDialog(QWidget *Owner) : TFindDialog(Owner, true)
{
    FReplaceEdit = AddTextRow(QStringLiteral("Re&place with:"));
    FReplace = new QPushButton(QStringLiteral("&Replace"), this);
    FReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    auto *Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    AddButton(FReplace);
    AddButton(FReplaceAll);
    AddButton(Cancel);
    connect(FReplace, &QPushButton::clicked, this, [this] { PressButton(TFindOption::frReplace, OnReplace); });
    connect(FReplaceAll, &QPushButton::clicked, this, [this] { PressButton(TFindOption::frReplaceAll, OnReplace); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The base constructor could chain only its own widgets. This second pass puts the replacement
    // field right after the find field and the new buttons at the end.
    ChainTabOrder();
}

std::string TReplaceDialog::GetReplaceText() const
{
    return CodePage::FromUtf8(FReplaceEdit->text().toStdString());
}

void TReplaceDialog::SetReplaceText(const std::string &Text)
{
    FReplaceEdit->setText(QString::fromStdString(CodePage::ToUtf8(Text.substr(0, MaxTextLength))));
}
