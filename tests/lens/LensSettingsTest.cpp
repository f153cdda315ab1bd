#include "support/LensFixture.h"

#include <string>

using namespace lupix;

using LensSettings = testing_support::LensTest;

TEST_F(LensSettings, StartValues)
{
    EXPECT_EQ(form->LensSize, 200);
    EXPECT_EQ(form->Edit1.Text(), "200");
    EXPECT_EQ(form->Edit1.fontColor, clBlack);
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_EQ(form->ShapeIndex, 0);
    EXPECT_EQ(form->RasterOp, gdi::SRCCOPY);
    EXPECT_EQ(form->FlipX, 1);
    EXPECT_EQ(form->FlipY, 1);
    EXPECT_EQ(form->FrozenScreen.Width(), 0);
    EXPECT_EQ(ZoomNum, 2);
    EXPECT_EQ(ZoomDen, 1);
    for (MenuItem* marked : { form->N21, form->Square1, form->Frame1, form->DontRotate })
        EXPECT_TRUE(marked->Checked()) << marked->Name();
    for (MenuItem* unmarked : { form->Smooth1, form->Grid1, form->InvertColors1, form->Grayscale1,
             form->FlipHorizontally1, form->PermaMode1, form->N11 })
        EXPECT_FALSE(unmarked->Checked()) << unmarked->Name();
    EXPECT_TRUE(form->RotateClockwise1->visible);
    EXPECT_EQ(form->Help1->shortCut, "F1");

    Start(false);
    EXPECT_FALSE(form->RotateClockwise1->visible);
    EXPECT_FALSE(form->RotateCounterclockwise1->visible);
    std::string flipRotate;
    for (const auto& item : form->FlipRotate1->Items())
        if (item->visible)
            flipRotate += item->Caption() + "|";
    EXPECT_EQ(flipRotate, "&Horizontally|&Vertically|-|&Don't Rotate|");
}

