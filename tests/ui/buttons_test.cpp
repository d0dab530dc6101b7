// Speed buttons latching in groups and bit buttons taking what their Kind brings.
#include "stdtest.h"

#include "kivtest.h"
#include <kiv/ui/buttons.h>

using namespace kiv;

using namespace stdtest;

namespace {

const char Buttons[] = R"(object TestForm: TForm
  ClientWidth = 300
  ClientHeight = 100
  object Plain: TSpeedButton
    Left = 10
    Top = 10
    Glyph.ResourceName = 'QMARK'
    NumGlyphs = 2
  end
  object Latch: TSpeedButton
    Left = 40
    Top = 10
    GroupIndex = 1
    AllowAllUp = True
  end
  object Sticky: TSpeedButton
    Left = 70
    Top = 10
    GroupIndex = 2
  end
  object StickyToo: TSpeedButton
    Left = 100
    Top = 10
    Down = True
    GroupIndex = 2
  end
  object OKBtn: TBitBtn
    Left = 10
    Top = 50
    Width = 77
    Height = 27
    Kind = bkOK
    Caption = 'OK'
    Default = True
    ModalResult = 1
    Margin = 2
    Spacing = -1
  end
  object CancelBtn: TBitBtn
    Left = 100
    Top = 50
    Kind = bkCancel
  end
end
)";

class ButtonsTest : public StdFixture {
protected:
  void SetUp() override {
    StdFixture::SetUp();
    Form = LoadForm(Buttons);
    Form->Show();
    Pump();
  }
  TSpeedButton *B(std::string_view Name) { return Find<TSpeedButton>(Form, Name); }
  // A click on a speed button through the form's window, as the mouse gives it.
  void Click(TSpeedButton *Btn) { ClickAt(Form->Handle(), Btn->Left() + 5, Btn->Top() + 5); }
};

TEST_F(ButtonsTest, SpeedButtonsLatchByGroup) {
  std::vector<std::string> Log;
  struct TCtx {
    std::vector<std::string> *Log;
  };
  static TCtx Ctx;
  Ctx.Log = &Log;
  auto Record = TNotifyEvent(nullptr, [](TObject *, TObject *S) {
    auto *Btn = static_cast<TSpeedButton *>(S);
    Ctx.Log->push_back(Btn->Name() + (Btn->Down() ? " down" : " up"));
  });
  for (const char *N : {"Plain", "Latch", "Sticky", "StickyToo"}) B(N)->OnClick = Record;
  EXPECT_TRUE(B("StickyToo")->Down()); // read before its group index, kept all the same

  struct TCase {
    const char *Button;
    std::vector<std::string> Clicks; // what OnClick saw
    bool Down;
  } Cases[] = {
      {"Plain", {"Plain up"}, false},          // springs back; OnClick once
      {"Latch", {"Latch down"}, true},         // toggles, then OnClick
      {"Latch", {"Latch up"}, false},          // AllowAllUp: goes up again
      {"Sticky", {"Sticky down"}, true},       // takes the group's down from StickyToo
      {"Sticky", {"Sticky down"}, true},       // no AllowAllUp: stays down, still clicks
      {"StickyToo", {"StickyToo down"}, true}, // and back
  };
  for (const TCase &C : Cases) {
    Log.clear();
    Click(B(C.Button));
    EXPECT_EQ(Log, C.Clicks) << C.Button;
    EXPECT_EQ(B(C.Button)->Down(), C.Down) << C.Button;
  }
  EXPECT_FALSE(B("Sticky")->Down());

  // Setting Down: refused on group 0, refused going up without AllowAllUp, fine with it.
  B("Plain")->SetDown(true);
  EXPECT_FALSE(B("Plain")->Down());
  B("StickyToo")->SetDown(false);
  EXPECT_TRUE(B("StickyToo")->Down());
  B("Latch")->SetDown(true);
  B("Latch")->SetDown(false);
  EXPECT_FALSE(B("Latch")->Down());
  B("Latch")->SetDown(false); // up already: nothing changes
  EXPECT_EQ(B("Latch")->State(), TButtonState::bsUp);
  // A press that leaves the button before the release clicks nothing.
  Log.clear();
  SendMessage(Form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 15));
  EXPECT_EQ(B("Latch")->State(), TButtonState::bsDown);
  SendMessage(Form->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 90));
  EXPECT_EQ(B("Latch")->State(), TButtonState::bsUp);
  SendMessage(Form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(200, 90));
  EXPECT_TRUE(Log.empty());
  EXPECT_FALSE(B("Latch")->Down());
}

