// Export to HTML of the whole document or of the selection, through the window's save
// dialog (shared with Save As, so the last confirmed name is offered by both).

#include "editor/TEditorForm.h"

#include "widget/TEditControl.h"
#include "editor/TFileDialog.h"
#include "export/THTMLExporter.h"

#include <QFile>

void TEditorForm::ExportHTML1Click()
{
    FSaveDialog->SetFilter(QString::fromStdString(FHTMLExporter1->GetDefaultFilter()));
    if (!FSaveDialog->Execute(this))
        return;
    FHTMLExporter1->ExportAll(&FEditControl->Lines());
    FHTMLExporter1->SetFont(FEditControl->GetFont());
    FHTMLExporter1->SaveToFile(PathBytes(FSaveDialog->GetFileName()));
}

void TEditorForm::ExportHTMLSelected1Click()
{
    FSaveDialog->SetFilter(QString::fromStdString(FHTMLExporter1->GetDefaultFilter()));
    if (!FSaveDialog->Execute(this))
        return;
    const TPoint BlockEnd = FEditControl->GetBlockEnd();
    const TPoint BlockBegin = FEditControl->GetBlockBegin();
    FHTMLExporter1->ExportRange(&FEditControl->Lines(), BlockBegin, BlockEnd);
    FHTMLExporter1->SetFont(FEditControl->GetFont());
    FHTMLExporter1->SaveToFile(PathBytes(FSaveDialog->GetFileName()));
}
