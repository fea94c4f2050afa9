#include "ui/Main.h"

#include "core/RenameByPlaylist.h"
#include "ui/MainLayout.h"
#include "ui/MemoLog.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm(MainLayout.Form), EdM3U(*this, MainLayout.EdM3U), Label1(*this, MainLayout.Label1),
      Browse1(*this, MainLayout.Browse1), EdDir(*this, MainLayout.EdDir), Label2(*this, MainLayout.Label2),
      Browse2(*this, MainLayout.Browse2),
      OpenDialog(MainLayout.OpenDialogFilter, MainLayout.OpenDialogFilterIndex), DoIt(*this, MainLayout.DoIt),
      Info(*this, MainLayout.Info)
{
    // Each label names its field, for assistive technologies too.
    Label1.setBuddy(&EdM3U);
    Label2.setBuddy(&EdDir);
    Browse1.OnClick = [this] { Browse1Click(); };
    Browse2.OnClick = [this] { Browse2Click(); };
    DoIt.OnClick = [this] { DoItClick(); };
    Loaded();
}

void TForm1::Browse1Click()
{
    if (OpenDialog.Execute(this))
        EdM3U.setText(OpenDialog.FileName);
}

void TForm1::Browse2Click()
{
    if (SelectDirectory.Execute(this))
        EdDir.setText(SelectDirectory.Directory);
}

void TForm1::DoItClick()
{
    // Until the memo has taken the log.
    const TBusyCursor busy;
    MemoLog log(Info);
    // A path that the code page can't hold names nothing, as an empty field
    // does, and the run refuses it.
    RenameByPlaylist(EdM3U.AnsiPath().value_or(""), EdDir.AnsiPath().value_or(""), log);
}
