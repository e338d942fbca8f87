/*
 * Builds the body shared by the find and replace dialogs and converts between its widgets and the
 * 8-bit texts and option sets its callers use. The constructor lays out rows, switches and
 * buttons; a subclass adds its own through AddTextRow and AddButton and then calls ChainTabOrder
 * again. A click goes through PressButton, which records the button before it runs the handler, so
 * that the handler can read the complete state with GetOptions.
 */
#include "editor/TFindDialog.h"

#include "platform/CodePage.h"
#include "widget/TErrorReport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace
{

std::string BytesOf(const QLineEdit *Edit)
{
    return CodePage::FromUtf8(Edit->text().toStdString());
}

void ShowBytes(QLineEdit *Edit, const std::string &Text)
{
    // The limit counts the bytes as given, so the cut comes before the conversion to UTF-8, where
    // one character can take several bytes.
    const std::string Cut = Text.substr(0, TFindDialog::MaxTextLength);
    Edit->setText(QString::fromStdString(CodePage::ToUtf8(Cut)));
}

} // namespace

TFindDialog::TFindDialog(QWidget *Owner, bool Replacing) : QDialog(Owner)
{
    setWindowTitle(Replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    auto *Columns = new QHBoxLayout(this);
    auto *Fields = new QVBoxLayout;
    auto *Buttons = new QVBoxLayout;
    // AddButton and ChainTabOrder find this layout by its name, as AddTextRow does with "Rows"
    // below; a name changed in one place only would give them a null layout.
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Columns->addLayout(Fields, 1);
    Columns->addLayout(Buttons);

    auto *Rows = new QFormLayout;
    Rows->setObjectName(QStringLiteral("Rows"));
    Fields->addLayout(Rows);
    FFindEdit = new QLineEdit(this);
    FFindEdit->setMaxLength(MaxTextLength);
    Rows->addRow(QStringLiteral("Fi&nd what:"), FFindEdit);

    auto *Switches = new QHBoxLayout;
    auto *Boxes = new QVBoxLayout;
    FWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    FMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    Boxes->addWidget(FWholeWord);
    Boxes->addWidget(FMatchCase);
    Switches->addLayout(Boxes);
    // In the replace dialog FUp and FDown stay null, which the other methods test before they use
    // them.
    if (!Replacing)
    {
        auto *Direction = new QGroupBox(QStringLiteral("Direction"), this);
        auto *DirectionLayout = new QHBoxLayout(Direction);
        FUp = new QRadioButton(QStringLiteral("&Up"), Direction);
        FDown = new QRadioButton(QStringLiteral("&Down"), Direction);
        FDown->setChecked(true);
        DirectionLayout->addWidget(FUp);
        DirectionLayout->addWidget(FDown);
        Switches->addWidget(Direction);
    }
    Fields->addLayout(Switches);
    Fields->addStretch();

    FFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    FFindNext->setDefault(true);
    AddButton(FFindNext);
    // The lambda reads OnFind at the time of the click, so the owner can assign the handler after
    // construction.
    connect(FFindNext, &QPushButton::clicked, this, [this] { PressButton(TFindOption::frFindNext, OnFind); });
    // A replacing subclass supplies its own Cancel, after its other buttons, since AddButton can
    // only append.
    if (!Replacing)
    {
        auto *Cancel = new QPushButton(QStringLiteral("Cancel"), this);
        AddButton(Cancel);
        connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    ChainTabOrder();
}

void TFindDialog::ChainTabOrder()
{
    std::vector<QWidget *> Chain;
    const auto *Rows = findChild<QFormLayout *>(QStringLiteral("Rows"));
    for (int Row = 0; Row < Rows->rowCount(); ++Row)
        if (QLayoutItem *Field = Rows->itemAt(Row, QFormLayout::FieldRole))
            Chain.push_back(Field->widget());
    Chain.push_back(FWholeWord);
    Chain.push_back(FMatchCase);
    if (FUp != nullptr)
    {
        Chain.push_back(FUp);
        Chain.push_back(FDown);
    }
    const auto *Buttons = findChild<QVBoxLayout *>(QStringLiteral("Buttons"));
    for (int Index = 0; Index < Buttons->count(); ++Index)
        Chain.push_back(Buttons->itemAt(Index)->widget());
    // A layout item that holds no widget, such as a spacer or a nested layout, has put a null into
    // the chain; setTabOrder needs two real widgets.
    std::erase(Chain, nullptr);
    for (std::size_t Index = 1; Index < Chain.size(); ++Index)
        setTabOrder(Chain[Index - 1], Chain[Index]);
}

QLineEdit *TFindDialog::AddTextRow(const QString &Caption)
{
    auto *Edit = new QLineEdit(this);
    Edit->setMaxLength(MaxTextLength);
    findChild<QFormLayout *>(QStringLiteral("Rows"))->addRow(Caption, Edit);
    return Edit;
}

void TFindDialog::AddButton(QPushButton *Button)
{
    findChild<QVBoxLayout *>(QStringLiteral("Buttons"))->addWidget(Button);
}

void TFindDialog::PressButton(TFindOption Button, const std::function<void()> &Handler)
{
    // The set is replaced, not extended, so the flag of an earlier click does not linger beside
    // the new one.
    FButtonFlags = TFindOptions{Button};
    // Calling an empty std::function would throw, so a button without a handler only records its
    // flag.
    if (Handler)
        TErrorReport::Guard(Handler);
}

std::string TFindDialog::GetFindText() const
{
    return BytesOf(FFindEdit);
}

void TFindDialog::SetFindText(const std::string &Text)
{
    ShowBytes(FFindEdit, Text);
}

TFindOptions TFindDialog::GetOptions() const
{
    TFindOptions Options = FButtonFlags;
    // Without direction buttons the answer is always down.
    if (FUp == nullptr || !FUp->isChecked())
        Options.Include(TFindOption::frDown);
    if (FMatchCase->isChecked())
        Options.Include(TFindOption::frMatchCase);
    if (FWholeWord->isChecked())
        Options.Include(TFindOption::frWholeWord);
    return Options;
}

void TFindDialog::SetOptions(TFindOptions Options)
{
    FMatchCase->setChecked(Options.Contains(TFindOption::frMatchCase));
    FWholeWord->setChecked(Options.Contains(TFindOption::frWholeWord));
    if (FUp != nullptr)
    {
        // The two buttons exclude each other, and Qt ignores setChecked(false) on the checked one.
        // It is the call with true that moves the mark, and depending on the direction that is the
        // first or the second call.
        FUp->setChecked(!Options.Contains(TFindOption::frDown));
        FDown->setChecked(Options.Contains(TFindOption::frDown));
    }
}

void TFindDialog::Execute()
{
    // For a dialog that is already open show changes nothing; raise and activateWindow bring it to
    // the front.
    show();
    raise();
    activateWindow();
    // Shown again while open, the focus may be anywhere in the dialog: a term typed next
    // replaces the find text.
    FFindEdit->setFocus(Qt::ShortcutFocusReason);
    FFindEdit->selectAll();
}