TEST_F(LensSettings, ZoomItemsSetTheZoom)
{
    struct Case {
        const char* item;
        int num, den;
    };
    const Case cases[] = {
        { "N0251", 1, 4 },
        { "N051", 1, 2 },
        { "N11", 1, 1 },
        { "N151", 3, 2 },
        { "N21", 2, 1 },
        { "N31", 3, 1 },
        { "N41", 4, 1 },
        { "N81", 8, 1 },
        { "N161", 16, 1 },
        { "N321", 32, 1 },
        { "N641", 64, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ZoomNum = 9;
        ZoomDen = 9;
        form->PopupMenu1.Find(c.item)->Click();
        EXPECT_EQ(ZoomNum, c.num);
        EXPECT_EQ(ZoomDen, c.den);
    }
    // An accelerator the menu put into a caption does not change the number.
    form->N41->SetCaption("&4");
    form->N41->Click();
    EXPECT_EQ(ZoomNum, 4);
}

TEST_F(LensSettings, ZoomMarksFollowOnlyTheIntegerItems)
{
    form->N81->Click();
    form->N051->Click();
    EXPECT_EQ(ZoomNum, 1);
    EXPECT_EQ(ZoomDen, 2);
    EXPECT_TRUE(form->N81->Checked()) << "the fractional items move no mark";
    EXPECT_FALSE(form->N21->Checked());

    form->N81->Click();
    EXPECT_EQ(ZoomNum, 8);
    EXPECT_FALSE(form->N81->Checked()) << "the marked item clicked again loses its mark";
    for (const auto& item : form->Zoomfactor1->Items())
        EXPECT_FALSE(item->Checked()) << item->Name();
}

TEST_F(LensSettings, ShapesFlipsInversionAndRotation)
{
    form->Diamond1->Click();
    EXPECT_EQ(form->ShapeIndex, 3);
    EXPECT_TRUE(form->Diamond1->Checked());
    EXPECT_FALSE(form->Square1->Checked());
    form->Diamond1->Click();
    EXPECT_TRUE(form->Diamond1->Checked()) << "a shape stays chosen when clicked again";
    form->Circle1->Click();
    EXPECT_EQ(form->ShapeIndex, 1);

    form->InvertColors1->Click();
    EXPECT_EQ(form->RasterOp, gdi::NOTSRCCOPY);
    EXPECT_TRUE(form->InvertColors1->Checked());
    form->InvertColors1->Click();
    EXPECT_EQ(form->RasterOp, gdi::SRCCOPY);

    form->FlipHorizontally1->Click();
    EXPECT_EQ(form->FlipX, -1);
    EXPECT_TRUE(form->FlipHorizontally1->Checked());
    form->FlipHorizontally1->Click();
    EXPECT_EQ(form->FlipX, 1);
    EXPECT_FALSE(form->FlipHorizontally1->Checked());

    // One mirror survives "Don't Rotate"; both together are a half turn and go.
    form->FlipVertically1->Click();
    form->RotateClockwise1->Click();
    EXPECT_FALSE(form->DontRotate->Checked());
    form->DontRotate->Click();
    EXPECT_FALSE(form->RotateClockwise1->Checked());
    EXPECT_EQ(form->FlipY, -1);
    EXPECT_TRUE(form->FlipVertically1->Checked());
    form->FlipHorizontally1->Click();
    form->RotateCounterclockwise1->Click();
    form->DontRotate->Click();
    EXPECT_FALSE(form->FlipHorizontally1->Checked());
    EXPECT_FALSE(form->FlipVertically1->Checked());
    EXPECT_EQ(form->FlipX, 1);
    EXPECT_EQ(form->FlipY, 1);

    form->Smooth1->Click();
    EXPECT_TRUE(form->Smooth1->Checked());
    form->Frame1->Click();
    EXPECT_FALSE(form->Frame1->Checked());
}

TEST_F(LensSettings, PresetLabels)
{
    struct Case {
        TLabel lupix::TKORAzoomform::*label;
        const char* caption;
        const char* hint;
        int size;
        int shape;
    };
    const Case cases[] = {
        { &TKORAzoomform::Label2, "1", "medium circle", 300, 1 },
        { &TKORAzoomform::Label3, "2", "large round square", 350, 2 },
        { &TKORAzoomform::Label4, "3", "small square", 200, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Start(true);
        form->N81->Click();
        form->Smooth1->Click();
        form->Frame1->Click();
        form->InvertColors1->Click();
        form->Grid1->Click();
        form->Diamond1->Click();
        TLabel& label = (*form).*(c.label);
        EXPECT_EQ(label.caption, c.caption);
        EXPECT_EQ(label.hint, c.hint);
        label.Click();
        EXPECT_EQ(form->LensSize, c.size);
        EXPECT_EQ(form->ShapeIndex, c.shape);
        EXPECT_TRUE(form->Shape1->Items()[static_cast<std::size_t>(c.shape)]->Checked());
        EXPECT_FALSE(form->Diamond1->Checked());
        EXPECT_EQ(ZoomNum, 2);
        EXPECT_EQ(ZoomDen, 1);
        EXPECT_TRUE(form->N81->Checked()) << "the zoom marks stay";
        EXPECT_FALSE(form->Smooth1->Checked());
        EXPECT_TRUE(form->Frame1->Checked());
        EXPECT_FALSE(form->InvertColors1->Checked());
        EXPECT_EQ(form->RasterOp, gdi::SRCCOPY);
        EXPECT_TRUE(form->Grid1->Checked()) << "the grid stays";
        EXPECT_EQ(form->Edit1.Text(), "200") << "the size field stays";
        // Clicking the preset of the shape already chosen keeps it chosen.
        label.Click();
        EXPECT_TRUE(form->Shape1->Items()[static_cast<std::size_t>(c.shape)]->Checked());
    }
}

TEST_F(LensSettings, SizeFieldAcceptsPositiveDecimalNumbersOnly)
{
    struct Case {
        const char* text;
        bool accepted;
        int size; // LensSize afterwards
    };
    const Case cases[] = {
        { "250", true, 250 },
        { "+7", true, 7 },
        { "999", true, 999 },
        { "007", true, 7 },
        { "abc", false, 7 },
        { "", false, 7 },
        { "-5", false, 7 },
        { "0", false, 7 },
        { "-0", false, 7 },
        { "1.5", false, 7 },
        { " 5", false, 7 },
        { "5 ", false, 7 },
        { "+", false, 7 },
        { "+-5", false, 7 },
        { "0x10", false, 7 },
        { "99999999999", false, 7 },
        { "65536", false, 7 },
        { "70000", true, 4464 },
    };
    form->Edit1.SetText("7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->Edit1.SetText(c.text);
        EXPECT_EQ(form->Edit1.fontColor, c.accepted ? clBlack : clRed);
        EXPECT_EQ(form->LensSize, c.size);
    }
}

TEST_F(LensSettings, SizeEditorOpensClosesAndAppliesAsYouType)
{
    form->ChangeSize1->Click();
    EXPECT_TRUE(form->Edit1.visible);
    EXPECT_FALSE(form->Label1.visible);
    EXPECT_TRUE(form->ChangeSize1->Checked());
    form->ChangeSize1->Click();
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_TRUE(form->Label1.visible);
    EXPECT_FALSE(form->ChangeSize1->Checked());

    form->ChangeSize1->Click();
    form->Edit1.SetText("");
    EXPECT_EQ(form->Edit1.fontColor, clRed);
    std::vector<int> applied;
    for (char digit : std::string("3504")) {
        form->Edit1.Type(digit);
        applied.push_back(form->LensSize);
    }
    EXPECT_EQ(applied, (std::vector<int> { 3, 35, 350, 350 })) << "the field holds three characters";
    form->Edit1.KeyDown(kEnterKey);
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_EQ(form->LensSize, 350);

    form->ChangeSize1->Click();
    form->Edit1.Backspace();
    EXPECT_EQ(form->LensSize, 35) << "every change is applied at once";
    form->Edit1.Type('x');
    EXPECT_EQ(form->Edit1.fontColor, clRed);
    form->Edit1.KeyDown(kEnterKey);
    EXPECT_TRUE(form->Edit1.visible) << "Enter in a red field does nothing";
    form->ChangeSize1->Click();
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_EQ(form->Edit1.Text(), "35") << "closing shows the size last applied";
    EXPECT_EQ(form->Edit1.fontColor, clBlack);
}

TEST_F(LensSettings, KeysAndExit)
{
    int helps = 0;
    int terminations = 0;
    form->Help1->onClick = [&helps](MenuItem&) { ++helps; };
    form->ApplicationTerminate = [&terminations] { ++terminations; };
    form->FormKeyDown(kEnterKey);
    form->FormKeyDown(kF1Key + 1);
    EXPECT_EQ(helps, 0);
    form->FormKeyDown(kF1Key);
    EXPECT_EQ(helps, 1);

    form->ChangeSize1->Click();
    form->Edit1.Type('x');
    form->FormKeyDown(kF1Key);
    EXPECT_EQ(helps, 2) << "F1 also while the size field is open and red";

    EXPECT_EQ(terminations, 0);
    form->Exit1->Click();
    EXPECT_EQ(terminations, 1);
}
