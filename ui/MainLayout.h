#pragma once

#include "ui/vcl/Layout.h"

// The program's title: the application's, which its task-bar button and its
// error boxes show, and the caption of its window.
inline constexpr char ProgramTitle[] = "Velko's Quorvane";

// The layout of Form1: every position, size, anchor, text, font, colour,
// tab position and accessible name of the main window and its controls, at
// 96 pixels per inch.
struct TMainLayout {
    TFormLayout Form;
    TControlLayout EdM3U, Label1, Browse1, EdDir, Label2, Browse2, DoIt, Info;
    const char* OpenDialogFilter;
    int OpenDialogFilterIndex;
};

inline const TMainLayout MainLayout = {
    .Form = {.Caption = ProgramTitle, .Left = 207, .Top = 61, .Width = 500, .Height = 374,
        .ClientWidth = 492, .ClientHeight = 340, .Color = {91, 102, 142}, .MinWidth = 500, .MinHeight = 180,
        .Font = {"MS Sans Serif", 11}},
    .EdM3U = {{8, 24, 397, 23}, akLeft | akTop | akRight, "", {"Courier New", 12}, 0},
    .Label1 = {{8, 8, 41, 13}, akLeft | akTop, "M3U list:", {"MS Sans Serif", 11, false, clYellow}},
    .Browse1 = {{412, 24, 75, 25}, akTop | akRight, "Browse...", {"Microsoft Sans Serif", 13}, 1, {},
        "Browse for the M3U list"},
    .EdDir = {{8, 72, 397, 23}, akLeft | akTop | akRight, "", {"Courier New", 12}, 2},
    .Label2 = {{8, 56, 121, 13}, akLeft | akTop, "Folder where the files are:", {"MS Sans Serif", 11, false, clYellow}},
    .Browse2 = {{412, 72, 75, 25}, akTop | akRight, "Browse...", {"Microsoft Sans Serif", 13}, 3, {},
        "Browse for the folder"},
    .DoIt = {{10, 112, 75, 25}, akLeft | akTop, "DO IT", {"Microsoft Sans Serif", 16, true}, 4},
    .Info = {{10, 145, 476, 188}, akLeft | akTop | akRight | akBottom, "", {"Courier New", 13}, 5, TColor{247, 244, 204},
        "Log"},
    .OpenDialogFilter = "M3U List (*.m3u;*.m3u8)|*.m3u;*.m3u8|All files (*.*)|*.*",
    .OpenDialogFilterIndex = 1,
};
