#pragma once

#include "ui/vcl/Forms.h"
#include "ui/vcl/JvDialogs.h"
#include "ui/vcl/StdCtrls.h"

// The main window. It needs a TApplication; constructing it shows nothing.
class TForm1 : public TForm {
public:
    TForm1();

    TEdit EdM3U;
    TLabel Label1;
    TButton Browse1;
    TEdit EdDir;
    TLabel Label2;
    TButton Browse2;
    TJvSelectDirectory SelectDirectory;
    TJvOpenDialog OpenDialog;
    TButton DoIt;
    TMemo Info;

    void Browse1Click();
    void Browse2Click();
    void DoItClick();
};

extern TForm1* Form1;