TEST_F(ButtonsTest, GlyphComesFromItsResourceWithTheBottomLeftPixelTransparent) {
  TBitmap *G = B("Plain")->Glyph();
  EXPECT_EQ(G->Width(), 40);
  EXPECT_EQ(G->Height(), 20);
  EXPECT_EQ(G->TransparentColor(), RGB(128, 128, 0));
  EXPECT_EQ(kivtest::ErrorOf<EResNotFound>([&] { G->SetResourceName("NOSUCH"); }),
            "Resource NOSUCH not found");
  B("Plain")->SetNumGlyphs(9);
  EXPECT_EQ(B("Plain")->NumGlyphs(), 4);
  Form->Repaint(); // paints every state without fault
  B("Plain")->SetEnabled(false);
  Form->Repaint();
}

TEST_F(ButtonsTest, BitButtonKindBringsCaptionGlyphDefaultCancelAndResult) {
  struct TCase {
    const char *Name;
    TBitBtnKind Kind;
    const char *Caption;
    bool Default, Cancel;
    TModalResult Result;
  } Cases[] = {
      {"OKBtn", TBitBtnKind::bkOK, "OK", true, false, mrOk},
      {"CancelBtn", TBitBtnKind::bkCancel, "Cancel", false, true, mrCancel},
  };
  for (const TCase &C : Cases) {
    auto *Btn = Find<TBitBtn>(Form, C.Name);
    EXPECT_EQ(Btn->Kind(), C.Kind) << C.Name;
    EXPECT_EQ(Btn->Caption(), C.Caption) << C.Name;
    EXPECT_EQ(Btn->Default(), C.Default) << C.Name;
    EXPECT_EQ(Btn->Cancel(), C.Cancel) << C.Name;
    EXPECT_EQ(Btn->ModalResult(), C.Result) << C.Name;
    EXPECT_EQ(Btn->Glyph()->Width(), 36) << C.Name; // two 18 x 18 images
    EXPECT_EQ(Btn->NumGlyphs(), 2) << C.Name;
  }
  auto *OK = Find<TBitBtn>(Form, "OKBtn");
  EXPECT_EQ(OK->Margin(), 2);
  EXPECT_EQ(OK->Spacing(), -1);
  // A glyph of its own makes it a custom button, which then stores what it has.
  OK->Glyph()->SetResourceName("QMARK");
  EXPECT_EQ(OK->Kind(), TBitBtnKind::bkCustom);
  std::string Text = DescriptionOf(Form);
  EXPECT_NE(Text.find("Glyph.ResourceName = 'QMARK'"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Caption = 'OK'"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("'Cancel'"), std::string::npos) << Text;

  // Pressed by the mouse while the button is held inside; the click comes at the release.
  int Clicks = 0;
  OK->OnClick = TNotifyEvent(reinterpret_cast<TObject *>(&Clicks),
                             [](TObject *N, TObject *) { ++*reinterpret_cast<int *>(N); });
  SendMessage(OK->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(OK->Pressed());
  EXPECT_TRUE(OK->Focused());
  SendMessage(OK->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
  EXPECT_FALSE(OK->Pressed());
  SendMessage(OK->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
  EXPECT_EQ(Clicks, 0);
  ClickAt(OK->Handle(), 5, 5);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

} // namespace
